#pragma once
// The picture view of the quick show under music: each picture fitted to
// the view, enlarged or shrunk, on the picture background. A new picture
// may come in through a numbered transition, drawn frame by frame on the
// clock so that the run takes its time however fast frames are drawn.
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QTimer;

class FittedPicture : public QWidget
{
    Q_OBJECT
public:
    explicit FittedPicture(QWidget *parent = nullptr);
    // False (the old picture stays) when the file cannot be read.
    bool load(const QString &path);
    // The same, the picture coming in over `durationMs` through transition
    // `type` (see imaging/Transitions.h).
    bool loadWithTransition(const QString &path, int type, int durationMs);
    QString file() const { return m_file; }
    bool inTransition() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The view as it shows `image`, background included.
    QImage frameOf(const QImage &image) const;
    void drawFitted(QPainter &painter, const QImage &image) const;
    void nextFrame();

    QImage m_image;
    QString m_file;
    // The transition running: its two ends, the frame drawn last, its clock.
    QImage m_from, m_to, m_frame;
    int m_type = 0;
    int m_duration = 0;
    QElapsedTimer m_clock;
    QTimer *m_frames = nullptr;
};
