#pragma once
// The arithmetic behind the two size dialogs of the picture window (TReSize1
// and TNewImage1) and what the window does with their answers. No widgets
// here, so the rules are tested without a QApplication and the picture
// window, the dialogs and any batch use share one version of them.

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

namespace resizemath {

// value × numerator / denominator rounded to the nearest integer, halves to
// the even neighbour, as the resize dialog keeps the proportions. nullopt
// when numerator or denominator is not positive (no picture size known):
// the caller then leaves the other side alone.
std::optional<int> proportionalSide(int value, int numerator, int denominator);

// What OK of the resize dialog does to the whole picture. resample false:
// the canvas becomes `target`, the picture stays at the top-left unscaled,
// cut off or extended with opaque `background`. resample true: the picture
// is scaled to `target` without smoothing. A target without area, or a null
// picture, gives the picture unchanged.
QImage applyResize(const QImage &picture, QSize target, bool resample, const QColor &background);

// The picture scaled to `target` without smoothing (nearest pixel), as the
// resize of a selection stretches its copy; unchanged for a target without area.
QImage resampleTo(const QImage &picture, QSize target);

// The file the new-image dialog's first OK settles on for the typed name:
// a name without a folder goes to <appFolder>/Pictures/, a file name without
// an extension gets ".JPG". Empty when the (trimmed) name is empty.
QString newImagePath(const QString &name, const QString &appFolder);

// The file its second OK writes the capture to: the name as it stands when
// it has a folder, else <appFolder>/Pictures/<name>; <appFolder>/Temp/a.jpg
// when the name is empty.
QString captureFilePath(const QString &name, const QString &appFolder);

// The new image made from a screen capture: `captureLeft` pixels cut from
// the left and right, `captureTop` from the top and bottom, the rest scaled
// to `target` without smoothing. Margins that leave nothing are ignored (the
// whole capture is scaled); a target without area keeps the cropped size.
QImage areaCapture(const QImage &captured, int captureLeft, int captureTop, QSize target);

// What the new-image dialog chose for its capture: the margins areaCapture
// cuts off and the size it scales the rest to. The dialog hands it to the
// picture window that shows the capture.
struct CaptureArea
{
    int left = 0;
    int top = 0;
    QSize target;
};

inline QImage areaCapture(const QImage &captured, const CaptureArea &area)
{
    return areaCapture(captured, area.left, area.top, area.target);
}

} // namespace resizemath
