#pragma once
// A picture view with the morph's guide lines over it, 2 pixels wide in
// yellow. Lines are held in picture pixels (0, 0 the centre of the top-left
// pixel), as the morph and the line files take them.
//
// In Draw mode a drag over the picture puts a line from where it started to
// where it ended. In Select mode a click selects the line under the pointer
// (or none), and a drag moves the selected line's end under the pointer or,
// elsewhere on it, the whole line: that is how a pair's two lines are made
// to differ. The Delete key only asks (deleteRequested): the morph dialog
// removes the lines of both its views.
//
// Threads: UI thread only.
#include "imaging/Morph.h"
#include "views/PictureView.h"

class MorphLineView : public lumora::imaging::PictureView
{
    Q_OBJECT
public:
    enum class Mode
    {
        Draw,
        Select
    };

    explicit MorphLineView(QWidget *parent = nullptr);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    const lumora::imaging::MorphLines &lines() const { return m_lines; }
    // These clear the selection (without linesSelected).
    void setLines(const lumora::imaging::MorphLines &lines);
    void addLine(const QLineF &line);

    QList<int> selectedLines() const { return m_selected; }
    // Emits linesSelected when the selection changes.
    void setSelectedLines(const QList<int> &indexes);

signals:
    // A line the user finished drawing, already added here.
    void lineDrawn(const QLineF &line);
    void linesSelected(const QList<int> &indexes);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Grip
    {
        None,
        Start,
        End,
        Whole
    };

    void pressed(QPointF bitmapPoint, Qt::MouseButton button);
    void moved(QPointF bitmapPoint);
    void released(QPointF bitmapPoint, Qt::MouseButton button);
    // The picture pixel under a point of the view's bitmap, held inside the picture.
    QPointF toPicture(QPointF bitmapPoint) const;
    QPointF toView(QPointF picturePoint) const;
    // The line and its part under a point of the view, by distance on screen.
    std::pair<int, Grip> hit(QPointF viewPoint) const;

    lumora::imaging::MorphLines m_lines;
    QList<int> m_selected;
    Mode m_mode = Mode::Draw;
    bool m_drawing = false;
    QLineF m_rubber; // the line being drawn, in picture pixels
    Grip m_grip = Grip::None;
    QPointF m_grabbedAt; // picture point where a move started
    QLineF m_grabbedLine;
};
