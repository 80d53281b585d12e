// Times the line-pair morph on two generated 1024 x 768 pictures with ten
// line pairs: the 16-step sequence the morph dialog builds by default, and
// a single warp three ways, so the gain of the precomputed line geometry and
// the vectorised row loop shows apart from that of the threads.
#include "imaging/Morph.h"

#include <QRandomGenerator>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace lumora::imaging;

namespace {

constexpr int kWidth = 1024, kHeight = 768, kPairs = 10, kSteps = 16;

// The shift moves the ring centre to the right and narrows the blue contrast, so the two pictures
// differ in shape and colour: 0 gives blues of 220 and 40, 60 gives 160 and 100.
QImage pattern(int shift)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // Rings are 24 pixels wide: a distance of 30 gives 30 / 24 = 1, an odd ring, and 50
            // gives 2, an even one.
            const int ring = int(std::hypot(x - 512 - shift, y - 384)) / 24 % 2;
            line[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, ring ? 220 - shift : 40 + shift);
        }
    }
    return image;
}

struct Scene
{
    QImage source = pattern(0), target = pattern(60);
    MorphLines sourceLines, targetLines;

    Scene()
    {
        // The fixed seed gives the same line pairs on each run, which keeps timings comparable.
        QRandomGenerator random(2024);
        for (int i = 0; i < kPairs; ++i) {
            const QPointF a(random.bounded(double(kWidth)), random.bounded(double(kHeight)));
            const QPointF b(random.bounded(double(kWidth)), random.bounded(double(kHeight)));
            // Each component lies between -40 and 40, so a line near the border may end outside
            // the picture.
            const QPointF move(random.bounded(80.0) - 40, random.bounded(80.0) - 40);
            sourceLines << QLineF(a, b);
            // The end moves half as far as the start, so a pair differs in angle and length as
            // well as in place.
            targetLines << QLineF(a + move, b + move * 0.5);
        }
    }
};

const Scene &scene()
{
    // Built once and shared, so all the warps work on the same pictures and lines; each benchmark
    // asks for it before its loop, which keeps the building out of the timing.
    static const Scene s;
    return s;
}

void sequence(benchmark::State &state)
{
    const Scene &s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(morphSequence(s.source, s.sourceLines, s.target, s.targetLines, kSteps));
    // Worked out from the constant, not counted from the result: 16 steps are reported as 18
    // frames.
    state.counters["frames"] = kSteps + 2;
}

void warpFast(benchmark::State &state)
{
    const Scene &s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(warpTowards(s.source, s.sourceLines, s.targetLines, 0.5));
}

void warpFastOneThread(benchmark::State &state)
{
    const Scene &s = scene();
    // Made outside the loop so its set-up is not timed, and declared before run, which keeps a
    // bare pointer to it.
    QThreadPool one;
    one.setMaxThreadCount(1);
    MorphRun run;
    run.pool = &one;
    for (auto _ : state)
        benchmark::DoNotOptimize(warpTowards(s.source, s.sourceLines, s.targetLines, 0.5, {}, run));
}

void warpNaive(benchmark::State &state)
{
    const Scene &s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(warpTowardsNaive(s.source, s.sourceLines, s.targetLines, 0.5));
}

} // namespace

// Wall-clock time is used because the main thread's processor time would leave out work done on
// pool threads.
BENCHMARK(sequence)->Name("morph/1024x768/10-pairs/16-steps")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warpFast)->Name("warp/fast")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warpFastOneThread)->Name("warp/fast-one-thread")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warpNaive)->Name("warp/naive")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
