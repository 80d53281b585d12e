#pragma once
// Operations that move pixels without changing their colours.
#include <QColor>
#include <QImage>

namespace lumora::imaging {

struct CropParams
{
    QRect rect; // clipped to the picture
};
QImage crop(const QImage &image, const CropParams &params);

// The canvas becomes `size`; the picture stays at the top-left corner,
// unscaled, cut off or extended with `fill`.
struct CanvasParams
{
    QSize size;
    QColor fill = Qt::white;
};
QImage resizeCanvas(const QImage &image, const CanvasParams &params);

struct FlipParams
{
    bool horizontal = true; // mirror left-right; false mirrors top-bottom
};
QImage flip(const QImage &image, const FlipParams &params);

// EXIF orientation 1..8: the stored picture turned so that it shows upright.
struct OrientParams
{
    int orientation = 1;
};
QImage orientUpright(const QImage &image, const OrientParams &params);

// Turned clockwise by a whole quarter: 90, 180 or 270 degrees (any other
// value leaves the picture as it is).
struct TurnParams
{
    int degrees = 90;
};
QImage turn(const QImage &image, const TurnParams &params);

} // namespace lumora::imaging
