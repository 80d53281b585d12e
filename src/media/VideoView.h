#pragma once
// Draws the frames of a QVideoSink: at the video's own size, centred (and
// shrunk only when the view is smaller), or fitted to the view. A frame is
// turned into a picture only when it is painted, and straight at the size
// shown, so frames arriving faster than the screen repaints cost nothing.
#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

class VideoView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoView(QWidget *parent = nullptr);

    QVideoSink *videoSink() const { return m_sink; }
    bool fitted() const { return m_fitted; }
    void setFitted(bool fitted);
    // The frame shown now as a picture (null before the first frame).
    QImage currentImage() const;
    QSize frameSize() const { return m_frame.size(); }
    void clear();

signals:
    void frameArrived(const QVideoFrame &frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVideoSink *m_sink;
    QVideoFrame m_frame;
    QImage m_shown; // m_frame as painted last, at the size shown
    bool m_fitted = false;
};
