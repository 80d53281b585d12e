// Colour and distortion operations on a generated 24 MP picture, timed
// in-process through the operation table; bench/imaging/run.sh sets them
// beside the same work done by vips and GraphicsMagick.
//
//   distort_bench [benchmark flags]      the timings
//   distort_bench --write-picture FILE   the picture the timings use, for the peers
#include "imaging/Operations.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

using namespace lumora::imaging;

namespace {

// Smooth gradients with fine texture, so histogram equalisation has many
// levels to spread and the rotation reads real colour changes.
QImage photo()
{
    QImage img(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int v =
                int(110 + 80 * std::sin(x * 0.003) * std::cos(y * 0.004) + 20 * std::sin(x * 0.3 + y * 0.2));
            line[x] = qRgb(v, (v * 3 / 4 + x / 60) & 0xff, 255 - v);
        }
    }
    return img;
}

const QImage &picture()
{
    static const QImage img = photo();
    return img;
}

struct Timed
{
    const char *name;
    const char *id;
    OperationParams params;
};

const Timed kTimed[] = {
    {"rotate_30", "rotate", RotateParams{30}},
    {"gray", "gray", PlainParams{}},
    {"negative", "negative", PlainParams{}},
    {"equalize", "equalize", EqualizeParams{}},
};

void run(benchmark::State &state, const Timed &timed)
{
    const QImage &img = picture();
    for (auto _ : state) {
        const QImage out = applyOperation(timed.id, img, timed.params);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetItemsProcessed(state.iterations() * img.width() * img.height());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-picture") == 0)
        return picture().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    for (const Timed &timed : kTimed)
        benchmark::RegisterBenchmark(timed.name, [&timed](benchmark::State &state) { run(state, timed); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
