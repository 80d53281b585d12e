#pragma once
// The shapes a user places on a picture (arrow, star, heart, speech bubble,
// rounded rectangle, polygons...): each one is drawn from its code at a size,
// with a fill, a border and optional raised or inset bands inside and
// outside its outline.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <span>

namespace lumora::imaging {

struct ShapeKind
{
    int code;         // kept in the settings (ShapeCode); never renumbered
    const char *name; // the list entry
};

// In list order: the list index is what the shape dialog keeps (ShapeIndex).
std::span<const ShapeKind> shapeKinds();
// The shape of `code`, or null.
const ShapeKind *shapeByCode(int code);

enum class Band
{
    None,
    Raised,
    Inset
};

struct ShapeStyle
{
    int code = 8012;
    QSize size{30, 30}; // width x height in picture pixels
    QColor fill = Qt::white;
    QColor border = Qt::black;
    QColor inner = Qt::black; // colour of the inner band
    QColor outer = Qt::black; // colour of the outer band
    Band innerBand = Band::None;
    Band outerBand = Band::None;
};

// Draws the shape centred on `at` (picture pixels), anti-aliased, and opaque
// in the alpha channel where it covers the picture. The rectangle changed,
// clipped to the picture; empty when nothing was drawn (unknown code, empty
// size, a point outside the picture that the shape does not reach).
QRect drawShape(QImage &picture, QPoint at, const ShapeStyle &style);

} // namespace lumora::imaging
