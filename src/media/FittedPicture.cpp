/*
 * Shows one picture scaled into the widget and can blend from the old picture to a new one. A
 * transition works on two view-sized images, the old view and the new, which a timer tick mixes
 * into a third by elapsed time. The running timer is itself the mark of a transition: painting
 * uses the mixed frame while it runs and otherwise fits the stored picture afresh.
 */
#include "FittedPicture.h"

#include "codecs/CodecRegistry.h"
#include "imaging/Transitions.h"

#include <QPainter>
#include <QTimer>

FittedPicture::FittedPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    m_frames = new QTimer(this);
    m_frames->setInterval(40);
    connect(m_frames, &QTimer::timeout, this, &FittedPicture::nextFrame);
}

bool FittedPicture::load(const QString &path)
{
    lumora::codecs::DecodeResult result = lumora::codecs::decodeFile(path);
    if (result.image.isNull())
        return false;
    // Ends a transition still running, whose next tick would otherwise go on showing the earlier
    // picture.
    m_frames->stop();
    m_image = std::move(result.image);
    m_file = path;
    update();
    return true;
}

bool FittedPicture::loadWithTransition(const QString &path, int type, int durationMs)
{
    // Taken before load() stops the timer and replaces m_image; in mid-transition it is the mixed
    // frame, so the new run starts from that.
    const QImage before = m_frames->isActive() ? m_frame : frameOf(m_image);
    if (!load(path))
        return false;
    if (size().isEmpty() || durationMs <= 0)
        return true;
    m_from = before;
    m_to = frameOf(m_image);
    // The repaint load() asked for can come before the first tick; it must still find the old
    // view.
    m_frame = m_from;
    m_type = type;
    m_duration = durationMs;
    m_clock.start();
    m_frames->start();
    return true;
}

bool FittedPicture::inTransition() const
{
    return m_frames->isActive();
}

void FittedPicture::nextFrame()
{
    if (m_to.size() != size()) {
        // Resized meanwhile: the picture is simply shown.
        m_frames->stop();
        update();
        return;
    }
    // With a duration of 1000, 400 ms gives 0.4 and a late tick at 1030 gives 1.0.
    const double t = std::min(1.0, double(m_clock.elapsed()) / m_duration);
    lumora::imaging::transitions::byType(m_type).render(m_frame, m_from, m_to, t);
    if (t >= 1.0) {
        m_frames->stop();
        m_from = m_to = m_frame = QImage();
    }
    update();
}

QImage FittedPicture::frameOf(const QImage &image) const
{
    // Starts uninitialised; the background fill in drawFitted() covers it.
    QImage frame(size(), QImage::Format_RGB32);
    QPainter painter(&frame);
    drawFitted(painter, image);
    return frame;
}

void FittedPicture::drawFitted(QPainter &painter, const QImage &image) const
{
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (image.isNull())
        return;
    // A 4000x3000 picture in an 800x800 view becomes 800x600, drawn 100 down.
    const QSize shown = image.size().scaled(size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                      image);
}

void FittedPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // After a resize the frame has the old size until the next tick, so the picture is fitted
    // directly.
    if (m_frames->isActive() && m_frame.size() == size())
        painter.drawImage(0, 0, m_frame);
    else
        drawFitted(painter, m_image);
}
