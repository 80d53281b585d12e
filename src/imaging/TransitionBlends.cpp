// Transitions that mix the two pictures pixel by pixel: fades, the soft-edged
// wipes and the dissolves.
#include "PixelLoops.h"
#include "TransitionFamilies.h"

#include <algorithm>
#include <cmath>

namespace lumora::imaging::transitions::detail {
namespace {

using lumora::imaging::detail::writableRows;

// Distance of each pixel centre along the axis from `side`, per pixel of that axis.
std::vector<double> distances(Side side, int length)
{
    std::vector<double> d(static_cast<size_t>(length));
    const bool reversed = side == Right || side == Bottom;
    for (int i = 0; i < length; ++i)
        d[size_t(i)] = reversed ? length - i - 0.5 : i + 0.5;
    return d;
}

// Each pixel mixed by its weight (0 old .. 256 new), one weight per column
// for a horizontal movement or per row for a vertical one.
template <typename Pixel> void perPixel(const Frame &f, Pixel pixel)
{
    const auto rows = writableRows(f.out);
    const int w = f.w();
    forRows(f.out, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *o = reinterpret_cast<QRgb *>(rows(y));
            const auto *a = reinterpret_cast<const QRgb *>(f.from.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(f.to.constScanLine(y));
            for (int x = 0; x < w; ++x)
                o[x] = pixel(x, y, a[x], b[x]);
        }
    });
}

} // namespace

void crossFade(const Frame &f, int)
{
    blendPictures(f.out, f.from, &f.to, alpha256(f.t));
}

void throughBlack(const Frame &f, int percentOld)
{
    const double split = percentOld / 100.0;
    if (f.t < split)
        blendPictures(f.out, f.from, nullptr, alpha256(f.t / split));
    else
        blendPictures(f.out, f.to, nullptr, 256 - alpha256((f.t - split) / (1 - split)));
}

void softWipe(const Frame &f, int variant)
{
    const Side side = Side(variant);
    const int length = horizontal(side) ? f.w() : f.h();
    const double soft = std::max(1.0, length / 8.0);
    const double front = f.t * (length + soft);
    std::vector<quint32> weight(static_cast<size_t>(length));
    const std::vector<double> d = distances(side, length);
    for (size_t i = 0; i < weight.size(); ++i)
        weight[i] = quint32(alpha256((front - d[i]) / soft));
    if (horizontal(side))
        perPixel(f, [&](int x, int, QRgb a, QRgb b) { return mixPixel(a, b, weight[size_t(x)]); });
    else
        perPixel(f, [&](int, int y, QRgb a, QRgb b) { return mixPixel(a, b, weight[size_t(y)]); });
}

void dissolve(const Frame &f, int variant)
{
    const quint64 threshold = quint64(f.t * 4294967296.0);
    if (variant < 0) {
        perPixel(f,
                 [&](int x, int y, QRgb a, QRgb b) { return pixelHash(x, y, f.seed) < threshold ? b : a; });
        return;
    }
    // Speckles: the front moves from `side`, a third of each pixel's
    // moment left to chance.
    const Side side = Side(variant);
    const int length = horizontal(side) ? f.w() : f.h();
    const std::vector<double> d = distances(side, length);
    std::vector<quint64> base(static_cast<size_t>(length));
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = quint64(0.65 * d[i] / length * 4294967296.0);
    constexpr quint64 kNoise = quint64(0.35 * 4294967296.0);
    const bool across = horizontal(side);
    perPixel(f, [&](int x, int y, QRgb a, QRgb b) {
        const quint64 key = base[size_t(across ? x : y)] + ((pixelHash(x, y, f.seed) * kNoise) >> 32);
        return key < threshold ? b : a;
    });
}

} // namespace lumora::imaging::transitions::detail
