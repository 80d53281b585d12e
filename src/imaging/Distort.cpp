#include "Distort.h"

#include "Geometry.h"
#include "PixelLoops.h"
#include "Sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumora::imaging {
using namespace detail;
namespace {

// Mixes `over` onto `under` with weight f of 256. Pictures with alpha are
// mixed premultiplied, so a transparent pixel's colour does not show.
inline QRgb mixOnto(QRgb under, QRgb over, uint f, bool alpha)
{
    if (!alpha)
        return lerp256(under, over, f);
    return qUnpremultiply(lerp256(qPremultiply(under), qPremultiply(over), f));
}

// The picture the resampling operations read: premultiplied when it has
// alpha, for the same reason as mixOnto.
QImage samplingCopy(const QImage &image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// Back to the straight-alpha working format every operation returns.
QImage finished(QImage sampled)
{
    return sampled.format() == QImage::Format_ARGB32_Premultiplied
               ? sampled.convertToFormat(QImage::Format_ARGB32)
               : sampled;
}

// A picture's colour in the sampling format: opaque without alpha.
QRgb samplingColor(const QColor &color, bool alpha)
{
    return alpha ? qPremultiply(color.rgba()) : (color.rgb() | 0xff000000u);
}

// Whole quarter turns are exact: no resampling, no grown canvas.
QImage quarterTurn(const QImage &image, double degrees)
{
    // turn() counts clockwise, these degrees counter-clockwise.
    return workingCopy(turn(image, {360 - int(degrees)}));
}

// Which part of a pixel lies inside a rounded corner's ellipse of radii rx,
// ry whose corner box starts at 0, 0 (coordinates mirrored into that box);
// 0..256.
uint cornerCoverage(double x, double y, double rx, double ry)
{
    const auto outside = [&](double px, double py) {
        const double dx = (rx - std::min(px, rx)) / rx, dy = (ry - std::min(py, ry)) / ry;
        return dx * dx + dy * dy > 1;
    };
    if (outside(x + 1, y + 1))
        return 0;
    if (!outside(x, y))
        return 256;
    // The edge crosses the pixel: count an 8 x 8 grid of points in it.
    constexpr int kGrid = 8;
    uint inside = 0;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i)
            inside += outside(x + (i + 0.5) / kGrid, y + (j + 0.5) / kGrid) ? 0 : 1;
    return inside * 256 / (kGrid * kGrid);
}

// How far from the lens centre (0 centre, 1 rim) a point at `d` reads the
// picture, as a factor of d. A magnifying lens reads d * (c + (1 - c) d^2)
// with c = 1 / refraction, so the centre is enlarged `refraction` times and
// the rim meets the picture around it; a shrinking lens reads the inverse of
// that curve.
double lensFactor(double d, double refraction)
{
    const double c = 1 / std::fabs(refraction);
    if (refraction > 0)
        return c + (1 - c) * d * d;
    if (d == 0)
        return 1 / c;
    // Newton on (1 - c) s^3 + c s = d, rising from s = d; the curve is
    // convex, so a few steps settle it.
    double s = d;
    for (int i = 0; i < 8; ++i)
        s -= ((1 - c) * s * s * s + c * s - d) / (3 * (1 - c) * s * s + c);
    return s / d;
}

// A row index folded back into 0..size - 1, mirrored at the edges.
int mirrored(int i, int size)
{
    const int period = 2 * size;
    i %= period;
    if (i < 0)
        i += period;
    return i < size ? i : period - 1 - i;
}

} // namespace

QImage rotateFree(const QImage &image, const RotateParams &params)
{
    double degrees = std::fmod(params.degrees, 360.0);
    if (degrees < 0)
        degrees += 360;
    if (image.isNull() || !std::isfinite(degrees) || degrees == 0)
        return workingCopy(image);
    if ((degrees == 90 || degrees == 270) && !params.keepSize)
        return quarterTurn(image, degrees);
    if (degrees == 180)
        return quarterTurn(image, degrees);

    const QImage src = samplingCopy(image);
    const bool alpha = src.hasAlphaChannel();
    const int w = src.width(), h = src.height();
    const double radians = degrees * M_PI / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    // The tiny allowance keeps rounding noise from adding a column.
    const auto grown = [](double v) { return std::max(1, int(std::ceil(v - 1e-6))); };
    const QSize size = params.keepSize ? src.size()
                                       : QSize(grown(w * std::fabs(c) + h * std::fabs(s)),
                                               grown(w * std::fabs(s) + h * std::fabs(c)));
    QImage out = blankLike(image, size, src.format());
    if (out.isNull())
        return out;
    const QRgb background = samplingColor(params.background, alpha);
    const Sampler sampler(src);
    // Each output pixel reads the source at its centre turned back by the
    // angle about the two pictures' centres. The output is walked in tiles:
    // a whole turned row would touch a different source row every few
    // pixels, and a tile keeps what it reads in the cache.
    const double ox = size.width() / 2.0, oy = size.height() / 2.0;
    const Fixed stepX = toFixed(c), stepY = toFixed(s);
    constexpr int kTileRows = 32, kTileColumns = 128;
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    forEachBand(size.height(), qint64(size.width()) * size.height(), [&](int first, int last) {
        Fixed startX[kTileRows], startY[kTileRows];
        for (int top = first; top < last; top += kTileRows) {
            const int rows = std::min(kTileRows, last - top);
            for (int r = 0; r < rows; ++r) {
                const double dy = top + r + 0.5 - oy, dx = 0.5 - ox;
                startX[r] = toFixed(w / 2.0 + dx * c - dy * s - 0.5);
                startY[r] = toFixed(h / 2.0 + dx * s + dy * c - 0.5);
            }
            for (int left = 0; left < size.width(); left += kTileColumns) {
                const int right = std::min(size.width(), left + kTileColumns);
                for (int r = 0; r < rows; ++r) {
                    Fixed px = startX[r] + left * stepX, py = startY[r] + left * stepY;
                    auto *line = reinterpret_cast<QRgb *>(bits + (top + r) * stride);
                    for (int x = left; x < right; ++x, px += stepX, py += stepY)
                        line[x] = sampler.over(px, py, background);
                }
            }
        }
    });
    return finished(std::move(out));
}

QImage roundCorners(const QImage &image, const RoundParams &params)
{
    QImage out = workingCopy(image);
    if (out.isNull() || params.width <= 0 || params.height <= 0)
        return out;
    const int w = out.width(), h = out.height();
    const double rx = std::min(params.width, w) / 2.0, ry = std::min(params.height, h) / 2.0;
    const int boxW = int(std::ceil(rx)), boxH = int(std::ceil(ry));
    const bool alpha = out.hasAlphaChannel();
    const QRgb background = alpha ? params.background.rgba() : (params.background.rgb() | 0xff000000u);
    for (int y = 0; y < h; ++y) {
        // Every corner is the top-left one mirrored.
        const int my = std::min(y, h - 1 - y);
        if (my >= boxH)
            continue;
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (x == boxW && w - boxW > x)
                x = w - boxW;
            const int mx = std::min(x, w - 1 - x);
            const uint f = cornerCoverage(mx, my, rx, ry);
            if (f < 256)
                line[x] = mixOnto(background, line[x], f, alpha);
        }
    }
    return out;
}

QImage lens(const QImage &image, const LensParams &params)
{
    if (image.isNull() || std::fabs(params.refraction) <= 1 || !std::isfinite(params.refraction) ||
        params.width <= 0 || params.height <= 0)
        return workingCopy(image);
    const QImage src = samplingCopy(image);
    QImage out = src.copy();
    const double cx = params.x + 0.5, cy = params.y + 0.5;
    const double rx = params.width / 2.0, ry = params.height / 2.0;
    const QRect area =
        QRect(int(std::floor(cx - rx)), int(std::floor(cy - ry)), params.width + 2, params.height + 2)
            .intersected(out.rect());
    if (area.isEmpty())
        return finished(std::move(out));
    const Sampler sampler(src);
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    forEachBand(area.height(), qint64(area.width()) * area.height(), [&](int first, int last) {
        for (int y = area.top() + first; y < area.top() + last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            const double dy = y + 0.5 - cy, ny = dy / ry;
            for (int x = area.left(); x <= area.right(); ++x) {
                const double dx = x + 0.5 - cx, nx = dx / rx;
                const double d2 = nx * nx + ny * ny;
                if (d2 >= 1)
                    continue;
                const double k = lensFactor(std::sqrt(d2), params.refraction);
                line[x] = sampler.clamped(toFixed(cx + dx * k - 0.5), toFixed(cy + dy * k - 0.5));
            }
        }
    });
    return finished(std::move(out));
}

QImage wave(const QImage &image, const WaveParams &params)
{
    if (image.isNull() || params.amplitude == 0 || params.wavelength == 0)
        return workingCopy(image);
    const QImage src = samplingCopy(image);
    QImage out = blankLike(image, src.size(), src.format());
    const int w = src.width();
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const double phase = params.phase * M_PI / 180;
    forEachRow(out, [&](int y) {
        const double shift = params.amplitude * std::sin(2 * M_PI * y / params.wavelength + phase);
        // Pixel x reads x - shift: a whole step and a weight of 256 between
        // it and the next pixel.
        const qint64 back = -std::llround(shift * 256);
        const int step = int(back >> 8);
        const uint f = uint(back & 0xff);
        const auto *from = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        const auto at = [&](int i) {
            return from[params.reflective ? mirrored(i, w) : std::clamp(i, 0, w - 1)];
        };
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        for (int x = 0; x < w; ++x)
            line[x] = lerp256(at(x + step), at(x + step + 1), f);
    });
    return finished(std::move(out));
}

QImage addReflection(const QImage &image, const ReflectionParams &params)
{
    QImage src = workingCopy(image);
    const int h = src.height();
    const int percent = std::clamp(params.percentage, 0, 100);
    if (src.isNull() || percent == 0)
        return src;
    // With keepSize the picture and its reflection share the old height,
    // the reflection being `percentage` of the part that stays.
    const int mirrorRows = params.keepSize
                               ? std::min(int(std::lround(h * percent / (100.0 + percent))), h / 2)
                               : int(std::lround(h * percent / 100.0));
    if (mirrorRows == 0)
        return src;
    const int kept = params.keepSize ? h - mirrorRows : h;
    QImage out = blankLike(image, QSize(src.width(), kept + mirrorRows), src.format());
    if (out.isNull())
        return out;
    const bool alpha = src.hasAlphaChannel();
    const QRgb background = alpha ? params.background.rgba() : (params.background.rgb() | 0xff000000u);
    const int maxAlpha = std::clamp(params.maxAlpha, 0, 255), minAlpha = std::clamp(params.minAlpha, 0, 255);
    const int w = src.width();
    const qsizetype rowBytes = qsizetype(w) * 4;
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    forEachRow(out, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        if (y < kept) {
            std::memcpy(line, src.constScanLine(y), size_t(rowBytes));
            return;
        }
        // The first reflected row mirrors the last kept one, at maxAlpha.
        const int i = y - kept;
        const int opacity =
            mirrorRows == 1 ? maxAlpha : maxAlpha + (minAlpha - maxAlpha) * i / (mirrorRows - 1);
        const uint f = uint((opacity * 256 + 127) / 255);
        const auto *from = reinterpret_cast<const QRgb *>(src.constScanLine(kept - 1 - i));
        for (int x = 0; x < w; ++x)
            line[x] = mixOnto(background, from[x], f, alpha);
    });
    return out;
}

} // namespace lumora::imaging
