/*
 * Turns a selection into a painter path, from which both its bounding rectangle and its mask are
 * derived, so the two describe the same shape.
 */
#include "Selection.h"

#include <QPainter>
#include <QPainterPath>

namespace lumora::imaging {

QPainterPath Selection::path() const
{
    QPainterPath p;
    switch (kind) {
    case Kind::Rectangle:
        // A rectangle dragged up or to the left has negative sides; normalized makes them
        // positive.
        p.addRect(rect.normalized());
        break;
    case Kind::Ellipse:
        p.addEllipse(rect.normalized());
        break;
    case Kind::RoundedRectangle:
        p.addRoundedRect(rect.normalized(), cornerRadius, cornerRadius);
        break;
    case Kind::Polygon:
        p.addPolygon(polygon);
        p.closeSubpath();
        break;
    case Kind::None:
        break;
    }
    return p;
}

QRect Selection::boundingRect(QSize clip) const
{
    const QRect r = path().boundingRect().toAlignedRect();
    // The default clip is an invalid size, which means no clipping.
    return clip.isValid() ? r.intersected(QRect(QPoint(0, 0), clip)) : r;
}

QImage Selection::mask(QSize size) const
{
    QImage m(size, QImage::Format_Grayscale8);
    if (m.isNull())
        return m;
    m.fill(0);
    QPainter p(&m);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path(), Qt::white);
    return m;
}

} // namespace lumora::imaging
