/*
 * Builds the output picture of a transition from whole pixels of the old and new pictures, with no
 * mixing at the edges. A Region gathers boxes and polygon edges first, and its draw then scans
 * every row, taking one picture inside the gathered area and the other outside it. Named shapes
 * reach a Region as unit outlines that are scaled, turned and handed on as polygons. Moving pieces
 * go through the scaled rectangle copy instead, and all the pixel work is split into bands of
 * rows.
 */
#include "TransitionKit.h"

#include "PixelLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lumora::imaging::transitions::detail {
namespace {

using lumora::imaging::detail::writableRows;

const QRgb *row(const QImage &image, int y)
{
    // The const accessor reads without detaching the image's shared data; the cast relies on
    // 32-bit pixels.
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

// The pixel columns whose centres lie at or right of x: geometry may reach
// far outside the picture, so it is clamped before it becomes an int.
int pixelEdge(double x, int w)
{
    // An edge at 2.5 gives 2 and one at 2.6 gives 3. Used for both ends of a span, it makes the
    // span half-open, so spans that share an edge neither overlap nor leave a gap.
    return int(std::ceil(std::clamp(x, -1.0, double(w) + 1.0) - 0.5));
}

// The limit keeps the result, and sums of it with picture lengths, well within an int.
int rounded(double v)
{
    return int(std::lround(std::clamp(v, -1e7, 1e7)));
}

// The first point is not repeated at the end: users of the list join the last point to the first.
std::vector<QPointF> ring(int count, const std::function<QPointF(double)> &at)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.push_back(at(2 * std::numbers::pi * i / count));
    return points;
}

// Tips at radius 1 alternate with notches at innerRadius, the first tip pointing up. The jitter
// factors go round by point, not by tip, and the counter relies on ring calling in index order.
std::vector<QPointF> star(int tips, double innerRadius, std::span<const double> jitter = {})
{
    return ring(2 * tips, [&, i = 0](double a) mutable {
        double r = (i % 2) ? innerRadius : 1.0;
        if (!jitter.empty())
            r *= jitter[size_t(i) % jitter.size()];
        ++i;
        return QPointF(r * std::sin(a), -r * std::cos(a));
    });
}

// Distance from the origin to the nearest point of the segment. From (-1, -1) to (1, -1), k is 2 /
// 4 = 0.5, the point is (0, -1) and the distance 1. A segment of no length is measured at a.
double distanceToSegment(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double k = len2 > 0 ? std::clamp(-QPointF::dotProduct(a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF p = a + k * d;
    return std::hypot(p.x(), p.y());
}

// Stores with the outline the distance from the origin to its nearest edge: 1 for the square,
// about 0.71 for the diamond.
Outline withInner(std::vector<QPointF> points)
{
    double inner = 1e9;
    for (size_t i = 0; i < points.size(); ++i)
        inner = std::min(inner, distanceToSegment(points[i], points[(i + 1) % points.size()]));
    return {std::move(points), inner};
}

std::vector<QPointF> plus(double halfWidth)
{
    const double a = halfWidth;
    return {{-a, -1}, {a, -1}, {a, -a}, {1, -a}, {1, a},   {a, a},
            {a, 1},   {-a, 1}, {-a, a}, {-1, a}, {-1, -a}, {-a, -a}};
}

// Turns about the origin; with y pointing down, a positive angle is clockwise on screen.
std::vector<QPointF> turned(std::vector<QPointF> points, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (QPointF &p : points)
        p = {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
    return points;
}

// The order is fixed: outline() uses the Shape value as the index here. Coordinates are about the
// origin with y down, reaching roughly 1 from it, slightly more for the jittered star.
std::array<Outline, 11> makeOutlines()
{
    constexpr double pi = std::numbers::pi;
    static constexpr std::array<double, 5> burst = {1.0, 1.0, 0.8, 1.1, 0.9};
    // Centred below the curve's own origin, away from the dip at the top.
    std::vector<QPointF> heart = ring(96, [](double a) {
        const double s = std::sin(a);
        return QPointF(
            16 * s * s * s / 17,
            -(13 * std::cos(a) - 5 * std::cos(2 * a) - 2 * std::cos(3 * a) - std::cos(4 * a)) / 17 - 0.2);
    });
    return {
        withInner({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}),
        withInner(ring(3, [](double a) { return QPointF(std::sin(a), -std::cos(a)); })),
        withInner(ring(96, [](double a) { return QPointF(std::cos(a), std::sin(a)); })),
        withInner({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}),
        withInner(std::move(heart)),
        withInner(star(5, 0.382)),
        withInner(star(6, 0.577)),
        withInner(star(12, 0.5, burst)),
        withInner(
            {{-0.2, -0.95}, {0.5, -0.95}, {0.1, -0.15}, {0.5, -0.15}, {-0.3, 1.05}, {0, 0.15}, {-0.5, 0.15}}),
        withInner(plus(0.3)),
        withInner(turned(plus(0.25), pi / 4))};
}

} // namespace

// The value depends on seed and index alone, so it is the same whichever band asks for it and in
// whatever order.
double unitRandom(quint32 seed, quint32 index)
{
    quint64 z = (quint64(seed) << 32 | index) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly, so the result is at least 0 and stays below 1.
    return double(z >> 11) / double(1ull << 53);
}

// f gets a first row and the row after the last, and should write only rows in that range.
void forRows(const QImage &out, const std::function<void(int, int)> &f)
{
    lumora::imaging::detail::forEachBand(out.height(), qint64(out.width()) * out.height(), f);
}

void copyPicture(QImage &out, const QImage &src)
{
    const auto rows = writableRows(out);
    const size_t bytes = size_t(out.width()) * 4;
    forRows(out, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::memcpy(rows(y), src.constScanLine(y), bytes);
    });
}

// Scales by nearest pixel. The target may hang over the edge of the picture, but a source not
// wholly inside src draws nothing.
void place(QImage &out, const QImage &src, const QRect &source, const QRect &target)
{
    const QRect s = source & src.rect();
    const QRect clip = target & out.rect();
    if (s.isEmpty() || clip.isEmpty() || s != source)
        return;
    // Pixel centres of the target map to pixel centres of the source.
    const auto sample = [](int d, int from, int length, int to, int toLength) {
        // Enlarging 2 pixels to 4 gives offsets 0, 0, 1, 1. The quotient stays below length, so
        // the source is not overrun, and 64 bits hold the product. Positions count from the
        // unclipped target, so clipping does not shift the image.
        return from + int((qint64(d - to) * 2 + 1) * length / (2 * qint64(toLength)));
    };
    std::vector<int> xs(static_cast<size_t>(clip.width()));
    for (int x = clip.left(); x <= clip.right(); ++x)
        xs[size_t(x - clip.left())] = sample(x, s.left(), s.width(), target.left(), target.width());
    const bool sameWidth = s.width() == target.width();
    const auto rows = writableRows(out);
    forRows(out, [&](int first, int last) {
        for (int y = std::max(first, clip.top()); y < std::min(last, clip.bottom() + 1); ++y) {
            const QRgb *in = row(src, sample(y, s.top(), s.height(), target.top(), target.height()));
            auto *o = reinterpret_cast<QRgb *>(rows(y)) + clip.left();
            // With equal widths the columns in xs are consecutive, so one copy from the first
            // does.
            if (sameWidth) {
                std::memcpy(o, in + xs[0], xs.size() * 4);
                continue;
            }
            for (size_t i = 0; i < xs.size(); ++i)
                o[i] = in[xs[i]];
        }
    });
}

// The strip between distances a0 and a1 from the side, across the whole picture. For Right with
// width 100, 0 to 30 becomes columns 70 to 99. Both ends are rounded before the subtraction, so
// strips sharing a distance meet exactly.
QRect band(Side side, double a0, double a1, int w, int h)
{
    const int length = horizontal(side) ? w : h;
    int lo = rounded(a0), hi = rounded(a1);
    if (side == Right || side == Bottom)
        std::tie(lo, hi) = std::pair(length - hi, length - lo);
    return horizontal(side) ? QRect(lo, 0, hi - lo, h) : QRect(0, lo, w, hi - lo);
}

const Outline &outline(Shape shape)
{
    // Built on the first call, which the language makes safe across threads; the returned
    // reference stays valid.
    static const std::array<Outline, 11> outlines = makeOutlines();
    return outlines[size_t(shape)];
}

// Boxes are kept apart from the winding count, so a polygon hole does not cut into them. Empty or
// reversed ones are dropped.
void Region::addRect(double x0, double y0, double x1, double y1)
{
    if (x1 > x0 && y1 > y0)
        boxes_.push_back({x0, y0, x1, y1});
}

void Region::addPolygon(std::span<const QPointF> points, bool hole)
{
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF &a = points[i], &b = points[(i + 1) % points.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    // Every outline turns the same way and every hole the other way, so
    // overlapping shapes add up and a hole cancels what surrounds it.
    const int turn = (area < 0) != hole ? -1 : 1;
    for (size_t i = 0; i < points.size(); ++i) {
        QPointF a = points[i], b = points[(i + 1) % points.size()];
        // A level edge crosses no row and would divide by zero in the slope.
        if (a.y() == b.y())
            continue;
        // The direction must be read before the swap below, which puts the upper end first and
        // loses it.
        const int winding = a.y() < b.y() ? turn : -turn;
        if (a.y() > b.y())
            std::swap(a, b);
        edges_.push_back({a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y()), winding});
    }
}

// Scaling comes before turning, so sx and sy stretch along the shape's own axes. A mirroring scale
// is harmless, as addPolygon finds the direction from the area.
void Region::addShape(Shape shape, QPointF centre, double sx, double sy, double turn, bool hole)
{
    const Outline &o = outline(shape);
    const double c = std::cos(turn), s = std::sin(turn);
    std::vector<QPointF> points;
    points.reserve(o.points.size());
    for (const QPointF &p : o.points) {
        const double x = p.x() * sx, y = p.y() * sy;
        points.emplace_back(centre.x() + x * c - y * s, centre.y() + x * s + y * c);
    }
    addPolygon(points, hole);
}

// Writes every pixel of the output, so it needs no clearing first. Inverted swaps the two
// pictures, not the geometry.
void Region::draw(const Frame &frame, bool inverted) const
{
    const QImage &inside = inverted ? frame.from : frame.to;
    const QImage &outside = inverted ? frame.to : frame.from;
    const int w = frame.w();
    const auto rows = writableRows(frame.out);
    forRows(frame.out, [&](int first, int last) {
        std::vector<const Edge *> edges;
        std::vector<const Box *> boxes;
        std::vector<std::pair<double, int>> crossings;
        std::vector<std::pair<int, int>> spans;
        // Rows go in chunks, each looking only at the edges and boxes it meets.
        constexpr int kChunk = 16;
        for (int chunk = first; chunk < last; chunk += kChunk) {
            const int end = std::min(last, chunk + kChunk);
            // Centres of the chunk's first and last rows; the filters below use the same half-open
            // rule as the row tests, so no needed edge is left out.
            const double top = chunk + 0.5, bottom = end - 0.5;
            edges.clear();
            for (const Edge &e : edges_)
                if (e.y0 <= bottom && e.y1 > top)
                    edges.push_back(&e);
            boxes.clear();
            for (const Box &b : boxes_)
                if (b.y0 <= bottom && b.y1 > top)
                    boxes.push_back(&b);
            for (int y = chunk; y < end; ++y) {
                const double yc = y + 0.5;
                crossings.clear();
                for (const Edge *e : edges)
                    if (yc >= e->y0 && yc < e->y1)
                        crossings.emplace_back(e->x0 + (yc - e->y0) * e->slope, e->winding);
                std::sort(crossings.begin(), crossings.end());
                spans.clear();
                int winding = 0;
                double start = 0;
                // A span runs while the winding is not 0. A shape from 10 to 50 with a hole from
                // 20 to 30 counts 0, -1, 0, -1, 0 and gives 10 to 20 and 30 to 50; overlapping
                // shapes reach -2 and stay one span.
                for (const auto &[x, step] : crossings) {
                    const int before = winding;
                    winding += step;
                    if (before == 0 && winding != 0)
                        start = x;
                    else if (before != 0 && winding == 0)
                        spans.emplace_back(pixelEdge(start, w), pixelEdge(x, w));
                }
                for (const Box *b : boxes)
                    if (yc >= b->y0 && yc < b->y1)
                        spans.emplace_back(pixelEdge(b->x0, w), pixelEdge(b->x1, w));
                std::sort(spans.begin(), spans.end());
                auto *o = reinterpret_cast<QRgb *>(rows(y));
                const QRgb *in = row(inside, y), *out = row(outside, y);
                int x = 0;
                for (auto [a, b] : spans) {
                    // x is the first column not yet written. After a span 10 to 40, one of 30 to
                    // 60 shrinks to 40 to 60, and one of 20 to 30 shrinks to nothing and leaves x
                    // at 40.
                    a = std::clamp(a, x, w);
                    b = std::clamp(b, a, w);
                    std::memcpy(o + x, out + x, size_t(a - x) * 4);
                    std::memcpy(o + a, in + a, size_t(b - a) * 4);
                    x = b;
                }
                // The rest of the row, or all of it when there are no spans.
                std::memcpy(o + x, out + x, size_t(w - x) * 4);
            }
        }
    });
}

} // namespace lumora::imaging::transitions::detail
