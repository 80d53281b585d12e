#pragma once
// The panel shown for music and sound: a gradient of 64 bands from one
// colour to another over the upper half and a second pair (by default the
// same two, swapped) over the lower half, with a line of text in the middle.
#include <QColor>
#include <QWidget>

class ShaderPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ShaderPanel(QWidget *parent = nullptr);

    struct Colors
    {
        QColor from;
        QColor to;
        QColor mirrorFrom;
        QColor mirrorTo;
        QColor text;
    };
    void setColors(const Colors &colors);
    const Colors &colors() const { return m_colors; }
    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colors m_colors;
    QString m_text;
};

// The colours of the music panel's cycle at a step (0 to 8) of a scheme.
ShaderPanel::Colors colorCycleStep(int step);
constexpr int colorCycleSteps = 9;
