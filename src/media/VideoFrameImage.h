#pragma once
// A decoded video frame as a picture, converted on the processor: the planes
// of the common YUV layouts (4:2:0 planar and semi-planar, 4:2:2 planar) go
// straight to RGB at the size asked for, the brightness filtered between
// neighbouring samples and the colour taken from the nearest, with the
// frame's own colour matrix and range. Qt's own conversion draws through the
// graphics stack, which on a machine without a GPU is a software renderer
// slower than a 1080p frame rate. Other layouts still go that way.
#include <QImage>
#include <QSize>

class QVideoFrame;

namespace lumora::media {

// The frame at `size` (its own size when empty), as Format_RGB32; null when
// the frame holds no picture.
QImage videoFrameImage(const QVideoFrame &frame, QSize size = {});

} // namespace lumora::media
