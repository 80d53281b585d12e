#pragma once
// Every picture operation, listed once with its id and menu text. The picture
// window, its preview dialogs, undo snapshots and lumora-batch all reach the
// operations through this table, so each is written exactly once.
#include "Adjustments.h"
#include "ColorDepth.h"
#include "Geometry.h"
#include "Layers.h"
#include "Resample.h"
#include "Scramble.h"
#include "Selection.h"

#include <span>
#include <variant>

namespace lumora::imaging {

using OperationParams =
    std::variant<ResampleParams, CanvasParams, CropParams, FlipParams, OrientParams, DepthParams, MergeParams,
                 PlainParams, ChannelScaleParams, EqualizeParams, FilterParams, FillParams, ScrambleParams>;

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
// The same, limited to an area: the operation sees only the selection's
// bounding rectangle, and only pixels the selection's mask covers take the
// result (partly covered edge pixels a blend); every other pixel keeps its
// value. Without an active selection the whole picture. A null picture also
// for operations that change the size.
QImage applyOperationInside(const char *id, const QImage &image, const OperationParams &params,
                            const Selection &selection);

} // namespace lumora::imaging
