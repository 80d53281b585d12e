// Transitions that uncover the new picture in place behind a moving edge:
// straight, centred, corner, diagonal, curved, arrow, zigzag and bow-tie
// wipes, and the sweeps around a point.
#include "TransitionFamilies.h"

#include <array>
#include <cmath>
#include <numbers>

namespace lumora::imaging::transitions::detail {
namespace {

constexpr double kPi = std::numbers::pi;

// A point at distance a from `side` and b across.
QPointF along(Side side, double a, double b, int w, int h)
{
    switch (side) {
    case Left:
        return {a, b};
    case Right:
        return {w - a, b};
    case Top:
        return {b, a};
    case Bottom:
        return {b, h - a};
    }
    return {};
}

// The two points are opposite corners of the band. For Right and Bottom the distance is mirrored,
// so p can lie beyond q and the coordinates are sorted before the rectangle is added: Right with w
// 100, a0 0 and a1 30 gives x from 100 to 70, stored as 70 to 100.
void addBand(Region &region, Side side, double a0, double a1, int w, int h)
{
    const QPointF p = along(side, a0, 0, w, h), q = along(side, a1, horizontal(side) ? h : w, w, h);
    region.addRect(std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::max(p.x(), q.x()),
                   std::max(p.y(), q.y()));
}

// A corner's point for a position measured from the top left.
QPointF fromCorner(int corner, double x, double y, int w, int h)
{
    // Any other value counts as top left, where nothing is mirrored.
    const bool right = corner == TopRight || corner == BottomRight;
    const bool bottom = corner == BottomLeft || corner == BottomRight;
    return {right ? w - x : x, bottom ? h - y : y};
}

// x and y are the extent of the rectangle inwards from the corner, not a position in the picture.
void addCornerRect(Region &region, int corner, double x, double y, int w, int h)
{
    const QPointF p = fromCorner(corner, 0, 0, w, h), q = fromCorner(corner, x, y, w, h);
    region.addRect(std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::max(p.x(), q.x()),
                   std::max(p.y(), q.y()));
}

// A pie slice around `centre` from angle a0 through `span` (radians; the
// angle grows clockwise on the screen), reaching past every corner.
void addPie(Region &region, QPointF centre, double radius, double a0, double span)
{
    // Steps stay under two degrees, so the chords cut off next to nothing of the radius; a span of
    // 1 radian gives 28 + 1 = 29 steps. The span is negative for a counterclockwise slice, hence
    // the absolute value for the count alone.
    const int steps = std::max(2, int(std::abs(span) / (kPi / 90)) + 1);
    std::vector<QPointF> points{centre};
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + span * i / steps;
        points.emplace_back(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
    }
    region.addPolygon(points);
}

} // namespace

void wipe(const Frame &f, int side)
{
    Region region;
    addBand(region, Side(side), 0, f.t * (horizontal(Side(side)) ? f.w() : f.h()), f.w(), f.h());
    region.draw(f);
}

void centreBand(const Frame &f, int variant)
{
    // Inward variants let the rectangle stand for what is left of the old picture and draw the
    // region inverted. RowsIn at t = 0.25 on a height of 200 keeps rows 25 to 175 old and shows
    // the new picture above and below.
    const bool inward = variant == BoxIn || variant == RowsIn || variant == ColumnsIn;
    const bool rows = variant != ColumnsIn && variant != ColumnsOut;
    const bool columns = variant != RowsIn && variant != RowsOut;
    const double k = inward ? 1 - f.t : f.t;
    const double w = columns ? f.w() * k : f.w(), h = rows ? f.h() * k : f.h();
    Region region;
    region.addRect((f.w() - w) / 2, (f.h() - h) / 2, (f.w() + w) / 2, (f.h() + h) / 2);
    region.draw(f, inward);
}

void cornerWipe(const Frame &f, int corner)
{
    Region region;
    addCornerRect(region, corner, f.t * f.w(), f.t * f.h(), f.w(), f.h());
    region.draw(f);
}

void quartersWipe(const Frame &f, int)
{
    Region region;
    // Each rectangle grows to half the width and height, so the four meet at the centre as t
    // reaches 1.
    for (int corner : {TopLeft, TopRight, BottomLeft, BottomRight})
        addCornerRect(region, corner, f.t * f.w() / 2, f.t * f.h() / 2, f.w(), f.h());
    region.draw(f);
}

void diagonalWipe(const Frame &f, int corner)
{
    const int w = f.w(), h = f.h();
    // The legs grow to twice the picture's size because the slanted edge has to pass the opposite
    // corner: at t = 0.5 it joins the two neighbouring corners, at t = 1 it runs through the far
    // one.
    const std::array<QPointF, 3> points = {fromCorner(corner, 0, 0, w, h),
                                           fromCorner(corner, 2 * f.t * w, 0, w, h),
                                           fromCorner(corner, 0, 2 * f.t * h, w, h)};
    Region region;
    region.addPolygon(points);
    region.draw(f);
}

// From a side the edge bulges forward in the middle; from a corner it is a
// quarter circle around the corner.
void curvedWipe(const Frame &f, int sideOrCorner)
{
    const int w = f.w(), h = f.h();
    Region region;
    // This test relies on the corner values ranking above the four sides, with TopLeft the lowest
    // of them.
    if (sideOrCorner >= TopLeft) {
        const double r = f.t * std::hypot(w, h);
        region.addShape(Shape::Circle, fromCorner(sideOrCorner, 0, 0, w, h), r, r);
    } else {
        const Side side = Side(sideOrCorner);
        const double l = horizontal(side) ? w : h, across = horizontal(side) ? h : w;
        // The ends of the edge trail its middle by the bulge, so the front travels that much
        // further than the picture is long. With l = 400 it ends at 500 in the middle and 400 at
        // the ends.
        const double bulge = l / 4, front = f.t * (l + bulge);
        constexpr int kSteps = 48;
        std::vector<QPointF> points{along(side, -1, 0, w, h)};
        for (int i = 0; i <= kSteps; ++i) {
            // u runs from -1 to 1 across the picture, so the parabola below peaks at the middle.
            const double u = 2.0 * i / kSteps - 1;
            points.push_back(along(side, front - bulge * u * u, across * i / kSteps, w, h));
        }
        points.push_back(along(side, -1, across, w, h));
        region.addPolygon(points);
    }
    region.draw(f);
}

void arrowWipe(const Frame &f, int variant)
{
    const Side side = Side(variant);
    const int w = f.w(), h = f.h();
    const double l = horizontal(side) ? w : h, across = horizontal(side) ? h : w;
    // The shoulders follow the tip by the head's length, which is why the tip runs past the far
    // side: 600 by 300 from the left gives a head of 100, a tip ending at 700 and shoulders at
    // 600.
    const double head = std::min(l, across) / 3, front = f.t * (l + head);
    const std::array<QPointF, 5> points = {
        along(side, -1, 0, w, h), along(side, front - head, 0, w, h), along(side, front, across / 2, w, h),
        along(side, front - head, across, w, h), along(side, -1, across, w, h)};
    Region region;
    region.addPolygon(points);
    region.draw(f);
}

// A band along the horizon (or the vertical centre line) with toothed
// edges, opening out from it or closing in on it.
void zigzagWipe(const Frame &f, int variant)
{
    const bool vertical = variant == ZigzagFromVertical || variant == ZigzagToVertical;
    const bool inward = variant == ZigzagToHorizon || variant == ZigzagToVertical;
    const double length = vertical ? f.h() : f.w(), depth = vertical ? f.w() : f.h();
    const double tooth = depth / 12, mid = depth / 2;
    // The extra tooth lets the notches reach the picture's edge too. A depth of 240 has teeth of
    // 20 and opens to 140, which puts the tips at -20 and the notches at 0.
    const double open = (inward ? 1 - f.t : f.t) * (mid + tooth);
    constexpr int kTeeth = 12;
    // u runs along the band and v across it, so one outline serves both directions.
    const auto point = [&](double u, double v) { return vertical ? QPointF(v, u) : QPointF(u, v); };
    std::vector<QPointF> points;
    // While the opening is smaller than a tooth, the clamp to the middle keeps this edge from
    // crossing the other one.
    for (int i = 0; i <= 2 * kTeeth; ++i)
        points.push_back(point(length * i / (2 * kTeeth), std::min(mid, mid - open + (i % 2) * tooth)));
    // The second edge is walked backwards so that both join into one closed outline.
    for (int i = 2 * kTeeth; i >= 0; --i)
        points.push_back(point(length * i / (2 * kTeeth), std::max(mid, mid + open - (i % 2) * tooth)));
    Region region;
    region.addPolygon(points);
    region.draw(f, inward);
}

void bowTie(const Frame &f, int vertical)
{
    constexpr double kWaist = 0.4;
    const std::array<QPointF, 6> unit = {QPointF(-1, -1), QPointF(0, -kWaist), QPointF(1, -1),
                                         QPointF(1, 1),   QPointF(0, kWaist),  QPointF(-1, 1)};
    // Wide enough at its waist to cover the picture when done.
    const double sx = f.t * (vertical ? f.w() / 2.0 / kWaist : f.w() / 2.0);
    // The axis across the waist is stretched by 1 / 0.4: for a height of 200 the scale ends at
    // 250, and the waist then reaches 100 to either side of the centre.
    const double sy = f.t * (vertical ? f.h() / 2.0 : f.h() / 2.0 / kWaist);
    std::vector<QPointF> points;
    for (const QPointF &p : unit) {
        // Swapping the coordinates turns the bow tie upright, with its waist across the width.
        const QPointF q = vertical ? QPointF(p.y(), p.x()) : p;
        points.emplace_back(f.w() / 2.0 + q.x() * sx, f.h() / 2.0 + q.y() * sy);
    }
    Region region;
    region.addPolygon(points);
    region.draw(f);
}

void sweep(const Frame &f, int variant)
{
    const double reach = 2 * std::hypot(f.w(), f.h());
    // Odd variants turn counterclockwise, so the order of the enumerators matters here.
    const double turn = (variant % 2) ? -1 : 1;
    const QPointF centre(f.w() / 2.0, f.h() / 2.0);
    Region region;
    switch (variant) {
    case SweepCw:
    case SweepCcw:
        // With y growing downwards, -pi / 2 points straight up, where the sweep begins.
        addPie(region, centre, reach, -kPi / 2, turn * 2 * kPi * f.t);
        break;
    case CornerCw:
    case CornerCcw:
        // Seen from the top left corner the picture fills the angles 0 to pi / 2; clockwise starts
        // along the top edge, counterclockwise along the left one.
        addPie(region, {0, 0}, reach, turn > 0 ? 0 : kPi / 2, turn * kPi / 2 * f.t);
        break;
    default:
        constexpr int kRays = 12;
        // Each slice opens through a twelfth of the circle, 30 degrees, and so ends where its
        // neighbour began.
        for (int i = 0; i < kRays; ++i)
            addPie(region, centre, reach, 2 * kPi * i / kRays, turn * 2 * kPi / kRays * f.t);
    }
    region.draw(f);
}

} // namespace lumora::imaging::transitions::detail
