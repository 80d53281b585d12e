// Every slide-show transition drawn at 1920 x 1080, frame after frame through
// its run, as the player draws it on the raster path. Each case reports its
// frames per second of wall time (fps) and of processor time (cpu_fps: the
// rate one free core would reach, which holds when other work shares the
// machine); the slowest ten are listed again at the end against the target
// of 60 frames per second.
#include "imaging/Transitions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

// Processor time of every thread of the process: the frames are drawn on the pool.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

void frames(benchmark::State &state, const transitions::Transition &transition)
{
    static const QImage from = photo(3), to = photo(5);
    QImage out(from.size(), QImage::Format_RGB32);
    int frame = 0;
    const double cpuBefore = processSeconds();
    for (auto _ : state) {
        transition.render(out, from, to, (frame % kFrames + 0.5) / kFrames);
        benchmark::DoNotOptimize(out.constBits());
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_fps"] = double(state.iterations()) / (processSeconds() - cpuBefore);
}

// Keeps each case's rate for the summary.
class Summary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.counters.count("cpu_fps"))
                rates.push_back(
                    {run.counters.at("cpu_fps").value, run.counters.at("fps").value, run.benchmark_name()});
        ConsoleReporter::ReportRuns(runs);
    }
    struct Rate
    {
        double cpu, wall;
        std::string name;
        bool operator<(const Rate &other) const { return cpu < other.cpu; }
    };
    std::vector<Rate> rates;
};

} // namespace

int main(int argc, char **argv)
{
    for (const auto &transition : transitions::all()) {
        const std::string name =
            std::to_string(transition.type) + " " + transition.name.toString().toStdString();
        benchmark::RegisterBenchmark(name.c_str(), frames, transition)
            ->UseRealTime()
            ->MinTime(0.25)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    std::sort(summary.rates.begin(), summary.rates.end());
    std::printf("\nSlowest ten at 1920 x 1080 by processor time (target >= 60 fps):\n");
    for (size_t i = 0; i < std::min<size_t>(10, summary.rates.size()); ++i)
        std::printf("  %7.1f fps on one core, %7.1f fps wall  %s\n", summary.rates[i].cpu,
                    summary.rates[i].wall, summary.rates[i].name.c_str());
    benchmark::Shutdown();
    return 0;
}
