#pragma once
// What the animation writers (AnimationFiles.h) do to every frame first.
// Internal to lumora_codecs.
#include <QImage>

namespace lumora::codecs {

// The frame as opaque 32-bit colour at `size`, scaled smoothly when it differs.
inline QImage animationFrame(const QImage &frame, QSize size)
{
    QImage out = frame.convertToFormat(QImage::Format_RGB32);
    if (out.size() != size)
        out = out.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

} // namespace lumora::codecs
