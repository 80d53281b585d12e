// The neighbourhood operations, timed on the shared picture with the
// parameters run.sh gives the peer programs.
#include "BenchPicture.h"

namespace lumora::bench {
namespace {

using namespace imaging;

// Initialised before main() starts, so the benchmarks are registered by the time main() runs them.
// Nothing reads the value; it exists for the calls.
[[maybe_unused]] const bool registered = [] {
    registerOperation("median/5x5", "median", MedianParams{5, 5});
    registerOperation("median/20x5", "median", MedianParams{20, 5});
    registerOperation("sharpen/500", "sharpen", SharpenParams{500, 4});
    registerOperation("denoise/10", "denoise", DenoiseParams{10});
    registerOperation("denoise/1000", "denoise", DenoiseParams{1000});
    registerOperation("unsharp/100,2", "unsharp", UnsharpParams{100, 2, 0});
    registerOperation("blur/5", "blur", BlurParams{5});
    registerOperation("motion-blur/30,20", "motion-blur", MotionBlurParams{30, 20, 7});
    registerOperation("soft-shadow", "soft-shadow", SoftShadowParams{});
    registerOperation("inner-shadow", "inner-shadow", InnerShadowParams{});
    // One operation id serves all eight presets, so the report tells them apart by these names.
    // The array counts from 0 and the presets from 1: i = 3 takes presets[2], "filter/3", with
    // FilterPreset(3).
    static const char *presets[] = {"filter/1", "filter/2", "filter/3", "filter/4",
                                    "filter/5", "filter/6", "filter/7", "filter/8"};
    for (int i = 1; i <= 8; ++i)
        registerOperation(presets[i - 1], "filter", FilterParams{FilterPreset(i)});
    return true;
}();

} // namespace
} // namespace lumora::bench
