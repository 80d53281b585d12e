// The per-pixel and geometric operations, timed on the shared picture with
// the parameters run.sh gives the peer programs.
#include "BenchPicture.h"

namespace lumora::bench {
namespace {

using namespace imaging;

[[maybe_unused]] const bool registered = [] {
    registerOperation("rotate/30", "rotate", RotateParams{30});
    registerOperation("gray", "gray", PlainParams{});
    registerOperation("negative", "negative", PlainParams{});
    registerOperation("equalize", "equalize", EqualizeParams{});
    registerOperation("contrast/50", "contrast", ContrastParams{50});
    registerOperation("hsl/30,10,0", "hsl", HslParams{30, 10, 0});
    return true;
}();

} // namespace
} // namespace lumora::bench
