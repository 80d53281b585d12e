#pragma once
// Where a child window of the main window's MDI area goes and how large it
// is. A new child is placed one step down and right of the previous one
// (cascaded) and sized to what its widget asks for (sizeHint), never larger
// than the room left in the area from its position; a picture window asks
// again once its picture is in.
//
// UI thread only.

class QMdiSubWindow;
class QWidget;

namespace ChildPlacement {

// Moves a child just added to the area to its cascade position.
void cascade(QMdiSubWindow *frame);
// Sizes the frame so that its widget gets its sizeHint, bounded by the area.
// A maximized or minimized frame is left alone.
void fitToContent(QMdiSubWindow *frame);
// The option "Show Picture Windows Maximized": a child window shown for the
// first time maximises its frame when it is on.
void maximizeIfAsked(QWidget *child);

} // namespace ChildPlacement
