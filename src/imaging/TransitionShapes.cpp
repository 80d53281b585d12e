// Transitions that show the new picture through shapes: a grid of growing
// shapes, shapes at random places, one shape growing from or shrinking to
// the centre (or both at once), and a turning shape.
#include "TransitionFamilies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lumora::imaging::transitions::detail {
namespace {

QPointF centreOf(const Frame &f)
{
    return {f.w() / 2.0, f.h() / 2.0};
}

// The size a shape needs to cover the whole picture from its centre.
double coverAll(const Frame &f, Shape shape)
{
    return std::hypot(f.w(), f.h()) / 2 / outline(shape).inner;
}

} // namespace

void growingShapes(const Frame &f, int variant)
{
    const Shape shape = Shape(variant);
    const double cell = std::max(1.0, std::min(f.w(), f.h()) / 4.0);
    const int columns = std::max(1, int(f.w() / cell + 0.5)), rows = std::max(1, int(f.h() / cell + 0.5));
    const double cw = double(f.w()) / columns, ch = double(f.h()) / rows;
    // Grown to its cell's corners at the end.
    const double k = f.t * std::numbers::sqrt2 / outline(shape).inner;
    Region region;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            region.addShape(shape, {(x + 0.5) * cw, (y + 0.5) * ch}, k * cw / 2, k * ch / 2);
    region.draw(f);
}

void randomShapes(const Frame &f, int variant)
{
    const Shape shape = Shape(variant);
    constexpr int kCount = 40;
    const double full = 2 * coverAll(f, shape);
    Region region;
    for (quint32 i = 0; i < kCount; ++i) {
        const double start = 0.7 * unitRandom(f.seed, 4 * i);
        if (f.t <= start)
            continue;
        const double grow = (f.t - start) / (1 - start);
        const double r = grow * grow * full / 2;
        const QPointF at(unitRandom(f.seed, 4 * i + 1) * f.w(), unitRandom(f.seed, 4 * i + 2) * f.h());
        const double turn = shape == Shape::Heart ? 0 : 2 * std::numbers::pi * unitRandom(f.seed, 4 * i + 3);
        region.addShape(shape, at, r, r, turn);
    }
    region.draw(f);
}

void shapeFromCentre(const Frame &f, int variant)
{
    const Shape shape = Shape(variant);
    const double r = f.t * coverAll(f, shape);
    Region region;
    region.addShape(shape, centreOf(f), r, r);
    region.draw(f);
}

void shapeToCentre(const Frame &f, int variant)
{
    const Shape shape = Shape(variant);
    const double r = (1 - f.t) * coverAll(f, shape);
    Region region;
    region.addShape(shape, centreOf(f), r, r);
    region.draw(f, true);
}

// The shape grows from the centre while the new picture closes in around a
// shrinking shape; the two meet halfway.
void shapeInAndOut(const Frame &f, int variant)
{
    const Shape shape = Shape(variant);
    const double full = coverAll(f, shape);
    const double inner = f.t * full / 2, outer = (1 - f.t / 2) * full;
    const std::array<QPointF, 4> frame = {QPointF(0, 0), QPointF(f.w(), 0), QPointF(f.w(), f.h()),
                                          QPointF(0, f.h())};
    Region region;
    region.addPolygon(frame);
    region.addShape(shape, centreOf(f), outer, outer, 0, true);
    region.addShape(shape, centreOf(f), inner, inner);
    region.draw(f);
}

void turningShape(const Frame &f, int variant)
{
    const Shape shape = variant < 2 ? Shape::Rectangle : Shape::Star5;
    const double direction = (variant % 2) ? -1 : 1;
    const double turn =
        direction * f.t * (shape == Shape::Rectangle ? std::numbers::pi / 2 : 2 * std::numbers::pi / 5);
    const double r = f.t * coverAll(f, shape);
    Region region;
    region.addShape(shape, centreOf(f), r, r, turn);
    region.draw(f);
}

} // namespace lumora::imaging::transitions::detail
