#pragma once
// An area selection as a shape in picture coordinates, with the mask and
// bounding rectangle the operations need. No widgets: the picture view
// draws it, the operations read its mask.
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

namespace lumora::imaging {

struct Selection
{
    enum class Kind
    {
        None,
        Rectangle,
        Ellipse,
        RoundedRectangle,
        Polygon
    };
    Kind kind = Kind::None;
    QRectF rect;       // rectangle, ellipse, rounded rectangle
    QPolygonF polygon; // polygon
    qreal cornerRadius = 12;

    bool isActive() const { return kind != Kind::None && !boundingRect().isEmpty(); }
    // The outline as a painter path in picture coordinates.
    QPainterPath path() const;
    // Whole pixels touched by the shape, clipped to a picture of `size`.
    QRect boundingRect(QSize clip = QSize()) const;
    // 8-bit mask of `size`: 255 inside, 0 outside, antialiased edges.
    QImage mask(QSize size) const;
};

} // namespace lumora::imaging
