#pragma once
// Changing how many colours a picture holds.
#include <QImage>

namespace lumora::imaging {

struct DepthParams
{
    // 32: ARGB; 24: opaque colour (RGB32 and RGB888 pictures are kept as
    // they are, anything else becomes RGB888); 16: RGB555; 8..2: a palette of at most 2^n
    // colours chosen by median cut; 1: black and white.
    int bitsPerPixel = 24;
    // Floyd-Steinberg error diffusion when colours are dropped; a picture
    // that already fits the palette is never dithered.
    bool dither = true;
};
QImage convertDepth(const QImage &image, const DepthParams &params);

// Distinct RGB colours (alpha ignored).
qint64 uniqueColorCount(const QImage &image);

} // namespace lumora::imaging
