#include "Morph.h"

#include "PixelLoops.h"
#include "Sampling.h"

#include <cmath>
#include <vector>

namespace lumora::imaging {
using namespace detail;
namespace {

// The weight of a pair is length^(2p) / (a + distance)^b with p = 0.5 and
// b = 2: length / (a + distance)^2, no powers needed.
constexpr double kA = 1.0;
// Lines shorter than this (in pixels) give no direction and are left out.
constexpr double kShortest = 1e-6;
// Rows between two looks at the stop flag.
constexpr int kRowsPerBlock = 16;

QLineF between(const QLineF &a, const QLineF &b, double t)
{
    return {a.p1() + (b.p1() - a.p1()) * t, a.p2() + (b.p2() - a.p2()) * t};
}

// One line pair of one warp, worked out once so the pixel loop only
// multiplies and adds. "Output" is the line where the warp puts things,
// "picture" the line on the picture read.
struct Pair
{
    float px, py; // output line start
    float qx, qy; // output line end
    float ux, uy; // output direction over its squared length: u = (X - P) . (ux, uy)
    float nx, ny; // output unit perpendicular: v = (X - P) . (nx, ny)
    float sx, sy; // picture line start
    float ex, ey; // picture line direction (end - start)
    float fx, fy; // picture unit perpendicular
    float length; // output line length, the weight's numerator
};

std::vector<Pair> pairsFor(const MorphLines &from, const MorphLines &to, double t)
{
    std::vector<Pair> pairs;
    const qsizetype n = std::min(from.size(), to.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QLineF out = between(from[i], to[i], t), in = from[i];
        const double len = out.length(), inLen = in.length();
        if (!(len >= kShortest) || !(inLen >= kShortest))
            continue;
        const double dx = out.dx(), dy = out.dy(), ex = in.dx(), ey = in.dy();
        pairs.push_back({float(out.x1()), float(out.y1()), float(out.x2()), float(out.y2()),
                         float(dx / (len * len)), float(dy / (len * len)), float(-dy / len), float(dx / len),
                         float(in.x1()), float(in.y1()), float(ex), float(ey), float(-ey / inLen),
                         float(ex / inLen), float(len)});
    }
    return pairs;
}

// Sums, for each pixel of output row y, the weight of pair g and the point
// of the picture it maps the pixel to times that weight. Along a row u, v
// and the mapped point change by a fixed step per pixel, so each is one
// multiply-add of x; the loop has no branches and is vectorised.
LUMORA_VECTOR_CLONES
void accumulate(const Pair &g, float y, int width, float *__restrict sumX, float *__restrict sumY,
                float *__restrict sumW)
{
    const float ry = y - g.py;
    const float u0 = -g.px * g.ux + ry * g.uy, v0 = -g.px * g.nx + ry * g.ny;
    const float ax = g.sx + u0 * g.ex + v0 * g.fx, ay = g.sy + u0 * g.ey + v0 * g.fy;
    const float bx = g.ux * g.ex + g.nx * g.fx, by = g.ux * g.ey + g.nx * g.fy;
    const float startY2 = ry * ry, endY2 = (y - g.qy) * (y - g.qy);
    const float a = float(kA);
    for (int x = 0; x < width; ++x) {
        const float fx = float(x);
        const float u = u0 + fx * g.ux, v = v0 + fx * g.nx;
        const float dp = fx - g.px, dq = fx - g.qx;
        // Both distances are worked out and one chosen, so the choice is a
        // blend of vector lanes rather than a branch.
        const float toStart2 = dp * dp + startY2, toEnd2 = dq * dq + endY2;
        const float toEnd = std::sqrt(u < 0 ? toStart2 : toEnd2), across = std::fabs(v);
        const float dist = (u < 0) | (u > 1) ? toEnd : across;
        const float k = a + dist;
        const float w = g.length / (k * k);
        sumX[x] += w * (ax + fx * bx);
        sumY[x] += w * (ay + fx * by);
        sumW[x] += w;
    }
}

// A position in pixels as the sampler's fixed point, rounded to 1/256 of a
// pixel first: the few float ulps a warp that should keep a pixel in place
// leaves then vanish, and such a warp copies exactly. Positions are held
// near the picture so far-flung averages cannot overflow.
inline Fixed samplePosition(float v, int size)
{
    const float held = std::clamp(v, -2.0f, float(size + 1));
    return Fixed(std::lrint(held * 256.0f)) << (kFraction - 8);
}

// One warp's pairs and the picture it reads, with the row buffers of one band.
class RowWarper
{
public:
    RowWarper(const QImage &picture, const std::vector<Pair> &pairs, int width)
        : m_sampler(picture), m_pairs(pairs), m_w(picture.width()), m_h(picture.height()),
          m_sums(size_t(width) * 3), m_width(width)
    {
    }

    void row(int y, QRgb *out)
    {
        float *sumX = m_sums.data(), *sumY = sumX + m_width, *sumW = sumY + m_width;
        if (m_pairs.empty()) {
            for (int x = 0; x < m_width; ++x)
                out[x] = m_sampler.clamped(Fixed(x) << kFraction, Fixed(y) << kFraction);
            return;
        }
        std::fill(m_sums.begin(), m_sums.end(), 0.0f);
        for (const Pair &g : m_pairs)
            accumulate(g, float(y), m_width, sumX, sumY, sumW);
        for (int x = 0; x < m_width; ++x) {
            const float inverse = 1.0f / sumW[x];
            out[x] = m_sampler.clamped(samplePosition(sumX[x] * inverse, m_w),
                                       samplePosition(sumY[x] * inverse, m_h)) |
                     0xff000000u;
        }
    }

private:
    Sampler m_sampler;
    const std::vector<Pair> &m_pairs;
    int m_w, m_h;
    std::vector<float> m_sums;
    int m_width;
};

bool stopped(const MorphRun &run)
{
    return run.stop && run.stop->load(std::memory_order_relaxed);
}

// Runs rowsOf(first, last) over the rows of `out` in bands on the run's pool,
// a block of rows at a time while the run is not stopped.
template <typename F> bool forEachRowBlock(const QImage &out, const MorphRun &run, qint64 cost, F rowsOf)
{
    forEachBand(
        out.height(), cost,
        [&](int first, int last) {
            for (int top = first; top < last && !stopped(run); top += kRowsPerBlock)
                rowsOf(top, std::min(last, top + kRowsPerBlock));
        },
        run.pool);
    return !stopped(run);
}

QSize outputSize(const QImage &picture, QSize size)
{
    return size.isEmpty() ? picture.size() : size;
}

// Channel by channel: (a * weight + b * (100 - weight)) / 100, rounded.
inline QRgb mixPercent(QRgb a, QRgb b, int weight)
{
    const int rest = 100 - weight;
    const auto mix = [&](int ca, int cb) { return (ca * weight + cb * rest + 50) / 100; };
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

} // namespace

bool isMorphPicture(const QImage &image)
{
    return !image.isNull() && image.format() == QImage::Format_RGB32;
}

QImage toMorphPicture(const QImage &image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

int morphSourcePercent(int i, int n)
{
    return n > 0 ? ((n - i) * 200 + n) / (2 * n) : 100;
}

QImage warpTowards(const QImage &picture, const MorphLines &from, const MorphLines &to, double t, QSize size,
                   const MorphRun &run)
{
    if (!isMorphPicture(picture))
        return {};
    QImage out = blankLike(picture, outputSize(picture, size), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const std::vector<Pair> pairs = pairsFor(from, to, t);
    const auto rowOf = writableRows(out);
    const int width = out.width();
    const qint64 cost = qint64(width) * out.height() * qint64(pairs.size() + 1);
    const bool done = forEachRowBlock(out, run, cost, [&](int first, int last) {
        RowWarper warper(picture, pairs, width);
        for (int y = first; y < last; ++y)
            warper.row(y, reinterpret_cast<QRgb *>(rowOf(y)));
    });
    return done ? out : QImage();
}

QImage warpTowardsNaive(const QImage &picture, const MorphLines &from, const MorphLines &to, double t,
                        QSize size)
{
    if (!isMorphPicture(picture))
        return {};
    const QSize outSize = outputSize(picture, size);
    QImage out(outSize, QImage::Format_RGB32);
    const int w = picture.width(), h = picture.height();
    const qsizetype n = std::min(from.size(), to.size());
    const auto read = [&](int x, int y) {
        return reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x];
    };
    for (int y = 0; y < outSize.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < outSize.width(); ++x) {
            const QPointF pixel(x, y);
            QPointF sum(0, 0);
            double weights = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const QLineF target = between(from[i], to[i], t), source = from[i];
                const double len = target.length(), sourceLen = source.length();
                if (!(len >= kShortest) || !(sourceLen >= kShortest))
                    continue;
                const QPointF d = target.p2() - target.p1(), sd = source.p2() - source.p1();
                const QPointF rel = pixel - target.p1();
                const double u = QPointF::dotProduct(rel, d) / (len * len);
                const double v = QPointF::dotProduct(rel, QPointF(-d.y(), d.x())) / len;
                const QPointF mapped = source.p1() + u * sd + v * QPointF(-sd.y(), sd.x()) / sourceLen;
                const double dist = u < 0   ? QLineF(pixel, target.p1()).length()
                                    : u > 1 ? QLineF(pixel, target.p2()).length()
                                            : std::fabs(v);
                const double weight = std::pow(std::pow(len, 0.5) / (kA + dist), 2.0);
                sum += weight * mapped;
                weights += weight;
            }
            const QPointF at = weights > 0 ? sum / weights : pixel;
            const double sx = std::clamp(at.x(), 0.0, double(w - 1)),
                         sy = std::clamp(at.y(), 0.0, double(h - 1));
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const double fx = sx - x0, fy = sy - y0;
            const auto channel = [&](int (*c)(QRgb)) {
                const double top = c(read(x0, y0)) * (1 - fx) + c(read(x1, y0)) * fx;
                const double bottom = c(read(x0, y1)) * (1 - fx) + c(read(x1, y1)) * fx;
                return int(std::lround(top * (1 - fy) + bottom * fy));
            };
            line[x] = qRgb(channel(qRed), channel(qGreen), channel(qBlue));
        }
    }
    return out;
}

QList<QImage> morphSequence(const QImage &source, const MorphLines &sourceLines, const QImage &target,
                            const MorphLines &targetLines, int steps, const MorphRun &run)
{
    if (sourceLines.isEmpty() || sourceLines.size() != targetLines.size() || !isMorphPicture(source) ||
        !isMorphPicture(target) || steps < 0)
        return {};
    QList<QImage> frames{source};
    const int width = source.width();
    for (int i = 0; i < steps; ++i) {
        const double t = double(i) / steps;
        const std::vector<Pair> fromSource = pairsFor(sourceLines, targetLines, t);
        const std::vector<Pair> fromTarget = pairsFor(targetLines, sourceLines, 1 - t);
        const int weight = morphSourcePercent(i, steps);
        QImage frame = blankLike(source, source.size(), QImage::Format_RGB32);
        if (frame.isNull())
            return {};
        const auto rowOf = writableRows(frame);
        const qint64 cost = qint64(width) * source.height() * qint64(sourceLines.size() + 1) * 2;
        // Both warps of a row, then their mix: the rows stay in the cache
        // and no whole warped picture is ever stored.
        const bool done = forEachRowBlock(frame, run, cost, [&](int first, int last) {
            RowWarper fromA(source, fromSource, width), fromB(target, fromTarget, width);
            const auto count = static_cast<size_t>(width);
            std::vector<QRgb> a(count), b(count);
            for (int y = first; y < last; ++y) {
                fromA.row(y, a.data());
                fromB.row(y, b.data());
                auto *line = reinterpret_cast<QRgb *>(rowOf(y));
                for (int x = 0; x < width; ++x)
                    line[x] = mixPercent(a[size_t(x)], b[size_t(x)], weight);
            }
        });
        if (!done)
            return {};
        frames << frame;
        if (run.frameDone)
            run.frameDone(i + 1, steps);
    }
    frames << target;
    return frames;
}

} // namespace lumora::imaging
