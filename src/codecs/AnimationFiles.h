#pragma once
// Frames written as one animation file: an AVI video (Motion JPEG through
// FFmpeg's libraries, which live in the codec module lumora-codec-avi and are
// loaded the first time a video is written) or an animated GIF (giflib: one
// palette of its own per frame, chosen by median cut and applied without
// dithering, so still parts of the picture do not shimmer from frame to
// frame; repeated for ever).
//
// Frames are shown at the size of the first; others are scaled to it. Both
// writers write a temporary beside the target and rename it into place only
// when the whole file is written, so a failure leaves no partial file (and
// an existing target as it was). Each returns the error text, empty on
// success; no frames at all is an error and writes nothing.
//
// Threads: reentrant, any thread.
#include <QImage>
#include <QList>
#include <QString>

namespace lumora::codecs {

// The pace of both: ten frames a second.
constexpr int kAnimationFramesPerSecond = 10;

QString writeAviVideo(const QList<QImage> &frames, const QString &path);
QString writeAnimatedGif(const QList<QImage> &frames, const QString &path);

} // namespace lumora::codecs
