#pragma once
// Runs a decoder in a forked child process and takes its picture back over
// a pipe, for libraries known to crash on damaged files (libjxr): a crash
// then costs the child, and the caller gets an error result. The decoder
// must not use Qt's thread pool (conversions of large pictures do): the
// child has only the forking thread.
#include "CodecRegistry.h"

namespace lumora::codecs {

DecodeResult decodeInChildProcess(ByteView data, const DecodeRequest &request, DecodeFn decode);

} // namespace lumora::codecs
