#pragma once
// Device-independent bitmaps (BITMAPINFOHEADER + palette + bits), the
// payload of icons, cursors, clipboard files and metafile bitmap records.
#include "ByteIO.h"

#include <optional>

namespace lumora::codecs {

enum class DibKind
{
    Plain,
    Icon // height counts the XOR and AND bitmaps; the AND mask gives transparency
};

// `dib` starts at the BITMAPINFOHEADER. When `bits` is given, the pixel data
// lives there instead of right after the palette (metafile records).
QImage readDib(ByteView dib, DibKind kind, const DecodeLimits &limits, QString *error,
               std::optional<ByteView> bits = std::nullopt);

struct DibParts
{
    QByteArray header; // BITMAPINFOHEADER + palette
    QByteArray bits;   // pixel rows, bottom-up, with the AND mask for icons
};
DibParts writeDib(const QImage &image, DibKind kind);

} // namespace lumora::codecs
