/*
 * Composites layers with QPainter, either all onto the base picture or one into its lower
 * neighbour. Where alpha is needed the blending runs on premultiplied pixels, which QPainter
 * handles fastest, and the result goes back to plain ARGB32.
 */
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

QList<Layer> mergeDown(const QList<Layer> &layers, int index)
{
    if (index < 1 || index >= layers.size())
        return layers;
    const Layer &below = layers[index - 1], &above = layers[index];
    // Hidden layers count towards the box too. With 10 x 10 layers at (0, 0) and (-5, 3) it is 15
    // x 13 from (-5, 0), so they are drawn at (5, 0) and (0, 3).
    const QRect box =
        QRect(below.position, below.image.size()).united(QRect(above.position, above.image.size()));
    QImage merged(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (merged.isNull())
        return layers;
    merged.fill(Qt::transparent);
    QPainter p(&merged);
    // The lower layer keeps its own opacity by baking it into its pixels;
    // the merged layer is then fully opaque as a whole.
    for (const Layer *layer : {&below, &above}) {
        if (!layer->visible)
            continue;
        p.setOpacity(qBound(0.0, layer->opacity, 1.0));
        p.drawImage(layer->position - box.topLeft(), layer->image);
    }
    p.end();
    QList<Layer> out = layers;
    // Placed at the box corner, so the pixels keep their place on the base picture.
    out[index - 1] = Layer{merged.convertToFormat(QImage::Format_ARGB32), box.topLeft(), 1.0, true};
    out.removeAt(index);
    return out;
}

} // namespace lumora::imaging
