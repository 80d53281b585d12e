#include "ChildPlacement.h"

#include "core/Globals.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace ChildPlacement {
namespace {

// The area's inside, without scroll bars it may show.
QSize roomOf(const QMdiArea *area)
{
    return area->viewport()->size();
}

} // namespace

void cascade(QMdiSubWindow *frame)
{
    QMdiArea *area = frame->mdiArea();
    if (!area)
        return;
    // The step is the height of a title bar, so each caption stays readable;
    // after a few steps the cascade starts again at the top left.
    const int step = qMax(20, frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame));
    const QSize room = roomOf(area);
    const int others = int(area->subWindowList().size()) - 1;
    const int fit = qMax(1, qMin(room.width(), room.height()) / 3 / step);
    const int n = qMax(0, others) % fit;
    frame->move(n * step, n * step);
}

void fitToContent(QMdiSubWindow *frame)
{
    QMdiArea *area = frame->mdiArea();
    QWidget *content = frame->widget();
    if (!area || !content || frame->isMaximized() || frame->isMinimized())
        return;
    // The frame's own share (title bar and borders) as it stands now.
    const QSize chrome = frame->size() - content->size();
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint()) + chrome;
    const QSize room =
        (roomOf(area) - QSize(qMax(0, frame->x()), qMax(0, frame->y()))).expandedTo(QSize(160, 120));
    // Content cut in one direction gets a scroll bar there, which takes its
    // room from the other direction.
    QSize size = wanted;
    const int bar = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame);
    if (wanted.width() > room.width())
        size.rheight() += bar;
    if (wanted.height() > room.height())
        size.rwidth() += bar;
    frame->resize(size.boundedTo(room));
}

void maximizeIfAsked(QWidget *child)
{
    QWidget *frame = child->parentWidget();
    if (Globals().MaximizeWindows && frame && !frame->isMaximized())
        frame->showMaximized();
}

} // namespace ChildPlacement
