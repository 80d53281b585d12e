#pragma once
// Pictures drawn over the base picture (text, shapes, pasted or merged
// pictures) until they are merged into it.
#include <QImage>
#include <QList>

namespace lumora::imaging {

struct Layer
{
    QImage image;
    QPoint position; // top-left corner in base-picture pixels
    qreal opacity = 1.0;
    bool visible = true;
};

struct MergeParams
{
    QList<Layer> layers; // bottom first, drawn in this order
};

// The base with every visible layer drawn over it; keeps the base's size and
// becomes 32-bit with alpha only if the base had alpha.
QImage mergeLayers(const QImage &base, const MergeParams &params);

} // namespace lumora::imaging
