/*
 * Paints one stored frame over a vertical two-colour background; each setter just stores its
 * values and calls update(), and paintEvent later draws from whatever is stored by then.
 */
#include "SlideCanvas.h"

#include "SlideLook.h"

#include <QLinearGradient>
#include <QPainter>

SlideCanvas::SlideCanvas(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // Qt does not clear the widget before painting, so paintEvent has to cover it all: the
    // gradient fills it unless the frame has exactly its size.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SlideCanvas::setFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void SlideCanvas::setFitting(bool stretch, bool shrink)
{
    m_stretch = stretch;
    m_shrink = shrink;
    update();
}

void SlideCanvas::setBackground(const QColor &from, const QColor &to)
{
    m_from = from;
    m_to = to;
    update();
}

void SlideCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize size = m_frame.size();
    // A frame of the surface's own size (the player's) covers it whole.
    if (size != this->size()) {
        QLinearGradient background(rect().topLeft(), rect().bottomLeft());
        background.setColorAt(0, m_from);
        background.setColorAt(1, m_to);
        p.fillRect(rect(), background);
    }
    if (m_frame.isNull())
        return;
    // One side too long is enough: a 400x100 frame on a 300x300 surface counts as larger and is
    // shrunk to 300x75.
    const bool larger = size.width() > width() || size.height() > height();
    QRect placed = larger ? (m_shrink ? lumora::slideshow::fittedRect(size, rect()) : QRect(QPoint(), size))
                          : (m_stretch ? lumora::slideshow::fittedRect(size, rect()) : QRect(QPoint(), size));
    // A rectangle at the frame's own size may still sit at the origin, while fittedRect centres
    // what it returns.
    if (placed.size() == size)
        placed.moveCenter(rect().center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(placed, m_frame);
}
