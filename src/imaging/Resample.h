#pragma once
// Scaling a picture to a new size with a chosen reconstruction filter.
#include <QImage>

namespace lumora::imaging {

// Filter 0 (None) picks the nearest pixel, as the resize dialog's plain
// resample asks; the others weigh neighbours with the named kernel.
enum class ResampleFilter
{
    None = 0,
    Triangle,
    Hermite,
    Bell,
    BSpline,
    Lanczos3,
    Mitchell,
    Box,
};

struct ResampleParams
{
    QSize size;
    ResampleFilter filter = ResampleFilter::Lanczos3;
};

// Pure: returns a new picture of params.size (null when the size is empty).
// Alpha is weighed premultiplied so transparent pixels do not bleed colour.
QImage resample(const QImage &image, const ResampleParams &params);

// The largest size with image's proportions that fits inside box (never
// larger than the picture itself unless allowEnlarge).
QSize fitSize(QSize image, QSize box, bool allowEnlarge = false);

} // namespace lumora::imaging
