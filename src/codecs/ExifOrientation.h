#pragma once
#include "CodecRegistry.h"

namespace lumora::codecs {

// The EXIF orientation (1..8) held in an EXIF block: a JPEG APP1 payload
// ("Exif\0\0" + TIFF data) or bare TIFF-structured EXIF as PNG and WebP keep
// it. 1 when the block is missing, damaged or says nothing.
int exifOrientation(ByteView exifBlock);

// The small JPEG picture cameras store in their EXIF block for quick
// previews; empty when there is none.
QByteArray exifThumbnail(ByteView exifBlock);

// The EXIF block (APP1 payload), the ICC profile and the stored size of a
// JPEG file, read from its markers without decoding anything. An empty view,
// profile or size when missing.
struct JpegHeader
{
    ByteView exif;
    QSize size;
    QByteArray icc;
    bool iccIncomplete = false; // profile segments were found, but not all of them
};
JpegHeader scanJpegHeader(ByteView file);

} // namespace lumora::codecs
