#include "Layers.h"

#include <QPainter>

namespace lumora::imaging {

QImage mergeLayers(const QImage &base, const MergeParams &params)
{
    QImage out = base.convertToFormat(base.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    if (out.isNull())
        return out;
    QPainter p(&out);
    for (const Layer &layer : params.layers) {
        if (!layer.visible || layer.image.isNull())
            continue;
        p.setOpacity(qBound(0.0, layer.opacity, 1.0));
        p.drawImage(layer.position, layer.image);
    }
    p.end();
    return base.hasAlphaChannel() ? out.convertToFormat(QImage::Format_ARGB32) : out;
}

} // namespace lumora::imaging
