#pragma once
// Operations that change the colours of pixels in place: the picture keeps
// its size and, where it has one, its alpha channel. Each works row by row
// on 32-bit scanlines; other formats are converted first.
#include <QColor>
#include <QImage>

namespace lumora::imaging {

// For the operations that need nothing but the picture.
struct PlainParams
{
};

// Every channel multiplied by its coefficient, rounded and limited to 255.
struct ChannelScaleParams
{
    double red = 1.1, green = 1.1, blue = 1.1;
};
QImage scaleChannels(const QImage &image, const ChannelScaleParams &params);

QImage negative(const QImage &image, const PlainParams &params);
// Grey levels with the usual weights 0.299, 0.587, 0.114.
QImage toGray(const QImage &image, const PlainParams &params);
// Black and white: a pixel at least as bright as the picture's average
// intensity becomes white, a darker one black.
QImage toBlackAndWhite(const QImage &image, const PlainParams &params);
// Grey edge strength from the Sobel gradients of the grey levels.
QImage sobelEdges(const QImage &image, const PlainParams &params);

// Per channel, the values between the low and high colour's value are spread
// over that range by their cumulative count; values outside stay.
struct EqualizeParams
{
    QColor low = QColor(30, 30, 30);
    QColor high = QColor(150, 150, 150);
};
QImage equalizeHistogram(const QImage &image, const EqualizeParams &params);

// The fixed 3 x 3 kernels, by index.
enum class FilterPreset
{
    None,
    Blur,
    Edges,
    Emboss,
    HighPass1,
    HighPass2,
    HighPass3,
    LowPass1,
    LowPass2
};
struct FilterParams
{
    FilterPreset preset = FilterPreset::None;
};
// Each channel: the kernel's sum over the neighbourhood (edge pixels
// repeated outside the picture) divided by the divisor, limited to 0..255.
QImage applyFilter(const QImage &image, const FilterParams &params);

struct FillParams
{
    QColor color = Qt::black;
};
QImage fill(const QImage &image, const FillParams &params);

} // namespace lumora::imaging
