// Transitions that mix the two pictures pixel by pixel: fades, the soft-edged
// wipes and the dissolves. The row loops are plain integer arithmetic the
// compiler turns into vector instructions (AVX2 where the processor has it);
// rows wholly of one picture are copied.
#include "PixelLoops.h"
#include "TransitionFamilies.h"

#include <algorithm>
#include <cmath>

namespace lumora::imaging::transitions::detail {
namespace {

using lumora::imaging::detail::writableRows;

int alpha256(double t)
{
    return int(std::lround(std::clamp(t, 0.0, 1.0) * 256));
}

// (1 - k) * a + k * b per channel, k in 0..256.
inline QRgb mixPixel(QRgb a, QRgb b, quint32 k)
{
    const quint32 rb = (((a & 0xff00ffu) * (256 - k) + (b & 0xff00ffu) * k) >> 8) & 0xff00ffu;
    const quint32 g = (((a & 0x00ff00u) * (256 - k) + (b & 0x00ff00u) * k) >> 8) & 0x00ff00u;
    return 0xff000000u | rb | g;
}

LUMORA_VECTOR_CLONES void mixRow(QRgb *o, const QRgb *a, const QRgb *b, quint32 k, int n)
{
    for (int x = 0; x < n; ++x)
        o[x] = mixPixel(a[x], b[x], k);
}

LUMORA_VECTOR_CLONES void darkenRow(QRgb *o, const QRgb *a, quint32 k, int n)
{
    for (int x = 0; x < n; ++x)
        o[x] = mixPixel(a[x], 0, k);
}

LUMORA_VECTOR_CLONES void mixRowEach(QRgb *o, const QRgb *a, const QRgb *b, const quint32 *k, int n)
{
    for (int x = 0; x < n; ++x)
        o[x] = mixPixel(a[x], b[x], k[x]);
}

// A number for each pixel, fixed by the seed.
inline quint32 pixelHash(quint32 x, quint32 y, quint32 seed)
{
    quint32 h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The new pixel where the pixel's moment (its base plus a share of its
// hash) has come.
LUMORA_VECTOR_CLONES void dissolveRow(QRgb *o, const QRgb *a, const QRgb *b, const quint32 *base,
                                      quint32 rowBase, quint32 noiseShift, quint32 noiseScale, int y,
                                      quint32 seed, quint32 threshold, int n)
{
    for (int x = 0; x < n; ++x) {
        const quint32 key =
            (base ? base[x] : rowBase) + (pixelHash(quint32(x), quint32(y), seed) >> noiseShift) * noiseScale;
        o[x] = key < threshold ? b[x] : a[x];
    }
}

const QRgb *line(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

// Every row through f(out row, old row, new row, y).
template <typename F> void eachRow(const Frame &f, F rowFunction)
{
    const auto rows = writableRows(f.out);
    forRows(f.out, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            rowFunction(reinterpret_cast<QRgb *>(rows(y)), line(f.from, y), line(f.to, y), y);
    });
}

// Distance of each pixel centre along the axis from `side`, per pixel of that axis.
std::vector<double> distances(Side side, int length)
{
    std::vector<double> d(static_cast<size_t>(length));
    const bool reversed = side == Right || side == Bottom;
    for (int i = 0; i < length; ++i)
        d[size_t(i)] = reversed ? length - i - 0.5 : i + 0.5;
    return d;
}

quint32 share(double fraction)
{
    return quint32(std::clamp(fraction, 0.0, 1.0) * 4294967295.0);
}

} // namespace

void crossFade(const Frame &f, int)
{
    const quint32 k = quint32(alpha256(f.t));
    eachRow(f, [&](QRgb *o, const QRgb *a, const QRgb *b, int) { mixRow(o, a, b, k, f.w()); });
}

void throughBlack(const Frame &f, int percentOld)
{
    const double split = percentOld / 100.0;
    const bool leaving = f.t < split;
    const quint32 k = quint32(leaving ? alpha256(f.t / split) : 256 - alpha256((f.t - split) / (1 - split)));
    eachRow(f, [&](QRgb *o, const QRgb *a, const QRgb *b, int) { darkenRow(o, leaving ? a : b, k, f.w()); });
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
    const size_t bytes = size_t(f.w()) * 4;
    if (!horizontal(side)) {
        eachRow(f, [&](QRgb *o, const QRgb *a, const QRgb *b, int y) {
            const quint32 k = weight[size_t(y)];
            if (k == 0 || k == 256)
                std::memcpy(o, k ? b : a, bytes);
            else
                mixRow(o, a, b, k, f.w());
        });
        return;
    }
    // Only the soft edge is mixed: the row goes in runs of old, mixed and new pixels.
    struct Run
    {
        int start, end;
        quint32 k; // 0 old, 256 new, else mixed
    };
    std::vector<Run> runs;
    for (int x = 0; x < f.w(); ++x) {
        const quint32 k = weight[size_t(x)] == 0 || weight[size_t(x)] == 256 ? weight[size_t(x)] : 1;
        if (runs.empty() || runs.back().k != k)
            runs.push_back({x, x, k});
        runs.back().end = x + 1;
    }
    eachRow(f, [&](QRgb *o, const QRgb *a, const QRgb *b, int) {
        for (const Run &r : runs) {
            if (r.k == 0 || r.k == 256)
                std::memcpy(o + r.start, (r.k ? b : a) + r.start, size_t(r.end - r.start) * 4);
            else
                mixRowEach(o + r.start, a + r.start, b + r.start, weight.data() + r.start, r.end - r.start);
        }
    });
}

void dissolve(const Frame &f, int variant)
{
    const quint32 threshold = share(f.t);
    if (variant < 0) {
        eachRow(f, [&](QRgb *o, const QRgb *a, const QRgb *b, int y) {
            dissolveRow(o, a, b, nullptr, 0, 0, 1, y, f.seed, threshold, f.w());
        });
        return;
    }
    // Speckles: the front moves from `side`, a third of each pixel's moment
    // left to chance (23 bits of hash times 179 is 0.35 of the range).
    const Side side = Side(variant);
    const int length = horizontal(side) ? f.w() : f.h();
    const std::vector<double> d = distances(side, length);
    std::vector<quint32> base(static_cast<size_t>(length));
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = share(0.65 * d[i] / length);
    const bool across = horizontal(side);
    eachRow(f, [&](QRgb *o, const QRgb *a, const QRgb *b, int y) {
        dissolveRow(o, a, b, across ? base.data() : nullptr, base[size_t(y) % base.size()], 9, 179, y, f.seed,
                    threshold, f.w());
    });
}

} // namespace lumora::imaging::transitions::detail
