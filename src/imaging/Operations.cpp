#include "Operations.h"

#include <cstring>

namespace lumora::imaging {
namespace {

// Adapts a typed operation to the table's common signature.
template <typename Params, QImage (*Fn)(const QImage &, const Params &)>
QImage call(const QImage &image, const OperationParams &params)
{
    const Params *p = std::get_if<Params>(&params);
    return p ? Fn(image, *p) : QImage();
}

QImage flipHorizontal(const QImage &image, const FlipParams &)
{
    return flip(image, {true});
}
QImage flipVertical(const QImage &image, const FlipParams &)
{
    return flip(image, {false});
}

const Operation table[] = {
    {"resample", "Resample", call<ResampleParams, resample>},
    {"canvas", "Resize Canvas", call<CanvasParams, resizeCanvas>},
    {"crop", "Crop", call<CropParams, crop>},
    {"flip-horizontal", "Flip Horizontal", call<FlipParams, flipHorizontal>},
    {"flip-vertical", "Flip Vertical", call<FlipParams, flipVertical>},
    {"orient", "Turn Upright", call<OrientParams, orientUpright>},
    {"depth", "Colour Depth", call<DepthParams, convertDepth>},
    {"merge-layers", "Merge Layers", call<MergeParams, mergeLayers>},
    {"brightness", "Brightness", call<ChannelScaleParams, scaleChannels>},
    {"negative", "Invert Color", call<PlainParams, negative>},
    {"bw", "Gray Scale", call<PlainParams, toBlackAndWhite>},
    {"gray", "HalfTone", call<PlainParams, toGray>},
    {"hist-equalize", "Histogram Equalize", call<EqualizeParams, equalizeHistogram>},
    {"filter", "Filter", call<FilterParams, applyFilter>},
    {"sobel", "Sobel", call<PlainParams, sobelEdges>},
    {"fill", "Fill Area", call<FillParams, fill>},
    {"encrypt", "Encrypt Picture or Image", call<ScrambleParams, encryptPixels>},
    {"decrypt", "Decrypt Picture or Image", call<ScrambleParams, decryptPixels>},
};

} // namespace

std::span<const Operation> operations()
{
    return table;
}

const Operation *findOperation(const char *id)
{
    for (const Operation &op : table)
        if (std::strcmp(op.id, id) == 0)
            return &op;
    return nullptr;
}

QImage applyOperation(const char *id, const QImage &image, const OperationParams &params)
{
    const Operation *op = findOperation(id);
    return op ? op->apply(image, params) : QImage();
}

QImage applyOperationInside(const char *id, const QImage &image, const OperationParams &params,
                            const Selection &selection)
{
    if (!selection.isActive())
        return applyOperation(id, image, params);
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage out = image.convertToFormat(format);
    const QRect box = selection.boundingRect(out.size());
    if (box.isEmpty())
        return out;
    const QImage done = applyOperation(id, out.copy(box), params).convertToFormat(format);
    if (done.size() != box.size())
        return {};
    const QImage mask = selection.mask(out.size());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar *m = mask.constScanLine(y);
        const auto *from = reinterpret_cast<const QRgb *>(done.constScanLine(y - box.top()));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) {
            const int a = m[x];
            if (a == 0)
                continue;
            const QRgb n = from[x - box.left()];
            if (a == 255) {
                line[x] = n;
                continue;
            }
            const QRgb o = line[x];
            const auto mix = [a](int nv, int ov) { return (nv * a + ov * (255 - a) + 127) / 255; };
            line[x] = qRgba(mix(qRed(n), qRed(o)), mix(qGreen(n), qGreen(o)), mix(qBlue(n), qBlue(o)),
                            mix(qAlpha(n), qAlpha(o)));
        }
    }
    return out;
}

} // namespace lumora::imaging
