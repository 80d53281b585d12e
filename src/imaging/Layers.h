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

// The layer at `index` drawn into the one below it (index - 1), which grows
// to hold both; the list is one shorter. Out-of-range indexes change nothing.
QList<Layer> mergeDown(const QList<Layer> &layers, int index);

} // namespace lumora::imaging
