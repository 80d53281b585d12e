// Every slide-show transition drawn at 1920 x 1080, frame after frame through
// its run, as the player draws it on the raster path. Each case reports its
// frames per second; the slowest ten are listed again at the end against the
// target of 60 frames per second.
#include "imaging/Transitions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumora::imaging;

namespace {

constexpr int kFrames = 60; // the frames of a one-second run at 60 Hz

QImage photo(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * seed / 8) % 256, (y + seed * 40) % 256, ((x ^ y) * seed) % 256);
    }
    return image;
}

void frames(benchmark::State &state, const transitions::Transition &transition)
{
    static const QImage from = photo(3), to = photo(5);
    QImage out(from.size(), QImage::Format_RGB32);
    int frame = 0;
    for (auto _ : state) {
        transition.render(out, from, to, (frame % kFrames + 0.5) / kFrames);
        benchmark::DoNotOptimize(out.constBits());
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Keeps each case's rate for the summary.
class Summary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.counters.count("fps"))
                rates.emplace_back(run.counters.at("fps").value, run.benchmark_name());
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::pair<double, std::string>> rates;
};

} // namespace

int main(int argc, char **argv)
{
    for (const auto &transition : transitions::all()) {
        const std::string name =
            std::to_string(transition.type) + " " + transition.name.toString().toStdString();
        benchmark::RegisterBenchmark(name, frames, transition)
            ->UseRealTime()
            ->MinTime(0.25)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    std::sort(summary.rates.begin(), summary.rates.end());
    std::printf("\nSlowest ten at 1920 x 1080 (target >= 60 fps):\n");
    for (size_t i = 0; i < std::min<size_t>(10, summary.rates.size()); ++i)
        std::printf("  %7.1f fps  %s\n", summary.rates[i].first, summary.rates[i].second.c_str());
    benchmark::Shutdown();
    return 0;
}
