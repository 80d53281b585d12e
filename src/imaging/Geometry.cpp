/*
 * Cuts, extends, mirrors and turns pictures by whole pixels, so nothing is resampled. Each
 * function leaves its input alone and returns the result; an empty crop or canvas gives a null
 * picture. Quarter turns go through the orientation switch, which holds the only rotations here.
 */
#include "Geometry.h"

#include <QPainter>
#include <QTransform>

namespace lumora::imaging {

QImage crop(const QImage &image, const CropParams &params)
{
    // Clipped first because QImage::copy would fill the area outside the picture rather than leave
    // it out.
    const QRect r = params.rect.intersected(image.rect());
    if (r.isEmpty())
        return {};
    return image.copy(r);
}

QImage resizeCanvas(const QImage &image, const CanvasParams &params)
{
    if (params.size.isEmpty())
        return {};
    // Indexed pictures cannot take an arbitrary fill colour.
    QImage::Format fmt = image.format();
    if (fmt == QImage::Format_Indexed8 || fmt == QImage::Format_Mono || fmt == QImage::Format_MonoLSB)
        fmt = QImage::Format_RGB32;
    QImage out(params.size, fmt);
    if (out.isNull())
        return out;
    out.fill(params.fill);
    QPainter p(&out);
    // Source mode replaces the fill instead of blending over it, so transparent pixels stay
    // transparent.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image);
    p.end();
    // A new QImage starts with a default resolution, so the picture's own is carried over.
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

QImage flip(const QImage &image, const FlipParams &params)
{
    return image.mirrored(params.horizontal, !params.horizontal);
}

QImage orientUpright(const QImage &image, const OrientParams &params)
{
    switch (params.orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5: // transpose
        // In a picture h pixels high, the turn takes (x, y) to (h - 1 - y, x) and the mirror takes
        // that to (y, x).
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // transverse
        return image.transformed(QTransform().rotate(270)).mirrored(true, false);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

QImage turn(const QImage &image, const TurnParams &params)
{
    switch (params.degrees) {
    case 90:
        return orientUpright(image, {6});
    case 180:
        return orientUpright(image, {3});
    case 270:
        return orientUpright(image, {8});
    default:
        return image;
    }
}

} // namespace lumora::imaging
