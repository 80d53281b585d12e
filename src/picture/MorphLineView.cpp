/*
 * Lets the user draw, select and drag guide lines over a picture. The base view's mouse signals
 * arrive in bitmap points; toPicture turns them into the picture pixels in which lines are stored,
 * and toView turns those into screen points for painting and hit testing. A press either starts
 * the rubber line or takes a grip, moves update whichever is active, and the release ends it.
 * m_selected holds indexes into m_lines, so whatever replaces the lines must also reset the
 * selection.
 */
#include "MorphLineView.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

const QColor kLineColour = Qt::yellow;
constexpr qreal kLineWidth = 2;
// How near the pointer must be, in screen pixels, to take a line or its end.
constexpr qreal kReach = 6;

// Projects p onto the line and clamps to its ends, so the distance beyond an end is measured to
// that end. For a line from (0, 0) to (10, 0) and p at (13, 4), u is 130 / 100, clamped to 1, and
// the distance to (10, 0) is 5. A line of zero length uses u = 0 and avoids the division.
qreal distanceToSegment(QPointF p, const QLineF &l)
{
    const QPointF d = l.p2() - l.p1();
    const qreal len2 = QPointF::dotProduct(d, d);
    const qreal u = len2 > 0 ? std::clamp(QPointF::dotProduct(p - l.p1(), d) / len2, 0.0, 1.0) : 0.0;
    return QLineF(p, l.p1() + u * d).length();
}

} // namespace

MorphLineView::MorphLineView(QWidget *parent) : PictureView(parent)
{
    setTool(Tool::None);
    // Clicking or tabbing to the view gives it the keyboard, without which keyPressEvent would not
    // see Delete.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &PictureView::mousePressed, this, &MorphLineView::pressed);
    connect(this, &PictureView::mouseMoved, this, &MorphLineView::moved);
    connect(this, &PictureView::mouseReleased, this, &MorphLineView::released);
}

// A mode change abandons a half-drawn line and lets go of a held one, but keeps the lines and the
// selection.
void MorphLineView::setMode(Mode mode)
{
    m_mode = mode;
    m_drawing = false;
    m_grip = Grip::None;
    viewport()->update();
}

void MorphLineView::setLines(const lumora::imaging::MorphLines &lines)
{
    m_lines = lines;
    // The old indexes may point past the end of the new list, and paintEvent uses them unchecked.
    m_selected.clear();
    m_grip = Grip::None;
    viewport()->update();
}

void MorphLineView::addLine(const QLineF &line)
{
    m_lines << line;
    m_selected.clear();
    viewport()->update();
}

// Drops indexes out of range and repeats, keeping the order: with three lines, {2, 5, 2, 0}
// becomes {2, 0}. The comparison includes order, so {0, 2} after {2, 0} counts as a change.
void MorphLineView::setSelectedLines(const QList<int> &indexes)
{
    QList<int> valid;
    for (int i : indexes)
        if (i >= 0 && i < m_lines.size() && !valid.contains(i))
            valid << i;
    // Returning without a signal also means that two views which pass their selections to each
    // other settle instead of calling back and forth.
    if (valid == m_selected)
        return;
    m_selected = valid;
    viewport()->update();
    emit linesSelected(m_selected);
}

QPointF MorphLineView::toPicture(QPointF bitmapPoint) const
{
    const QSize size = pictureSize();
    // A pixel's centre lies half a pixel into the bitmap, so bitmap point (0.5, 0.5) becomes
    // picture point (0, 0). In a picture 100 wide, x is then held to 0 to 99.
    const QPointF p = bitmapPoint - QPointF(0.5, 0.5);
    // qMax keeps the upper bound at 0 for an empty picture; std::clamp requires that it is not
    // below the lower bound.
    return {std::clamp(p.x(), 0.0, qMax(0.0, size.width() - 1.0)),
            std::clamp(p.y(), 0.0, qMax(0.0, size.height() - 1.0))};
}

QPointF MorphLineView::toView(QPointF picturePoint) const
{
    return bitmapToView(picturePoint + QPointF(0.5, 0.5));
}

// Distances are taken after toView, so the reach stays 6 screen pixels at any zoom. No line within
// reach gives index -1 and Grip::None.
std::pair<int, MorphLineView::Grip> MorphLineView::hit(QPointF viewPoint) const
{
    // Ends first, the selected line's before the others, so a short line's
    // end can still be taken.
    QList<int> order = m_selected;
    for (int i = 0; i < m_lines.size(); ++i)
        if (!order.contains(i))
            order << i;
    for (int i : order) {
        const QLineF l(toView(m_lines[i].p1()), toView(m_lines[i].p2()));
        if (QLineF(viewPoint, l.p1()).length() <= kReach)
            return {i, Grip::Start};
        if (QLineF(viewPoint, l.p2()).length() <= kReach)
            return {i, Grip::End};
    }
    for (int i : order)
        if (distanceToSegment(viewPoint, QLineF(toView(m_lines[i].p1()), toView(m_lines[i].p2()))) <= kReach)
            return {i, Grip::Whole};
    return {-1, Grip::None};
}

void MorphLineView::pressed(QPointF bitmapPoint, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !hasPicture())
        return;
    const QPointF at = toPicture(bitmapPoint);
    if (m_mode == Mode::Draw) {
        m_drawing = true;
        m_rubber = QLineF(at, at);
        viewport()->update();
        return;
    }
    // The hit test takes the unclamped point, so a press just outside the picture can still reach
    // a line on its border, while the drag itself starts from the clamped one.
    const auto [index, grip] = hit(bitmapToView(bitmapPoint));
    setSelectedLines(index < 0 ? QList<int>() : QList<int>{index});
    m_grip = grip;
    m_grabbedAt = at;
    if (index >= 0)
        m_grabbedLine = m_lines[index];
}

void MorphLineView::moved(QPointF bitmapPoint)
{
    const QPointF at = toPicture(bitmapPoint);
    if (m_drawing) {
        m_rubber.setP2(at);
        viewport()->update();
        return;
    }
    // addLine clears the selection without touching the grip, so a held grip alone doesn't prove
    // that first() below is valid.
    if (m_grip == Grip::None || m_selected.size() != 1)
        return;
    QLineF &line = m_lines[m_selected.first()];
    switch (m_grip) {
    case Grip::Start:
        line.setP1(at);
        break;
    case Grip::End:
        line.setP2(at);
        break;
    case Grip::Whole:
        // Moved from the line as it was when grabbed, not from its last position, so repeated
        // moves add up no error.
        line = m_grabbedLine.translated(at - m_grabbedAt);
        break;
    case Grip::None:
        break;
    }
    viewport()->update();
}

void MorphLineView::released(QPointF bitmapPoint, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // Ends a Select mode drag as well. The moved line is already in m_lines and no signal
    // announces it.
    m_grip = Grip::None;
    if (!m_drawing)
        return;
    m_drawing = false;
    m_rubber.setP2(toPicture(bitmapPoint));
    viewport()->update();
    // A click without a drag draws nothing.
    if (m_rubber.length() < 1)
        return;
    // Added before the signal, so a receiver that reads lines() finds the new line last.
    addLine(m_rubber);
    emit lineDrawn(m_rubber);
}

void MorphLineView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    PictureView::keyPressEvent(event);
}

void MorphLineView::paintEvent(QPaintEvent *event)
{
    // The base paints the picture first; the lines would otherwise be covered by it.
    PictureView::paintEvent(event);
    if (!hasPicture())
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(kLineColour, kLineWidth);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    for (const QLineF &l : m_lines)
        p.drawLine(toView(l.p1()), toView(l.p2()));
    if (m_drawing)
        p.drawLine(toView(m_rubber.p1()), toView(m_rubber.p2()));
    // The selected line's ends as grips.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kLineColour);
    // Each grip is a 6 by 6 square, shifted by 3 to centre it on the line's end. It is sized in
    // view pixels, so zooming doesn't change it.
    for (int i : m_selected)
        for (const QPointF end : {m_lines[i].p1(), m_lines[i].p2()})
            p.drawRect(QRectF(toView(end) - QPointF(3, 3), QSizeF(6, 6)));
}
