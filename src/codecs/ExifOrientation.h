#pragma once
#include "CodecRegistry.h"

namespace lumora::codecs {

// The EXIF orientation (1..8) held in an EXIF block: a JPEG APP1 payload
// ("Exif\0\0" + TIFF data) or bare TIFF-structured EXIF as PNG and WebP keep
// it. 1 when the block is missing, damaged or says nothing.
int exifOrientation(ByteView exifBlock);

} // namespace lumora::codecs
