#pragma once
// Every picture operation, listed once with its id and menu text. The picture
// window, its preview dialogs, undo snapshots and lumora-batch all reach the
// operations through this table, so each is written exactly once.
#include "Adjustments.h"
#include "ColorDepth.h"
#include "Distort.h"
#include "Filters.h"
#include "Geometry.h"
#include "Layers.h"
#include "Resample.h"
#include "Scramble.h"
#include "Selection.h"
#include "Tone.h"

#include <optional>
#include <span>
#include <variant>

namespace lumora::imaging {

using OperationParams =
    std::variant<ResampleParams, CanvasParams, CropParams, FlipParams, OrientParams, TurnParams, DepthParams,
                 MergeParams, PlainParams, ChannelScaleParams, EqualizeParams, FilterParams, FillParams,
                 ScrambleParams, ContrastParams, HslParams, SaturationParams, IntensityParams, GammaParams,
                 ColorizeParams, CastColorParams, TintParams, AutoEnhanceParams, RedEyeParams, MedianParams,
                 SharpenParams, DenoiseParams, UnsharpParams, BlurParams, MotionBlurParams, SoftShadowParams,
                 InnerShadowParams, RotateParams, RoundParams, LensParams, WaveParams, ReflectionParams>;

struct Operation
{
    // A short lower-case word; lumora-batch and scripts name operations by it.
    const char *id;
    const char *menuText;
    // The numbers lumora-batch takes after "id:", comma-separated names
    // ("W,H"); empty when it takes none.
    const char *arguments;
    // Null when params holds another operation's struct.
    QImage (*apply)(const QImage &image, const OperationParams &params);
    // The parameters from those numbers, or nothing when they do not fit
    // (count, whole numbers, range). Null for operations lumora-batch does
    // not offer (they need a password, layers or a dialog's colours).
    std::optional<OperationParams> (*parse)(std::span<const double> numbers);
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
