/*
 * Paints the still slides and the rotation frames of a show from the colours and widths that
 * lookOf() picks out of its settings. composeSlide() works from the back to the front: border,
 * gradient, picture, frame. rotationFrame() uses one plain background and a perspective matrix
 * instead. Both size the picture with fittedRect() and outline it with framePen().
 */
#include "SlideLook.h"

#include "core/ColorScheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora::slideshow {

SlideLook lookOf(const ShowSettings &s)
{
    // The values meet SlideLook's fields by position. Six of them are plain ints, so a changed
    // order would still compile and mix up colours and widths.
    return {s.FrameColor,  s.BackFromColor, s.BackToColor, s.BorderColor,
            s.BorderWidth, s.FrameWidth,    s.OmitFrame};
}

QRect fittedRect(const QSize &picture, const QRect &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    // Half of the spare room goes on each side: a 400x300 picture in an 800x800 area at the origin
    // becomes 800x600 at y = (800 - 600) / 2 = 100.
    return {area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
            fitted.width(), fitted.height()};
}

namespace {

// A pen of the show's frame: at least one pixel wide, as a width of 0 draws.
QPen framePen(const SlideLook &look)
{
    QPen pen(toQColor(look.frameColor), std::max(1, look.frameWidth));
    // Mitred joins keep the corners of a wide outline pointed, where Qt's default bevel would cut
    // them off.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

QImage composeSlide(const QImage &picture, const QSize &size, const SlideLook &look)
{
    QImage out(size, QImage::Format_RGB32);
    if (size.isEmpty())
        return out;
    out.fill(toQColor(look.borderColor));
    QPainter p(&out);
    // At most half the shorter side, so the view inside cannot turn inside out: a 100x60 slide
    // with a border of 50 gets 30.
    const int border = std::clamp(look.borderWidth, 0, std::min(size.width(), size.height()) / 2);
    const QRect view = out.rect().adjusted(border, border, -border, -border);
    QLinearGradient background(view.topLeft(), view.bottomLeft());
    background.setColorAt(0, toQColor(look.backFromColor));
    background.setColorAt(1, toQColor(look.backToColor));
    p.fillRect(view, background);
    if (picture.isNull())
        return out;
    const QRect placed = fittedRect(picture.size(), view);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(placed, picture);
    if (!look.omitFrame) {
        // Along the picture's edge, inside it.
        const QPen pen = framePen(look);
        // A pen is centred on its path, so a pen 3 wide is drawn 1.5 further in to stay on the
        // picture.
        const double half = pen.widthF() / 2;
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(placed).adjusted(half, half, -half, -half));
    }
    return out;
}

QImage rotationFrame(const QImage &picture, const QSize &size, int frame, int projection,
                     const SlideLook &look)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(toQColor(look.backFromColor));
    if (picture.isNull() || projection <= 0)
        return out;
    const QRect box = fittedRect(picture.size(), QRect(0, 0, projection, projection));
    // The remainder wraps the count: frame 18 is 90 degrees, and frame 72 is frame 0 again.
    const double angle = (frame % RotationFrames) * 5.0 * std::numbers::pi / 180.0;
    // A turn about the upright axis seen from a viewpoint `distance` away:
    // the projective row of the matrix makes the near edge larger.
    const double distance = 2.0 * projection;
    // A point x from the axis is divided by 1 - x * sin / distance. As x is at most projection /
    // 2, that divisor stays between 0.75 and 1.25 and cannot reach zero.
    const QTransform turn(std::cos(angle), 0, -std::sin(angle) / distance, 0, 1, 0, 0, 0, 1);
    // The factors apply from left to right: scale to the box, centre it on the origin so that the
    // axis runs through its middle, turn, then move to the slide's centre.
    const QTransform place = QTransform::fromScale(double(box.width()) / picture.width(),
                                                   double(box.height()) / picture.height()) *
                             QTransform::fromTranslate(-box.width() / 2.0, -box.height() / 2.0) * turn *
                             QTransform::fromTranslate(size.width() / 2.0, size.height() / 2.0);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(place);
    p.drawImage(0, 0, picture);
    p.resetTransform();
    // The corners are mapped here and drawn without the transform, so the perspective does not
    // distort the pen's width.
    const QPolygonF corners = place.map(QPolygonF(QRectF(picture.rect())));
    p.setPen(framePen(look));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(corners);
    return out;
}

} // namespace lumora::slideshow
