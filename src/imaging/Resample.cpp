/*
 * Resizes a picture by making each output pixel a weighted sum of nearby source pixels. resample
 * converts the input to a 32-bit format, turns the chosen filter into a kernel and has
 * contributions build one weight table per axis; filteredPass then applies the horizontal table
 * and after it the vertical one. The tables depend only on the kernel and the lengths, so one
 * serves all rows and the other all columns. Nearest-pixel scaling bypasses this and goes straight
 * to Qt.
 */
#include "Resample.h"

#include <cmath>
#include <vector>

namespace lumora::imaging {
namespace {

// support is the radius, in unstretched source pixels, beyond which weight gives zero. Weights
// need not add up to one, because contributions divides by their sum.
struct Kernel
{
    double support;
    double (*weight)(double);
};

double sinc(double x)
{
    if (x == 0)
        return 1;
    x *= M_PI;
    return std::sin(x) / x;
}

// The two cubic pieces must meet at x = 1: with b = 1 and c = 0 both give 1/6 there, against 4/6
// at the centre.
double mitchellLike(double x, double b, double c)
{
    x = std::fabs(x);
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6;
    return 0;
}

Kernel kernelFor(ResampleFilter f)
{
    switch (f) {
    case ResampleFilter::Triangle:
        return {1.0, [](double x) { return qMax(0.0, 1 - std::fabs(x)); }};
    case ResampleFilter::Hermite:
        return {1.0, [](double x) {
                    x = std::fabs(x);
                    return x < 1 ? (2 * x - 3) * x * x + 1 : 0.0;
                }};
    case ResampleFilter::Bell:
        return {1.5, [](double x) {
                    x = std::fabs(x);
                    if (x < 0.5)
                        return 0.75 - x * x;
                    if (x < 1.5)
                        return 0.5 * (x - 1.5) * (x - 1.5);
                    return 0.0;
                }};
    case ResampleFilter::BSpline:
        return {2.0, [](double x) { return mitchellLike(x, 1, 0); }};
    case ResampleFilter::Mitchell:
        return {2.0, [](double x) { return mitchellLike(x, 1.0 / 3, 1.0 / 3); }};
    case ResampleFilter::Box:
        // The bound is inclusive so that a centre midway between two pixels takes both: enlarging
        // 2 pixels to 3, the middle output has its centre at 1.0, 0.5 from each, and averages
        // them.
        return {0.5, [](double x) { return std::fabs(x) <= 0.5 ? 1.0 : 0.0; }};
    case ResampleFilter::Lanczos3:
    // resample deals with None before it asks for a kernel, so this case only completes the
    // switch.
    case ResampleFilter::None:
        break;
    }
    return {3.0, [](double x) { return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0; }};
}

// For each output position along one axis: first source index and the
// normalised weights of the source pixels it draws from.
struct Contributions
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
    int stride = 0;
};

// Both lengths must be positive. Shrinking 4 pixels to 2 with Triangle gives scale 0.5, blur 2 and
// support 2; output 0 has its centre at 1.0, reads sources 0 to 3 with raw weights 0.75, 0.75,
// 0.25 and 0, and divides them by 1.75.
Contributions contributions(int srcLen, int dstLen, const Kernel &k)
{
    const double scale = double(dstLen) / srcLen;
    // When shrinking, the kernel is stretched so every source pixel counts.
    const double blur = scale < 1 ? 1 / scale : 1;
    const double support = k.support * blur;
    Contributions c;
    // Rounding the range outwards at both ends can add up to two entries to the kernel's width,
    // hence the 2.
    c.stride = int(std::ceil(support * 2)) + 2;
    c.first.resize(size_t(dstLen));
    c.count.resize(size_t(dstLen));
    c.weights.assign(size_t(dstLen) * size_t(c.stride), 0.f);
    for (int i = 0; i < dstLen; ++i) {
        const double centre = (i + 0.5) / scale;
        int lo = qMax(0, int(std::floor(centre - support)));
        int hi = qMin(srcLen - 1, int(std::ceil(centre + support)));
        hi = qMin(hi, lo + c.stride - 1);
        double total = 0;
        float *w = &c.weights[size_t(i) * size_t(c.stride)];
        for (int j = lo; j <= hi; ++j) {
            const double v = k.weight((j + 0.5 - centre) / blur);
            w[j - lo] = float(v);
            total += v;
        }
        if (total == 0) { // a kernel narrower than a pixel: take the nearest one
            lo = qBound(0, int(centre), srcLen - 1);
            hi = lo;
            w[0] = 1;
            total = 1;
        }
        // Dividing by the sum keeps flat areas at their value, also at the borders, where part of
        // the kernel falls outside the picture and is dropped.
        for (int j = 0; j <= hi - lo; ++j)
            w[j] = float(w[j] / total);
        c.first[size_t(i)] = lo;
        c.count[size_t(i)] = hi - lo + 1;
    }
    return c;
}

inline uchar clampByte(float v)
{
    return uchar(v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5f));
}

// Two separable passes over a 32-bit picture: along x into float rows, then
// along y back to bytes.
QImage filteredPass(const QImage &src, const Contributions &cx, const Contributions &cy, QSize out)
{
    // Kept as unclamped floats so that overshoot from the first pass still counts in the second
    // and rounding happens once, at the end.
    std::vector<float> horizontal(size_t(out.width()) * size_t(src.height()) * 4);
    for (int y = 0; y < src.height(); ++y) {
        const uchar *row = src.constScanLine(y);
        float *dst = &horizontal[size_t(y) * size_t(out.width()) * 4];
        for (int x = 0; x < out.width(); ++x) {
            const float *w = &cx.weights[size_t(x) * size_t(cx.stride)];
            const uchar *p = row + size_t(cx.first[size_t(x)]) * 4;
            // These are simply bytes 0 to 3 of the pixel in memory. All get the same weights and
            // return to the same places, so it does not matter which one is alpha.
            float a = 0, b = 0, g = 0, r = 0;
            for (int k = 0; k < cx.count[size_t(x)]; ++k, p += 4) {
                a += w[k] * p[0];
                b += w[k] * p[1];
                g += w[k] * p[2];
                r += w[k] * p[3];
            }
            dst[x * 4 + 0] = a;
            dst[x * 4 + 1] = b;
            dst[x * 4 + 2] = g;
            dst[x * 4 + 3] = r;
        }
    }
    QImage result(out, src.format());
    if (result.isNull())
        return result;
    const size_t rowFloats = size_t(out.width()) * 4;
    for (int y = 0; y < out.height(); ++y) {
        const float *w = &cy.weights[size_t(y) * size_t(cy.stride)];
        uchar *dst = result.scanLine(y);
        for (size_t i = 0; i < rowFloats; ++i) {
            // Starts at the first contributing row; adding rowFloats steps one row down in the
            // same channel.
            const float *col = &horizontal[size_t(cy.first[size_t(y)]) * rowFloats + i];
            float v = 0;
            for (int k = 0; k < cy.count[size_t(y)]; ++k)
                v += w[k] * col[size_t(k) * rowFloats];
            dst[i] = clampByte(v);
        }
        if (src.format() == QImage::Format_ARGB32_Premultiplied) {
            // Ringing filters can push a colour above its alpha, which is not
            // a valid premultiplied pixel.
            auto *px = reinterpret_cast<QRgb *>(dst);
            for (int x = 0; x < out.width(); ++x) {
                const int al = qAlpha(px[x]);
                px[x] = qRgba(qMin(qRed(px[x]), al), qMin(qGreen(px[x]), al), qMin(qBlue(px[x]), al), al);
            }
        }
    }
    return result;
}

} // namespace

QImage resample(const QImage &image, const ResampleParams &params)
{
    if (image.isNull() || params.size.isEmpty())
        return {};
    if (params.filter == ResampleFilter::None)
        return image.scaled(params.size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool alpha = image.hasAlphaChannel();
    const QImage src =
        image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const Kernel k = kernelFor(params.filter);
    QImage out = filteredPass(src, contributions(src.width(), params.size.width(), k),
                              contributions(src.height(), params.size.height(), k), params.size);
    if (out.isNull())
        return out;
    // The result is a newly made image, so the resolution has to be carried over by hand.
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    // Grey and alpha pictures are converted back from the working format; other opaque ones stay
    // RGB32, since blended colours need not exist in a palette.
    if (image.format() == QImage::Format_Grayscale8)
        return out.convertToFormat(QImage::Format_Grayscale8);
    return alpha ? out.convertToFormat(QImage::Format_ARGB32) : out;
}

QSize fitSize(QSize image, QSize box, bool allowEnlarge)
{
    if (image.isEmpty() || box.isEmpty())
        return {};
    if (!allowEnlarge && image.width() <= box.width() && image.height() <= box.height())
        return image;
    QSize s = image.scaled(box, Qt::KeepAspectRatio);
    // A very flat picture can round to nothing: 1000x2 in a 100x100 box scales to 100x0, which
    // becomes 100x1.
    return s.expandedTo(QSize(1, 1));
}

} // namespace lumora::imaging
