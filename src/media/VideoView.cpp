/*
 * Keeps the latest valid frame from the sink and paints it centred, with the converted picture
 * cached between repaints. A new frame or clear() empties that cache and schedules a repaint, and
 * paintEvent() fills it again.
 */
#include "VideoView.h"

#include "VideoFrameImage.h"

#include <QPainter>
#include <QRegion>
#include <QVideoSink>

VideoView::VideoView(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
{
    setObjectName(QStringLiteral("VideoView"));
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        m_frame = frame;
        // The cache is checked by size alone; without this reset a new frame of equal size would
        // show the old picture.
        m_shown = QImage();
        emit frameArrived(frame);
        update();
    });
}

void VideoView::setFitted(bool fitted)
{
    m_fitted = fitted;
    update();
}

QImage VideoView::currentImage() const
{
    // Converts anew at the frame's own size, since m_shown may be scaled.
    return lumora::media::videoFrameImage(m_frame);
}

void VideoView::clear()
{
    m_frame = QVideoFrame();
    m_shown = QImage();
    update();
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_frame.isValid() || m_frame.size().isEmpty()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    QSize shown = m_frame.size();
    // A 1920x1080 frame in a 960x600 view becomes 960x540, drawn 30 pixels down.
    if (m_fitted || shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    // Converted once per frame, at the size shown; a repaint without a new
    // frame draws the same picture again.
    if (m_shown.size() != shown)
        m_shown = lumora::media::videoFrameImage(m_frame, shown);
    for (const QRect &band : QRegion(rect()).subtracted(target))
        painter.fillRect(band, palette().color(QPalette::Window));
    painter.drawImage(target.topLeft(), m_shown);
}
