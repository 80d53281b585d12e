#pragma once
// Every picture operation, listed once with its id and menu text. The picture
// window, its preview dialogs, undo snapshots and lumora-batch all reach the
// operations through this table, so each is written exactly once.
#include "ColorDepth.h"
#include "Geometry.h"
#include "Layers.h"
#include "Resample.h"
#include "Scramble.h"

#include <span>
#include <variant>

namespace lumora::imaging {

using OperationParams = std::variant<ResampleParams, CanvasParams, CropParams, FlipParams, OrientParams,
                                     DepthParams, MergeParams, ScrambleParams>;

struct Operation
{
    const char *id;
    const char *menuText;
    // Null when params holds another operation's struct.
    QImage (*apply)(const QImage &image, const OperationParams &params);
};

std::span<const Operation> operations();
const Operation *findOperation(const char *id);
// The operation with that id applied to image. A null picture when no entry
// has that id or params belong to another operation.
QImage applyOperation(const char *id, const QImage &image, const OperationParams &params);

} // namespace lumora::imaging
