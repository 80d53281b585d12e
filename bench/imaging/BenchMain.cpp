// main() of imaging_bench: Google Benchmark's own flags, plus
//   --write-picture=FILE  writes benchPicture() (format by extension) and exits,
// so run.sh can give the peer programs the very picture timed here.
#include "BenchPicture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lumora::bench {

const QImage &benchPicture()
{
    // A function-local static, so the 24 million pixels are made on the first call and every later
    // caller gets the same image.
    static const QImage picture = [] {
        const int w = 6000, h = 4000;
        QImage image(w, h, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // The unsigned product wraps at 32 bits by definition. Each value depends on the
                // one before, so visiting the pixels in another order would change the picture.
                seed = seed * 1664525u + 1013904223u; // the same noise on every run
                // The top four bits give 0 to 15, so the noise runs from -8 to 7.
                const int noise = int(seed >> 28) - 8;
                const int disc = ((x - 3000) * (x - 3000) + (y - 2000) * (y - 2000) < 1500 * 1500) ? 60 : 0;
                const int r = (x * 255) / w + noise, g = (y * 255) / h + disc - noise;
                // Squares of 40 pixels alternate between 60 and 180 before noise: x = 40, y = 0
                // gives 1 % 2, hence 180.
                const int b = ((x / 40 + y / 40) % 2) * 120 + 60 + noise;
                // qRgb keeps only the low eight bits, so without the clamp a red of -8 at the left
                // edge would turn into 248.
                line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
            }
        }
        return image;
    }();
    return picture;
}

bool registerOperation(const char *name, const char *id, const imaging::OperationParams &params)
{
    // The lambda runs long after this call returns: it holds its own copy of params but only the
    // pointer id, so id must be a string that lives on, such as a literal.
    benchmark::RegisterBenchmark(name,
                                 [id, params](benchmark::State &state) {
                                     // Fetched ahead of the loop, so making the picture is not
                                     // counted in the first timing.
                                     const QImage &picture = benchPicture();
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(
                                             imaging::applyOperation(id, picture, params));
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}

} // namespace lumora::bench

int main(int argc, char **argv)
{
    const char *flag = "--write-picture=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            const char *file = argv[i] + std::strlen(flag);
            if (!lumora::bench::benchPicture().save(QString::fromLocal8Bit(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                return 1;
            }
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv by now; whatever is left is a mistyped
    // option, which ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
