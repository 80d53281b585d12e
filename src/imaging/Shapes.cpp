/*
 * Holds a catalogue of shapes by numeric code and paints one of them into a picture. drawShape
 * checks the code and the visible area, makes sure the picture can be painted on, and asks
 * outlineIn for the outline, which is built in arbitrary coordinates and then stretched to the
 * box. The bands, fill and border are all derived from that single path, painted from the outside
 * in with the border last. The helpers keep no state, so adding a shape takes an entry in the
 * table and a case in unitOutline.
 */
#include "Shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace lumora::imaging {
namespace {

constexpr int kSmoothFrom = 8; // smallest side drawn anti-aliased

// The list starts with the shape a new window chooses (8012), so the list
// index and the code a window starts with agree.
constexpr std::array<ShapeKind, 25> kShapes{{
    {8012, "Rounded Rectangle"},
    {8001, "Rectangle"},
    {8002, "Ellipse"},
    {8003, "Triangle"},
    {8004, "Right Triangle"},
    {8005, "Diamond"},
    {8006, "Trapezoid"},
    {8007, "Parallelogram"},
    {8008, "Pentagon"},
    {8009, "Hexagon"},
    {8010, "Octagon"},
    {8011, "Star (5 Points)"},
    {8013, "Star (6 Points)"},
    {8014, "Heart"},
    {8015, "Arrow Right"},
    {8016, "Arrow Left"},
    {8017, "Arrow Up"},
    {8018, "Arrow Down"},
    {8019, "Arrow Left and Right"},
    {8020, "Arrow Up and Down"},
    {8021, "Cross"},
    {8022, "Lightning"},
    {8023, "Moon"},
    {8024, "Speech Bubble"},
    {8025, "Thought Cloud"},
}};

// Closing the subpath adds the edge from the last point back to the first, so callers list each
// corner once.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Corners on a unit circle, the first at startDegrees (0 = right, -90 = up);
// with innerRatio > 0, a star: every second corner on the inner circle.
QPainterPath regular(int corners, double startDegrees, double innerRatio = 0)
{
    // Angles run clockwise because y points down. A five-pointed star has n = 10 and a step of 36
    // degrees: even points lie on the outer circle, odd ones at innerRatio.
    const int n = innerRatio > 0 ? corners * 2 : corners;
    QPolygonF points;
    for (int i = 0; i < n; ++i) {
        const double a = (startDegrees + 360.0 * i / n) * std::numbers::pi / 180.0;
        const double r = innerRatio > 0 && i % 2 ? innerRatio : 1.0;
        points << QPointF(r * std::cos(a), r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

// Turns about the origin, clockwise for positive degrees, which moves a unit shape out of its
// square; that is fine because fitted works from the actual bounds.
QPainterPath turned(const QPainterPath &path, double degrees)
{
    return QTransform().rotate(degrees).map(path);
}

QPainterPath arrowRight()
{
    return polygon({{0, 0.3}, {0.6, 0.3}, {0.6, 0}, {1, 0.5}, {0.6, 1}, {0.6, 0.7}, {0, 0.7}});
}

QPainterPath arrowBothWays()
{
    return polygon({{0, 0.5},
                    {0.3, 0},
                    {0.3, 0.3},
                    {0.7, 0.3},
                    {0.7, 0},
                    {1, 0.5},
                    {0.7, 1},
                    {0.7, 0.7},
                    {0.3, 0.7},
                    {0.3, 1}});
}

QPainterPath heart()
{
    // Starts at the notch and runs down the left side to the tip at (0.5, 1), then back up the
    // right side. The lobes stop short of y = 0, where only control points lie, and fitted
    // stretches them to the top of the box.
    QPainterPath path(QPointF(0.5, 0.25));
    path.cubicTo(0.5, 0.0, 0.0, 0.0, 0.0, 0.3);
    path.cubicTo(0.0, 0.6, 0.4, 0.75, 0.5, 1.0);
    path.cubicTo(0.6, 0.75, 1.0, 0.6, 1.0, 0.3);
    path.cubicTo(1.0, 0.0, 0.5, 0.0, 0.5, 0.25);
    return path;
}

QPainterPath moon()
{
    QPainterPath disc, bite;
    disc.addEllipse(QRectF(0, 0, 1, 1));
    // The bite is the same circle moved right and slightly up, so what remains is a crescent on
    // the left.
    bite.addEllipse(QRectF(0.35, -0.1, 1, 1));
    return disc.subtracted(bite);
}

QPainterPath speechBubble()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, 1, 0.72), 0.15, 0.15);
    // The tail begins at y = 0.6, inside the body that ends at 0.72, so the union has one
    // continuous outline and no border is drawn across the joint.
    return body.united(polygon({{0.2, 0.6}, {0.12, 1}, {0.45, 0.6}}));
}

QPainterPath thoughtCloud()
{
    QPainterPath cloud;
    for (const QRectF &puff :
         {QRectF(0.0, 0.2, 0.4, 0.4), QRectF(0.2, 0.0, 0.4, 0.4), QRectF(0.5, 0.05, 0.45, 0.4),
          QRectF(0.6, 0.3, 0.4, 0.35), QRectF(0.3, 0.35, 0.45, 0.35), QRectF(0.05, 0.4, 0.35, 0.3)}) {
        QPainterPath p;
        p.addEllipse(puff);
        // Uniting the overlapping puffs removes their inner edges, which the border would
        // otherwise trace.
        cloud = cloud.united(p);
    }
    QPainterPath bubble;
    bubble.addEllipse(QRectF(0.12, 0.8, 0.14, 0.12));
    // The two small bubbles touch neither the cloud nor each other, so they remain separate closed
    // parts of the path.
    bubble.addEllipse(QRectF(0.04, 0.93, 0.08, 0.07));
    return cloud.united(bubble);
}

// The outline of a shape at any size and place (outlineIn fits it to its
// box); empty for an unknown code.
QPainterPath unitOutline(int code)
{
    switch (code) {
    case 8001:
        return polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    case 8002: {
        QPainterPath p;
        p.addEllipse(QRectF(0, 0, 1, 1));
        return p;
    }
    case 8003:
        return polygon({{0.5, 0}, {1, 1}, {0, 1}});
    case 8004:
        return polygon({{0, 0}, {1, 1}, {0, 1}});
    case 8005:
        return polygon({{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
    case 8006:
        return polygon({{0.2, 0}, {0.8, 0}, {1, 1}, {0, 1}});
    case 8007:
        return polygon({{0.25, 0}, {1, 0}, {0.75, 1}, {0, 1}});
    case 8008:
        return regular(5, -90);
    case 8009:
        return regular(6, 0);
    case 8010:
        // Starting half a step round gives the octagon flat sides at the top, bottom, left and
        // right.
        return regular(8, 22.5);
    case 8011:
        return regular(5, -90, 0.382);
    case 8013:
        return regular(6, -90, 0.5);
    case 8014:
        return heart();
    case 8015:
        return arrowRight();
    case 8016:
        return turned(arrowRight(), 180);
    case 8017:
        return turned(arrowRight(), -90);
    case 8018:
        return turned(arrowRight(), 90);
    case 8019:
        return arrowBothWays();
    case 8020:
        return turned(arrowBothWays(), 90);
    case 8021:
        return polygon({{1.0 / 3, 0},
                        {2.0 / 3, 0},
                        {2.0 / 3, 1.0 / 3},
                        {1, 1.0 / 3},
                        {1, 2.0 / 3},
                        {2.0 / 3, 2.0 / 3},
                        {2.0 / 3, 1},
                        {1.0 / 3, 1},
                        {1.0 / 3, 2.0 / 3},
                        {0, 2.0 / 3},
                        {0, 1.0 / 3},
                        {1.0 / 3, 1.0 / 3}});
    case 8022:
        return polygon(
            {{0.6, 0}, {0.18, 0.56}, {0.47, 0.56}, {0.32, 1}, {0.86, 0.38}, {0.56, 0.38}, {0.8, 0}});
    case 8023:
        return moon();
    case 8024:
        return speechBubble();
    case 8025:
        return thoughtCloud();
    // 8012 would end here too, but outlineIn builds the rounded rectangle itself and never asks
    // for it.
    default:
        return {};
    }
}

// The path stretched so that its bounds are `box`.
QPainterPath fitted(const QPainterPath &path, const QRectF &box)
{
    const QRectF from = path.boundingRect();
    // A flat or empty path cannot be stretched and would mean dividing by zero below.
    if (from.width() <= 0 || from.height() <= 0)
        return {};
    // The steps apply to points in reverse order: move to the origin, scale, then move to the box.
    // With bounds from -1 to 1 and a box at x = 10 of width 40, the point 1 becomes 2, then 40,
    // then 50.
    QTransform t;
    t.translate(box.x(), box.y());
    t.scale(box.width() / from.width(), box.height() / from.height());
    t.translate(-from.x(), -from.y());
    return t.map(path);
}

// The outline filling `box`. The rounded rectangle keeps round corners of
// one radius however long its sides are.
QPainterPath outlineIn(int code, const QRectF &box)
{
    if (code == 8012) {
        QPainterPath p;
        // Taken from the shorter side: a 100x50 box gets a radius of 10 at every corner.
        const double r = std::min(box.width(), box.height()) * 0.2;
        p.addRoundedRect(box, r, r);
        return p;
    }
    return fitted(unitOutline(code), box);
}

QColor mixed(const QColor &a, const QColor &b, double towardsB)
{
    // 0 gives a and 1 gives b: a channel of 100 mixed 0.6 towards white is 100 + 155 * 0.6 = 193.
    // Alpha is not carried over.
    const auto mix = [towardsB](int x, int y) { return int(std::lround(x + (y - x) * towardsB)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// A band lit from the top left: light there and dark at the bottom right
// when raised, the other way round when inset.
QBrush bandBrush(const QRectF &box, const QColor &colour, Band band)
{
    const QColor light = mixed(colour, Qt::white, 0.6), dark = mixed(colour, Qt::black, 0.5);
    // The gradient spans the whole box rather than the band, so the light falls the same way on
    // the inner and outer bands.
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, band == Band::Raised ? light : dark);
    g.setColorAt(1, band == Band::Raised ? dark : light);
    return g;
}

// The stroke covers halfWidth on both sides of the outline; drawShape keeps one side by
// subtracting or intersecting the shape. Round joins keep sharp tips from reaching further out
// than halfWidth.
QPainterPath ring(const QPainterPath &path, double halfWidth)
{
    QPainterPathStroker stroker;
    stroker.setWidth(2 * halfWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QColor opaque(QColor c)
{
    c.setAlpha(255);
    return c;
}

} // namespace

std::span<const ShapeKind> shapeKinds()
{
    return kShapes;
}

const ShapeKind *shapeByCode(int code)
{
    // The pointer refers to the static table, so it stays valid and must not be freed.
    const auto it = std::ranges::find(kShapes, code, &ShapeKind::code);
    return it == kShapes.end() ? nullptr : &*it;
}

QRect drawShape(QImage &picture, QPoint at, const ShapeStyle &style)
{
    const QSize size = style.size;
    // Centred on at, with halves rounded down: a width of 5 covers at.x - 2 to at.x + 2, a width
    // of 4 covers at.x - 2 to at.x + 1.
    const QRect box(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height());
    const QRect changed = box.intersected(picture.rect());
    if (!shapeByCode(style.code) || size.isEmpty() || changed.isEmpty())
        return {};
    // This can replace the caller's picture with a 32-bit one, so its format may differ
    // afterwards. The checks above come first, so a call they turn away leaves the picture as it
    // was.
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // Painting needs true colours.
        picture =
            picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    default:
        break;
    }

    // Everything (the outer band, the border's outer half) stays in the box.
    const double side = std::min(size.width(), size.height());
    const double pen = std::max(1.0, side / 40.0);
    const double band = std::max(1.0, side / 12.0);
    // With a shorter side of 120, pen is 3 and band 10, so the margin is 10 with an outer band and
    // 1.5 without. The cap of (side - 1) / 2 leaves the outline at least one pixel wide in tiny
    // shapes.
    const double margin =
        std::min(style.outerBand == Band::None ? pen / 2 : std::max(band, pen / 2), (side - 1) / 2);
    const QRectF boxF(box);
    const QPainterPath path = outlineIn(style.code, boxF.adjusted(margin, margin, -margin, -margin));
    if (path.isEmpty())
        return {};

    QPainter p(&picture);
    // A shape a few pixels across would be all soft edge: crisp pixels then.
    p.setRenderHint(QPainter::Antialiasing, side >= kSmoothFrom);
    // In tiny shapes the capped margin can be narrower than the band, and the clip cuts off what
    // would stick out.
    p.setClipRect(box);
    p.setPen(Qt::NoPen);
    if (style.outerBand != Band::None)
        p.fillPath(ring(path, band).subtracted(path), bandBrush(boxF, opaque(style.outer), style.outerBand));
    p.fillPath(path, opaque(style.fill));
    if (style.innerBand != Band::None)
        p.fillPath(ring(path, band).intersected(path), bandBrush(boxF, opaque(style.inner), style.innerBand));
    // Painted last and centred on the outline, so it covers the seam where the bands and the fill
    // meet.
    p.strokePath(path, QPen(opaque(style.border), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The whole box within the picture, not just the painted pixels.
    return changed;
}

} // namespace lumora::imaging
