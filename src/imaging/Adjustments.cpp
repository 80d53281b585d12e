/*
 * Colour and neighbourhood operations on images, each taking a const image and returning the
 * result as another. Those where a pixel depends on itself alone hand a table or a small function
 * to the shared mapping helpers. Black and white and equalizing first pass over the whole image to
 * gather sums or counts, then map. The edge and kernel filters read neighbours, so they keep
 * source values apart from the row being written. Pixels are handled as QRgb words with alpha in
 * the top byte, which the masks and qAlpha() calls carry over.
 */
#include "Adjustments.h"

#include "PixelLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace lumora::imaging {
using namespace detail;
namespace {

// Used as a template argument, so it has to stay a structural type: public members, with values
// known at compile time.
struct Kernel
{
    std::array<int, 9> k; // rows top to bottom
    int divisor;
};

// The position is the preset's number, and the rows table in applyFilter() follows the same order,
// so an entry added here needs one there. Weights that add up to the divisor keep flat areas as
// they are; Edges adds up to 0 and turns them black, and Low Pass 1 takes 200 down to 180. Divisor
// 0 marks the entry that is not run.
constexpr Kernel kPresets[] = {
    {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0},         // None
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9},         // Blur
    {{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1},        // Edges
    {{-1, 0, 1, -1, 1, 1, -1, 0, 1}, 1},      // Emboss
    {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1},     // High Pass 1
    {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1}, // High Pass 2
    {{1, -2, 1, -2, 5, -2, 1, -2, 1}, 1},     // High Pass 3
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},        // Low Pass 1
    {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16},        // Low Pass 2
};

// One row of a preset on the bytes of the pixels (alpha too, put back by the
// caller). The kernel is a template argument, so zero taps vanish and the
// division is by a constant: the loop runs on whole vectors of samples.
template <Kernel K> LUMORA_VECTOR_CLONES void filterRow(const uchar *const *rows, int count, uchar *out)
{
    const uchar *r[3] = {rows[0], rows[1], rows[2]}; // not re-read after each store to out
    for (int i = 0; i < count; ++i) {
        int sum = 0;
        // The index i counts bytes, and 4 bytes make a pixel, so a tap stays in its own channel: j
        // = 3 reads the middle row at i - 4, the left neighbour. The rows must therefore be
        // readable one pixel beyond both ends.
        for (int j = 0; j < 9; ++j)
            sum += K.k[size_t(j)] * r[j / 3][i + 4 * (j % 3 - 1)];
        // The division drops the fraction: nine samples of 255 over 10 give 2295 / 10 = 229.
        // Negative sums, common with the edge kernels, end at 0.
        out[i] = uchar(clamp255(sum / K.divisor));
    }
}

} // namespace

// The factors become tables once, so no pixel needs a floating-point product. The rounded product
// is passed to makeTable() without a limit: 200 at 1.5 goes in as 300.
QImage scaleChannels(const QImage &image, const ChannelScaleParams &params)
{
    const auto times = [](double coef) {
        return makeTable([coef](int v) { return int(std::lround(v * coef)); });
    };
    return mapChannels(image, times(params.red), times(params.green), times(params.blue));
}

QImage negative(const QImage &image, const PlainParams &)
{
    // Flipping the low 24 bits turns a sample v into 255 - v, 30 into 225, and doing it twice
    // restores the image. Alpha lies outside the mask.
    return mapPixels(image, [](QRgb p) { return p ^ 0x00ffffffu; });
}

QImage toGray(const QImage &image, const PlainParams &)
{
    return mapPixels(image, [](QRgb p) {
        const int g = grey(p);
        return qRgba(g, g, g, qAlpha(p));
    });
}

// Splits the image at its own average grey. For greys 10 and 21 the sum is 31: 10 * 2 is below it
// and turns black, 21 * 2 is not and turns white. An image of a single grey meets the sum exactly
// and becomes white, even if it was black.
QImage toBlackAndWhite(const QImage &image, const PlainParams &)
{
    QImage out = workingCopy(image);
    const qint64 count = qint64(out.width()) * out.height();
    if (count == 0)
        return out;
    qint64 sum = 0;
    for (int y = 0; y < out.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(out.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            sum += weightedGrey(line[x]);
    }
    // A pixel is compared with the average as count * grey >= sum, exactly.
    return mapPixels(out, [&](QRgb p) {
        return qint64(weightedGrey(p)) * count >= sum ? (p | 0x00ffffffu) : (p & 0xff000000u);
    });
}

QImage sobelEdges(const QImage &image, const PlainParams &)
{
    QImage out = workingCopy(image);
    const int w = out.width(), h = out.height();
    // The greys are taken out beforehand because the rows are overwritten in place, and a later
    // pixel would otherwise read finished edges as its neighbours.
    std::vector<int> g(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(out.constScanLine(y));
        for (int x = 0; x < w; ++x)
            g[size_t(y) * w + x] = grey(line[x]);
    }
    // Pixels beyond the border repeat the edge.
    const auto at = [&](int x, int y) {
        return g[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    // Fetched once before the rows are handled, since bits() may detach the image and move its
    // data.
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    forEachRow(out, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        for (int x = 0; x < w; ++x) {
            // gx is the right column minus the left and gy the lower row minus the upper, with the
            // middle samples doubled. An upright step of 20 gives gx = 80 and gy = 0, so m is 80;
            // a step of 100 gives 400 and is cut to 255.
            const int gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                           2 * at(x - 1, y) - at(x - 1, y + 1);
            const int gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                           2 * at(x, y - 1) - at(x + 1, y - 1);
            const int m = clamp255(int(std::lround(std::sqrt(double(gx * gx + gy * gy)))));
            line[x] = qRgba(m, m, m, qAlpha(line[x]));
        }
    });
    return out;
}

// Spreads the values of each channel between its two limits, separately for red, green and blue.
// Values outside the limits stay unchanged.
QImage equalizeHistogram(const QImage &image, const EqualizeParams &params)
{
    QImage out = workingCopy(image);
    const int lows[3] = {params.low.red(), params.low.green(), params.low.blue()};
    const int highs[3] = {params.high.red(), params.high.green(), params.high.blue()};
    std::array<std::array<qint64, 256>, 3> hist{};
    for (int y = 0; y < out.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(out.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            ++hist[0][qRed(line[x])];
            ++hist[1][qGreen(line[x])];
            ++hist[2][qBlue(line[x])];
        }
    }
    std::array<std::array<quint8, 256>, 3> table{};
    for (int c = 0; c < 3; ++c) {
        // Limits given the wrong way round are swapped.
        const int lo = std::min(lows[c], highs[c]), hi = std::max(lows[c], highs[c]);
        // Starting from the identity covers values outside the limits and channels skipped below.
        for (int v = 0; v < 256; ++v)
            table[c][v] = quint8(v);
        qint64 total = 0, first = -1;
        for (int v = lo; v <= hi; ++v) {
            total += hist[c][v];
            if (first < 0 && hist[c][v] > 0)
                first = hist[c][v];
        }
        // Also keeps the divisor total - first from being zero.
        if (first < 0 || total == first)
            continue; // nothing, or one value only, to spread
        qint64 cumulative = 0;
        for (int v = lo; v <= hi; ++v) {
            cumulative += hist[c][v];
            // Subtracting first puts the lowest value present at lo, and half the divisor is added
            // to round. With limits 0 and 255 and values 10, 20 and 30 occurring 2, 1 and 1 times,
            // the divisor is 2 and they become 0, 128 and 255.
            if (hist[c][v] > 0)
                table[c][v] =
                    quint8(lo + ((cumulative - first) * (hi - lo) + (total - first) / 2) / (total - first));
        }
    }
    return mapPixels(out, [&](QRgb p) {
        return qRgba(table[0][qRed(p)], table[1][qGreen(p)], table[2][qBlue(p)], qAlpha(p));
    });
}

QImage applyFilter(const QImage &image, const FilterParams &params)
{
    // A preset number out of range falls to the nearest end of the table, so the lookups below
    // stay inside it.
    const int preset = std::clamp(int(params.preset), 0, int(std::size(kPresets)) - 1);
    QImage src = workingCopy(image);
    if (kPresets[preset].divisor == 0 || src.isNull())
        return src; // "None": a kernel that changes nothing
    using Row = void (*)(const uchar *const *, int, uchar *);
    // Entry 0 is null because the return above has already dealt with that preset; instantiating
    // its kernel would divide by zero.
    static constexpr Row rows[] = {nullptr,
                                   filterRow<kPresets[1]>,
                                   filterRow<kPresets[2]>,
                                   filterRow<kPresets[3]>,
                                   filterRow<kPresets[4]>,
                                   filterRow<kPresets[5]>,
                                   filterRow<kPresets[6]>,
                                   filterRow<kPresets[7]>,
                                   filterRow<kPresets[8]>};
    // A separate image is needed, as the rows above and below must still hold source pixels when
    // they are read.
    QImage out = blankLike(src);
    const int w = src.width();
    const auto outRow = writableRows(out);
    forEachBand(src.height(), qint64(w) * src.height(), [&](int first, int last) {
        // Belongs to one band, so bands share no window. It supplies rows y - 1 to y + 1 with the
        // spare pixel at the sides that filterRow() reads.
        RowWindow window(src, -1, 3, 1);
        for (int y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(outRow(y));
            rows[preset](window.at(y), w * 4, reinterpret_cast<uchar *>(line));
            // The kernel has run over the alpha bytes too, so the source row's alpha is put back
            // after it.
            keepAlpha(line, clampedRow(src, y), w);
        }
    });
    return out;
}

QImage fill(const QImage &image, const FillParams &params)
{
    // The colour's own alpha is cleared, or the OR below would mix it into the pixel's. Filling
    // 0x80123456 with 0xff8000 gives 0x80ff8000.
    const QRgb c = params.color.rgb() & 0x00ffffffu;
    return mapPixels(image, [c](QRgb p) { return (p & 0xff000000u) | c; });
}

} // namespace lumora::imaging
