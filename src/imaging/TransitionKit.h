#pragma once
// What the transition families draw with: whole-picture copies and blends,
// placing a (scaled) part of a picture, and regions of the new picture given
// as rectangles and polygons that are filled row by row as spans. Every
// loop writes each output row from one band of rows, so frames are the same
// whatever the number of threads.
#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace lumora::imaging::transitions::detail {

struct Frame
{
    QImage &out;
    const QImage &from;
    const QImage &to;
    double t;     // strictly between 0 and 1: the ends are drawn by the table
    quint32 seed; // the type, so a run keeps its pattern
    int w() const { return out.width(); }
    int h() const { return out.height(); }
};

// A family draws frames for one of its variants (direction, shape, ...).
using Family = void (*)(const Frame &, int variant);

// The side a movement starts from (or a picture comes in from).
enum Side : int
{
    Left,
    Right,
    Top,
    Bottom
};

// A number in [0, 1) fixed by seed and index.
double unitRandom(quint32 seed, quint32 index);
// Runs f(y) for every row of out, in bands over the cores.
void forRows(const QImage &out, const std::function<void(int first, int last)> &f);

void copyPicture(QImage &out, const QImage &src);
// The part `source` of src drawn into `target` of out (nearest pixel, any
// scale), clipped to out.
void place(QImage &out, const QImage &src, const QRect &source, const QRect &target);
inline void place(QImage &out, const QImage &src, const QRect &target)
{
    place(out, src, src.rect(), target);
}
// The band of the picture between distances a0 and a1 from `side`, across
// its whole width (or height).
QRect band(Side side, double a0, double a1, int w, int h);
inline bool horizontal(Side side)
{
    return side == Left || side == Right;
}

// Outlines of unit size around the origin, for shapes placed by centre and
// scale; inner is the distance from the centre to the nearest edge, so a
// shape scaled by r / inner covers a disc of radius r.
struct Outline
{
    std::vector<QPointF> points;
    double inner;
};
enum class Shape
{
    Rectangle,
    Triangle,
    Circle,
    Diamond,
    Heart,
    Star5,
    Star6,
    Explosion,
    Lightning,
    Cross,
    Saltire
};
const Outline &outline(Shape shape);

// Where the new picture shows: the union of rectangles and polygons (a
// polygon added as a hole takes its area out of the polygons around it).
class Region
{
public:
    void addRect(double x0, double y0, double x1, double y1);
    void addPolygon(std::span<const QPointF> points, bool hole = false);
    // The outline scaled by sx, sy, turned by `turn` radians and put at centre.
    void addShape(Shape shape, QPointF centre, double sx, double sy, double turn = 0, bool hole = false);
    // The new picture inside the region, the old one outside (or the other
    // way round when inverted).
    void draw(const Frame &frame, bool inverted = false) const;

private:
    struct Edge
    {
        double y0, y1, x0, slope;
        int winding;
    };
    struct Box
    {
        double x0, y0, x1, y1;
    };
    std::vector<Edge> edges_;
    std::vector<Box> boxes_;
};

} // namespace lumora::imaging::transitions::detail
