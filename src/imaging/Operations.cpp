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

} // namespace lumora::imaging
