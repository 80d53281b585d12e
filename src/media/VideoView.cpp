#include "VideoView.h"

#include <QPainter>
#include <QVideoSink>

VideoView::VideoView(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
{
    setObjectName(QStringLiteral("VideoView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        m_frame = frame;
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
    return m_frame.isValid() ? m_frame.toImage() : QImage();
}

void VideoView::clear()
{
    m_frame = QVideoFrame();
    update();
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_frame.isValid())
        return;
    const QImage image = m_frame.toImage();
    if (image.isNull())
        return;
    QSize shown = image.size();
    if (m_fitted || shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}
