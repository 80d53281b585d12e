#include "Filters.h"

#include "PixelLoops.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <utility>

namespace lumora::imaging {
using namespace detail;
namespace {

// All arithmetic below is on the bytes of 32-bit pixels, four samples per
// pixel (alpha included and put back afterwards), in integers: every row
// gives the same bytes whichever band or machine computes it.

// --- Median: selection networks for small windows, histograms for large ones

struct Exchange
{
    int lo, hi;
};

template <int N> struct Network
{
    std::array<Exchange, N * N> ops{};
    int size = 0;
};

// Batcher's merge exchange (Knuth 5.2.2, algorithm M) sorts any number of
// values; only the exchanges that the value of rank k depends on are kept,
// which leaves about two thirds of them for a median.
template <int N> constexpr Network<N> selectionNetwork(int k)
{
    Network<N> all;
    int t = 0;
    while ((1 << t) < N)
        ++t;
    for (int p = t > 0 ? 1 << (t - 1) : 0; p > 0; p >>= 1) {
        int q = 1 << (t - 1), r = 0, d = p;
        for (;;) {
            for (int i = 0; i + d < N; ++i)
                if ((i & p) == r)
                    all.ops[size_t(all.size++)] = {i, i + d};
            if (q == p)
                break;
            d = q - p;
            q >>= 1;
            r = p;
        }
    }
    std::array<bool, N> needed{};
    needed[size_t(k)] = true;
    Network<N> kept;
    for (int i = all.size - 1; i >= 0; --i) {
        const Exchange e = all.ops[size_t(i)];
        if (needed[size_t(e.lo)] || needed[size_t(e.hi)]) {
            needed[size_t(e.lo)] = needed[size_t(e.hi)] = true;
            kept.ops[size_t(kept.size++)] = e;
        }
    }
    std::reverse(kept.ops.begin(), kept.ops.begin() + kept.size);
    return kept;
}

template <int N> constexpr Network<N> kMedianNetwork = selectionNetwork<N>((N - 1) / 2);

// 32 samples side by side: the network runs on eight pixels' bytes at once,
// in registers.
using Lanes = quint8 __attribute__((vector_size(32)));

template <int N, size_t... I> inline void runNetwork(Lanes *v, std::index_sequence<I...>)
{
    const auto exchange = [v](Exchange e) {
        const Lanes a = v[e.lo], b = v[e.hi];
        v[e.lo] = a < b ? a : b;
        v[e.hi] = a < b ? b : a;
    };
    (exchange(kMedianNetwork<N>.ops[I]), ...);
}

// Where a window of `size` pixels starts relative to its pixel: centred, the
// extra pixel of an even size before it.
int windowStart(int size)
{
    return -(size / 2);
}

// One output row of the median of N = width x height samples. `rows` are
// padded by at least width pixels with slack, so whole blocks of lanes may
// run past the row's end into `out`'s own slack.
template <int N>
LUMORA_VECTOR_CLONES void medianRowByNetwork(const uchar *const *rows, int width, int height, int count,
                                             uchar *out)
{
    const int x0 = windowStart(width);
    for (int i = 0; i < count; i += int(sizeof(Lanes))) {
        Lanes v[N];
        int e = 0;
        for (int dy = 0; dy < height; ++dy)
            for (int dx = 0; dx < width; ++dx)
                std::memcpy(&v[e++], rows[dy] + i + 4 * (x0 + dx), sizeof(Lanes));
        runNetwork<N>(v, std::make_index_sequence<size_t(kMedianNetwork<N>.size)>{});
        std::memcpy(out + i, &v[(N - 1) / 2], sizeof(Lanes));
    }
}

// The same by a running histogram per sample (Huang): moving one pixel right
// removes a column of the window and adds one, and the median moves from
// where it was.
void medianRowByHistogram(const uchar *const *rows, int width, int height, int count, uchar *out)
{
    const int x0 = windowStart(width), rank = (width * height - 1) / 2;
    for (int c = 0; c < 4; ++c) {
        std::array<int, 256> hist{};
        for (int dy = 0; dy < height; ++dy)
            for (int dx = 0; dx < width; ++dx)
                ++hist[rows[dy][c + 4 * (x0 + dx)]];
        int median = 0, below = 0; // below: samples under the median
        for (int i = c;; i += 4) {
            while (below > rank)
                below -= hist[--median];
            while (below + hist[median] <= rank)
                below += hist[median++];
            out[i] = uchar(median);
            if (i + 4 >= count)
                break;
            for (int dy = 0; dy < height; ++dy) {
                const int gone = rows[dy][i + 4 * x0], come = rows[dy][i + 4 * (x0 + width)];
                --hist[gone];
                ++hist[come];
                below += (come < median) - (gone < median);
            }
        }
    }
}

using MedianRow = void (*)(const uchar *const *, int, int, int, uchar *);

MedianRow medianRowFor(int width, int height)
{
    switch (width * height) {
    case 9:
        return medianRowByNetwork<9>;
    case 10:
        return medianRowByNetwork<10>;
    case 15:
        return medianRowByNetwork<15>;
    case 20:
        return medianRowByNetwork<20>;
    case 25:
        return medianRowByNetwork<25>;
    default:
        return medianRowByHistogram;
    }
}

// Every row of `out` the median of the window around it in `src` (same size),
// for the rows where needRow(y) says so; the others are left as they are.
template <typename NeedRow>
void medianInto(const QImage &src, QImage &out, int width, int height, NeedRow needRow)
{
    const MedianRow row = medianRowFor(width, height);
    const int w = src.width(), y0 = windowStart(height);
    const auto outRow = writableRows(out);
    forEachBand(src.height(), qint64(w) * src.height() * width * height / 8, [&](int first, int last) {
        RowWindow window(src, y0, height, width + 1);
        std::vector<uchar> line(size_t(w) * 4 + RowWindow::kSlack);
        for (int y = first; y < last; ++y) {
            if (!needRow(y))
                continue;
            row(window.at(y), width, height, w * 4, line.data());
            auto *dst = reinterpret_cast<QRgb *>(outRow(y));
            std::memcpy(dst, line.data(), size_t(w) * 4);
            keepAlpha(dst, clampedRow(src, y), w);
        }
    });
}

// --- Gaussian blur: separable, 15-bit weights summing to 32768 ------------

struct GaussKernel
{
    int reach = 0;               // taps on either side of the centre
    std::vector<quint16> weight; // weight[t] at distance t; the whole sums to 32768
};

GaussKernel gaussKernel(double sigma)
{
    GaussKernel k;
    k.weight = {32768};
    if (!(sigma > 0))
        return k;
    const int reach = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> f(size_t(reach) + 1);
    double total = 0;
    for (int t = 0; t <= reach; ++t) {
        f[size_t(t)] = std::exp(-double(t * t) / (2 * sigma * sigma));
        total += t == 0 ? f[0] : 2 * f[size_t(t)];
    }
    k.weight.assign(size_t(reach) + 1, 0);
    int sides = 0;
    for (int t = 1; t <= reach; ++t) {
        k.weight[size_t(t)] = quint16(std::lround(32768 * f[size_t(t)] / total));
        sides += 2 * k.weight[size_t(t)];
    }
    k.weight[0] = quint16(32768 - sides); // the rounding's remainder at the centre: flat stays flat
    k.reach = reach;
    while (k.reach > 0 && k.weight[size_t(k.reach)] == 0)
        --k.reach;
    k.weight.resize(size_t(k.reach) + 1);
    return k;
}

constexpr int kChunk = 1024; // samples summed at once, kept in the first-level cache

// Down the columns: rows[reach + t] is t rows below the centre. The sums keep
// seven fraction bits for the second pass (value * 128, so that two of them
// still add up within 16 bits).
// acc[i] += weight * (a[i] + b[i]): one symmetric pair of taps. Kept out of
// line, so the compiler vectorises it instead of fusing the loop over taps
// into it.
template <typename T>
[[gnu::noinline]] LUMORA_VECTOR_CLONES void addPair(quint32 *__restrict acc, const T *a, const T *b,
                                                    quint32 weight, int n)
{
    for (int i = 0; i < n; ++i)
        acc[i] += weight * (quint32(a[i]) + quint32(b[i]));
}

// Down the columns: rows[reach + t] is t rows below the centre. The sums keep
// seven fraction bits for the second pass (value * 128, so that two of them
// still add up within 16 bits).
void blurColumns(const uchar *const *rows, int count, const GaussKernel &k, quint16 *out)
{
    quint32 acc[kChunk];
    for (int x0 = 0; x0 < count; x0 += kChunk) {
        const int n = std::min(kChunk, count - x0);
        const uchar *c = rows[k.reach] + x0;
        for (int i = 0; i < n; ++i)
            acc[i] = quint32(k.weight[0]) * c[i];
        for (int t = 1; t <= k.reach; ++t)
            addPair(acc, rows[k.reach - t] + x0, rows[k.reach + t] + x0, k.weight[size_t(t)], n);
        for (int i = 0; i < n; ++i)
            out[x0 + i] = quint16((acc[i] + 128) >> 8);
    }
}

// Along the row, neighbours `step` samples apart; `in` is padded by reach
// pixels.
void blurAlong(const quint16 *in, int count, int step, const GaussKernel &k, uchar *out)
{
    quint32 acc[kChunk];
    for (int x0 = 0; x0 < count; x0 += kChunk) {
        const int n = std::min(kChunk, count - x0);
        const quint16 *c = in + x0;
        for (int i = 0; i < n; ++i)
            acc[i] = quint32(k.weight[0]) * c[i];
        for (int t = 1; t <= k.reach; ++t)
            addPair(acc, c - t * step, c + t * step, k.weight[size_t(t)], n);
        for (int i = 0; i < n; ++i)
            out[x0 + i] = uchar((acc[i] + (1u << 21)) >> 22);
    }
}

// Blurs `height` rows of `count` samples (pixels of `step` samples each, edges
// repeated), calling onRow(y, first, n, blurred) in bands with samples
// first .. first + n - 1 of row y, written where target(y, first) points
// (or to a scratch row when it gives null). srcRow(y) gives row y of the input for
// 0 <= y < height. The rows are done in strips a few thousand samples wide,
// so the rows summed down the columns stay in the cache from one output row
// to the next.
template <typename SrcRow, typename Target, typename OnRow>
void blurRows(int count, int height, int step, const GaussKernel &k, SrcRow srcRow, Target target,
              OnRow onRow)
{
    const int pad = k.reach * step, strip = 2048;
    forEachBand(height, qint64(count) * height * (k.reach + 1) / 4, [&](int first, int last) {
        std::vector<const uchar *> rows(size_t(2 * k.reach + 1));
        std::vector<quint16> middle(size_t(strip + 2 * pad));
        std::vector<uchar> line(static_cast<size_t>(strip));
        for (int x0 = 0; x0 < count; x0 += strip) {
            const int n = std::min(strip, count - x0);
            const int lo = std::max(0, x0 - pad), hi = std::min(count, x0 + n + pad);
            quint16 *m = middle.data() + pad; // sample x0
            for (int y = first; y < last; ++y) {
                for (int j = 0; j <= 2 * k.reach; ++j)
                    rows[size_t(j)] = srcRow(std::clamp(y + j - k.reach, 0, height - 1)) + lo;
                blurColumns(rows.data(), hi - lo, k, m + (lo - x0));
                // Beyond the row's ends its edge pixel again.
                for (int i = x0 - pad; i < 0; ++i)
                    m[i - x0] = m[(i - (x0 - pad)) % step - x0];
                for (int i = count; i < x0 + n + pad; ++i)
                    m[i - x0] = m[count - step + (i - count) % step - x0];
                uchar *to = target(y, x0);
                to = to ? to : line.data();
                blurAlong(m, n, step, k, to);
                onRow(y, x0, n, to);
            }
        }
    });
}

// A blurRows target for callers that only read the blurred samples.
uchar *scratch(int, int)
{
    return nullptr;
}

const uchar *bytesOf(const QImage &image, int y)
{
    return image.constScanLine(y);
}

// --- Sparse kernels: taps at whole-pixel offsets ----------------------------

struct Tap
{
    int dx, dy;
    quint16 weight; // all taps sum to 32768
};

LUMORA_VECTOR_CLONES void addTap(quint32 *acc, const uchar *s, quint16 weight, int count)
{
    for (int i = 0; i < count; ++i)
        acc[i] += quint32(weight) * quint16(s[i]);
}

// Each output row the weighted sum of its taps (edges repeated).
QImage convolveSparse(const QImage &image, const std::vector<Tap> &taps)
{
    const QImage src = workingCopy(image);
    QImage out = blankLike(src);
    int minDy = 0, maxDy = 0, pad = 0;
    for (const Tap &t : taps) {
        minDy = std::min(minDy, t.dy);
        maxDy = std::max(maxDy, t.dy);
        pad = std::max(pad, std::abs(t.dx));
    }
    const int w = src.width(), count = w * 4;
    const auto outRow = writableRows(out);
    forEachBand(src.height(), qint64(w) * src.height() * qint64(taps.size()) / 4, [&](int first, int last) {
        RowWindow window(src, minDy, maxDy - minDy + 1, pad);
        std::vector<quint32> acc(static_cast<size_t>(count));
        for (int y = first; y < last; ++y) {
            const uchar *const *rows = window.at(y);
            std::fill(acc.begin(), acc.end(), 1u << 14);
            for (const Tap &t : taps)
                addTap(acc.data(), rows[t.dy - minDy] + 4 * t.dx, t.weight, count);
            uchar *dst = outRow(y);
            for (int i = 0; i < count; ++i)
                dst[i] = uchar(acc[size_t(i)] >> 15);
            keepAlpha(reinterpret_cast<QRgb *>(dst), clampedRow(src, y), w);
        }
    });
    return out;
}

// The shadow colour laid over a pixel with strength a (0..255).
QRgb shade(QRgb p, QRgb color, int a)
{
    const auto mix = [a](int c, int s) { return (c * (255 - a) + s * a + 127) / 255; };
    return qRgba(mix(qRed(p), qRed(color)), mix(qGreen(p), qGreen(color)), mix(qBlue(p), qBlue(color)),
                 qAlpha(p));
}

// Straight-alpha "over": p in front of q.
QRgb over(QRgb p, QRgb q)
{
    const int pa = qAlpha(p), qa = qAlpha(q) * (255 - pa) / 255, a = pa + qa;
    if (pa == 255 || a == 0)
        return pa == 255 ? p : 0;
    const auto mix = [&](int pc, int qc) { return (pc * pa + qc * qa + a / 2) / a; };
    return qRgba(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q)), a);
}

} // namespace

QImage medianFilter(const QImage &image, const MedianParams &params)
{
    QImage src = workingCopy(image);
    const int width = std::max(1, params.width), height = std::max(1, params.height);
    if ((width == 1 && height == 1) || src.isNull())
        return src;
    QImage out = blankLike(src);
    medianInto(src, out, width, height, [](int) { return true; });
    return out;
}

QImage sharpen(const QImage &image, const SharpenParams &params)
{
    QImage src = workingCopy(image);
    if (params.level == 0 || src.isNull())
        return src;
    // The centre moves away from its neighbours' mean by level / 100 of the
    // difference; softening uses level / 1000, so -1000 gives the mean itself.
    const int n = params.neighbourhood == 8 ? 8 : 4, range = n * 255;
    const double scale = params.level / (params.level > 0 ? 100.0 : 1000.0) / n;
    std::vector<int> change(size_t(2 * range + 1));
    for (int d = -range; d <= range; ++d)
        change[size_t(d + range)] = int(std::lround(d * scale));
    QImage out = blankLike(src);
    const int w = src.width(), count = w * 4;
    const auto outRow = writableRows(out);
    forEachBand(src.height(), qint64(w) * src.height(), [&](int first, int last) {
        RowWindow window(src, -1, 3, 1);
        for (int y = first; y < last; ++y) {
            const uchar *const *rw = window.at(y);
            const uchar *r[3] = {rw[0], rw[1], rw[2]}; // not re-read after each store to dst
            uchar *dst = outRow(y);
            for (int i = 0; i < count; ++i) {
                int sum = r[0][i] + r[2][i] + r[1][i - 4] + r[1][i + 4];
                if (n == 8)
                    sum += r[0][i - 4] + r[0][i + 4] + r[2][i - 4] + r[2][i + 4];
                const int p = r[1][i];
                dst[i] = uchar(clamp255(p + change[size_t(n * p - sum + range)]));
            }
            keepAlpha(reinterpret_cast<QRgb *>(dst), clampedRow(src, y), w);
        }
    });
    return out;
}

// Each iteration is a 3 x 3 median per channel. Repeated medians soon reach a
// picture they no longer change; passes after that are skipped, and within a
// pass only rows whose neighbourhood changed in the one before are computed.
// Noisy photographs can keep changing a little for hundreds of passes, so at
// most kMaxNoisePasses do work: by then the noise is gone and what still moves
// is one grey level here and there, while a thousand passes over a large
// picture would take minutes.
constexpr int kMaxNoisePasses = 32;

QImage removeNoise(const QImage &image, const DenoiseParams &params)
{
    QImage current = workingCopy(image);
    if (params.iterations <= 0 || current.isNull())
        return current;
    const int h = current.height();
    QImage next(current.size(), current.format());
    std::vector<char> changed(size_t(h), 1), nowChanged(static_cast<size_t>(h));
    const auto rowChanged = [&](int y) { return changed[size_t(std::clamp(y, 0, h - 1))] != 0; };
    for (int pass = 0; pass < std::min(params.iterations, kMaxNoisePasses); ++pass) {
        std::fill(nowChanged.begin(), nowChanged.end(), 0);
        medianInto(current, next, 3, 3, [&](int y) {
            if (!rowChanged(y - 1) && !rowChanged(y) && !rowChanged(y + 1))
                return false;
            // Rows skipped keep what they held two passes ago, which is what
            // they hold now: they did not change in the last pass.
            nowChanged[size_t(y)] = 1;
            return true;
        });
        bool any = false;
        for (int y = 0; y < h; ++y)
            if (nowChanged[size_t(y)]) {
                nowChanged[size_t(y)] = std::memcmp(next.constScanLine(y), current.constScanLine(y),
                                                    size_t(current.width()) * 4) != 0;
                any = any || nowChanged[size_t(y)];
            }
        std::swap(current, next);
        changed.swap(nowChanged);
        if (!any)
            break;
    }
    return current;
}

QImage unsharpMask(const QImage &image, const UnsharpParams &params)
{
    QImage src = workingCopy(image);
    if (params.radius <= 0 || params.amount == 0 || src.isNull())
        return src;
    const GaussKernel k = gaussKernel(params.radius);
    const int threshold = int(std::floor(std::clamp(params.threshold, 0.0, 1.0) * 255 + 1e-9));
    const int amount = params.amount, w = src.width();
    // The strips start on whole pixels: first and n are multiples of 4.
    QImage out = blankLike(src);
    const auto outRow = writableRows(out);
    blurRows(
        w * 4, src.height(), 4, k, [&](int y) { return bytesOf(src, y); }, scratch,
        [&](int y, int first, int n, const uchar *blurred) {
            const uchar *s = src.constScanLine(y) + first;
            uchar *dst = outRow(y) + first;
            for (int i = 0; i < n; ++i) {
                const int d = s[i] - blurred[i];
                const int q = d * amount;
                const int add = (q + (q >= 0 ? 50 : -50)) / 100;
                dst[i] = uchar(std::abs(d) > threshold ? clamp255(s[i] + add) : s[i]);
            }
            keepAlpha(reinterpret_cast<QRgb *>(dst), clampedRow(src, y) + first / 4, n / 4);
        });
    return out;
}

QImage gaussianBlur(const QImage &image, const BlurParams &params)
{
    QImage src = workingCopy(image);
    const GaussKernel k = gaussKernel(params.radius);
    if (k.reach == 0 || src.isNull())
        return src;
    const int w = src.width();
    QImage out = blankLike(src);
    const auto outRow = writableRows(out);
    blurRows(
        w * 4, src.height(), 4, k, [&](int y) { return bytesOf(src, y); },
        [&](int y, int first) { return outRow(y) + first; },
        [&](int y, int first, int n, const uchar *) {
            keepAlpha(reinterpret_cast<QRgb *>(outRow(y) + first), clampedRow(src, y) + first / 4, n / 4);
        });
    return out;
}

QImage motionBlur(const QImage &image, const MotionBlurParams &params)
{
    if (params.radius <= 0)
        return workingCopy(image);
    // Samples every 1/quality pixel from the pixel along the line, each spread
    // over the four pixels around it (bilinear, in 1/256 pixel), gathered
    // into one weight per pixel offset: the work is per tap, not per sample.
    const int samples = params.radius * std::max(1, params.quality);
    const double angle = params.angle * std::numbers::pi / 180;
    std::map<std::pair<int, int>, double> weights;
    for (int j = 0; j < samples; ++j) {
        const double s = double(params.radius) * j / samples;
        const long fx = std::lround(s * std::cos(angle) * 256), fy = std::lround(-s * std::sin(angle) * 256);
        const int dx = int(std::floor(fx / 256.0)), dy = int(std::floor(fy / 256.0));
        const double ax = double(fx - dx * 256) / 256, ay = double(fy - dy * 256) / 256;
        weights[{dy, dx}] += (1 - ax) * (1 - ay);
        weights[{dy, dx + 1}] += ax * (1 - ay);
        weights[{dy + 1, dx}] += (1 - ax) * ay;
        weights[{dy + 1, dx + 1}] += ax * ay;
    }
    std::vector<Tap> taps;
    quint32 total = 0;
    for (const auto &[at, weight] : weights) {
        const auto fixed = quint16(std::lround(32768 * weight / samples));
        if (fixed > 0) {
            taps.push_back({at.second, at.first, fixed});
            total += fixed;
        }
    }
    // The rounding's remainder goes to the strongest tap: flat stays flat.
    auto strongest = std::ranges::max_element(taps, {}, &Tap::weight);
    strongest->weight = quint16(strongest->weight + 32768 - total);
    return convolveSparse(image, taps);
}

QImage addSoftShadow(const QImage &image, const SoftShadowParams &params)
{
    const QImage src = workingCopy(image);
    if (src.isNull())
        return src;
    const GaussKernel k = gaussKernel(params.radius);
    const int w = src.width(), h = src.height(), ox = params.offsetX, oy = params.offsetY;
    // Grown by the offset and the blur's reach on the side the shadow falls.
    int cw = w, ch = h, px = 0, py = 0;
    if (params.adaptSize) {
        cw = w + std::abs(ox) + k.reach;
        ch = h + std::abs(oy) + k.reach;
        px = ox < 0 ? cw - w : 0;
        py = oy < 0 ? ch - h : 0;
    }
    // The picture's outline (its alpha) where the shadow falls.
    std::vector<uchar> outline(size_t(cw) * size_t(ch));
    const int sx = px + ox, sy = py + oy;
    for (int y = std::max(0, sy); y < std::min(ch, sy + h); ++y) {
        const QRgb *line = clampedRow(src, y - sy);
        uchar *o = outline.data() + size_t(y) * size_t(cw);
        for (int x = std::max(0, sx); x < std::min(cw, sx + w); ++x)
            o[x] = uchar(qAlpha(line[x - sx]));
    }
    const bool alpha = src.hasAlphaChannel();
    QImage out = blankLike(src, QSize(cw, ch), src.format());
    const auto outRow = writableRows(out);
    const QRgb color = params.color.rgb(), background = alpha ? 0u : 0xffffffffu;
    const int intensity = std::max(0, params.intensity);
    blurRows(
        cw, ch, 1, k, [&](int y) { return outline.data() + size_t(y) * size_t(cw); }, scratch,
        [&](int y, int first, int n, const uchar *blurred) {
            auto *dst = reinterpret_cast<QRgb *>(outRow(y));
            const bool inPicture = y >= py && y < py + h;
            const QRgb *line = inPicture ? clampedRow(src, y - py) : nullptr;
            for (int x = first; x < first + n; ++x) {
                const int a = std::min(255, blurred[x - first] * intensity / 100);
                QRgb s = alpha ? (a == 0 ? 0u : qRgba(qRed(color), qGreen(color), qBlue(color), a))
                               : shade(background, color, a);
                if (inPicture && x >= px && x < px + w)
                    s = alpha ? over(line[x - px], s) : line[x - px];
                dst[x] = s;
            }
        });
    return out;
}

QImage addInnerShadow(const QImage &image, const InnerShadowParams &params)
{
    const QImage src = workingCopy(image);
    if (src.isNull())
        return src;
    const GaussKernel k = gaussKernel(params.radius);
    const int w = src.width(), h = src.height(), ox = params.offsetX, oy = params.offsetY;
    // What lies outside the picture's outline moved by the offset casts the
    // shadow: the page beyond the top and left edges for a positive offset.
    std::vector<uchar> caster(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        uchar *c = caster.data() + size_t(y) * size_t(w);
        const bool rowInside = y - oy >= 0 && y - oy < h;
        const QRgb *line = rowInside ? clampedRow(src, y - oy) : nullptr;
        for (int x = 0; x < w; ++x)
            c[x] = uchar(255 - (rowInside && x - ox >= 0 && x - ox < w ? qAlpha(line[x - ox]) : 0));
    }
    QImage out = blankLike(src);
    const auto outRow = writableRows(out);
    const QRgb color = params.color.rgb();
    blurRows(
        w, h, 1, k, [&](int y) { return caster.data() + size_t(y) * size_t(w); }, scratch,
        [&](int y, int first, int n, const uchar *blurred) {
            auto *dst = reinterpret_cast<QRgb *>(outRow(y));
            const QRgb *line = clampedRow(src, y);
            for (int x = first; x < first + n; ++x) {
                const int a = blurred[x - first];
                dst[x] = a ? shade(line[x], color, a) : line[x];
            }
        });
    return out;
}

} // namespace lumora::imaging
