#pragma once
// The picture surface of the show player and of the editor's preview: it
// paints the frame it is handed, on the picture background, fitted to the
// surface (shrunk and enlarged) or at its own size, centred.

#include <QImage>
#include <QWidget>

class SlideCanvas : public QWidget
{
public:
    explicit SlideCanvas(const QString &name, QWidget *parent = nullptr);
    void setFrame(const QImage &frame);
    const QImage &frame() const { return m_frame; }
    // Both on: the frame fills the surface in its proportions.
    void setFitting(bool stretch, bool shrink);
    bool autoStretch() const { return m_stretch; }
    bool autoShrink() const { return m_shrink; }
    void setBackground(const QColor &from, const QColor &to);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_frame;
    QColor m_from = Qt::black;
    QColor m_to = Qt::black;
    bool m_stretch = true;
    bool m_shrink = true;
};
