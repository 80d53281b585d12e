/*
 * Keeps one table of picture operations and runs them by id. A caller gets an OperationParams from
 * an entry's parser or builds one itself, then hands it to applyOperation, which looks up the id
 * and calls the entry's function through an adapter that checks the struct type.
 * applyOperationInside takes the same path on a cut-out of the picture and blends the result back
 * through the selection's mask. Parsers refuse with an empty optional, the apply functions with a
 * null picture.
 */
#include "Operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumora::imaging {
namespace {

// Adapts a typed operation to the table's common signature.
template <typename Params, QImage (*Fn)(const QImage &, const Params &)>
QImage call(const QImage &image, const OperationParams &params)
{
    // get_if gives null when the variant holds another struct, so a mismatch ends as a null
    // picture and not as an exception.
    const Params *p = std::get_if<Params>(&params);
    return p ? Fn(image, *p) : QImage();
}

// The table entry fixes the direction, so the value of the FlipParams handed in is ignored; only
// its type is checked, by call.
QImage flipHorizontal(const QImage &image, const FlipParams &)
{
    return flip(image, {true});
}
QImage flipVertical(const QImage &image, const FlipParams &)
{
    return flip(image, {false});
}

// --- the numbers lumora-batch passes after "id:" ------------------------------

using Numbers = std::span<const double>;
using Parsed = std::optional<OperationParams>;

// Both ends count as inside. NaN and the infinities are refused, so the parsers' int casts only
// see bounded values.
bool within(double v, double low, double high)
{
    return std::isfinite(v) && v >= low && v <= high;
}

// Every number whole and within low..high.
bool wholeWithin(Numbers numbers, double low, double high)
{
    // -3.5 is refused because its floor is -4. An empty span passes, so each parser tests the
    // count itself, and does so first: first(), last() and subspan() need that many elements to be
    // there.
    return std::ranges::all_of(numbers, [&](double v) { return within(v, low, high) && v == std::floor(v); });
}

// For operations without numbers: an empty list gives a default P, and even one number is refused,
// not ignored.
template <typename P> Parsed none(Numbers numbers)
{
    return numbers.empty() ? Parsed(P{}) : std::nullopt;
}

Parsed parseResize(Numbers n)
{
    // No larger than the decoders would read: a typo must not ask for 16 GB.
    constexpr double kMaxPixels = 250'000'000;
    // The product is taken in doubles, where 65535 x 65535 does not overflow as it would in int.
    // 20000,12500 makes exactly 250,000,000 pixels and passes; 20000,12501 is refused.
    if (n.size() != 2 || !wholeWithin(n, 1, 65535) || n[0] * n[1] > kMaxPixels)
        return {};
    return ResampleParams{QSize(int(n[0]), int(n[1]))};
}

Parsed parseCrop(Numbers n)
{
    // The corner may be 0, but width and height start at 1. Whether the rectangle fits the picture
    // cannot be tested here, since a parser sees only the numbers.
    if (n.size() != 4 || !wholeWithin(n.first(2), 0, 65535) || !wholeWithin(n.last(2), 1, 65535))
        return {};
    return CropParams{QRect(int(n[0]), int(n[1]), int(n[2]), int(n[3]))};
}

Parsed parseTurn(Numbers n)
{
    // Only these three exact values pass; 0, 360 and -90 are refused.
    if (n.size() != 1 || (n[0] != 90 && n[0] != 180 && n[0] != 270))
        return {};
    return TurnParams{int(n[0])};
}

Parsed parseBrightness(Numbers n)
{
    if (n.size() != 1 || !within(n[0], 0, 100))
        return {};
    // One factor fills all three channels: 1.2 here gives the same struct as 1.2,1.2,1.2 for
    // white-balance, and both entries run scaleChannels.
    return ChannelScaleParams{n[0], n[0], n[0]};
}

Parsed parseWhiteBalance(Numbers n)
{
    if (n.size() != 3 || !std::ranges::all_of(n, [](double v) { return within(v, 0, 100); }))
        return {};
    return ChannelScaleParams{n[0], n[1], n[2]};
}

Parsed parseFilter(Numbers n)
{
    // The cast to FilterPreset checks nothing, so this range is the only bound on the preset
    // number.
    if (n.size() != 1 || !wholeWithin(n, 0, 8))
        return {};
    return FilterParams{FilterPreset(int(n[0]))};
}

Parsed parseFill(Numbers n)
{
    if (n.size() != 3 || !wholeWithin(n, 0, 255))
        return {};
    return FillParams{QColor(int(n[0]), int(n[1]), int(n[2]))};
}

Parsed parseContrast(Numbers n)
{
    if (n.size() != 1 || !wholeWithin(n, -100, 100))
        return {};
    return ContrastParams{int(n[0])};
}

Parsed parseHsl(Numbers n)
{
    // The hue is a signed angle with its own range; the other two numbers share one.
    if (n.size() != 3 || !wholeWithin(n.first(1), -360, 360) || !wholeWithin(n.last(2), -100, 100))
        return {};
    return HslParams{int(n[0]), int(n[1]), int(n[2])};
}

Parsed parseSaturation(Numbers n)
{
    if (n.size() != 1 || !wholeWithin(n, -100, 100))
        return {};
    return SaturationParams{int(n[0])};
}

Parsed parseIntensity(Numbers n)
{
    if (n.size() != 3 || !wholeWithin(n, -255, 255))
        return {};
    return IntensityParams{int(n[0]), int(n[1]), int(n[2])};
}

Parsed parseGamma(Numbers n)
{
    // Fractions are allowed, but 0 and negative values fall below the lower bound.
    if (n.size() != 1 || !within(n[0], 0.01, 100))
        return {};
    return GammaParams{n[0]};
}

Parsed parseColorize(Numbers n)
{
    // Three rules for three numbers: a whole hue that stops at 359, a whole saturation, and a last
    // value that may be a fraction such as 0.25.
    if (n.size() != 3 || !wholeWithin(n.first(1), 0, 359) || !wholeWithin(n.subspan(1, 1), 0, 100) ||
        !within(n[2], 0, 1))
        return {};
    return ColorizeParams{int(n[0]), int(n[1]), n[2]};
}

Parsed parseTint(Numbers n)
{
    if (n.size() != 1 || !wholeWithin(n, -255, 255))
        return {};
    return TintParams{int(n[0])};
}

Parsed parseMedian(Numbers n)
{
    if (n.size() != 2 || !wholeWithin(n, 1, 101))
        return {};
    return MedianParams{int(n[0]), int(n[1])};
}

Parsed parseSharpen(Numbers n)
{
    if (n.size() != 1 || !wholeWithin(n, -1000, 1000))
        return {};
    // The one number sets the first field; the second stays at 4 for every call that comes through
    // this parser.
    return SharpenParams{int(n[0]), 4};
}

Parsed parseDenoise(Numbers n)
{
    if (n.size() != 1 || !wholeWithin(n, 0, 1000))
        return {};
    return DenoiseParams{int(n[0])};
}

Parsed parseUnsharp(Numbers n)
{
    // The threshold is a fraction from 0 to 1, so it is tested with within; wholeWithin would let
    // only 0 and 1 through.
    if (n.size() != 3 || !wholeWithin(n.first(1), 0, 1000) || !wholeWithin(n.subspan(1, 1), 0, 50) ||
        !within(n[2], 0, 1))
        return {};
    return UnsharpParams{int(n[0]), int(n[1]), n[2]};
}

Parsed parseBlur(Numbers n)
{
    // Beyond a radius of 100 the blur is a flat colour anyway, and slow.
    if (n.size() != 1 || !within(n[0], 0, 100))
        return {};
    return BlurParams{n[0]};
}

Parsed parseMotionBlur(Numbers n)
{
    if (n.size() != 2 || !wholeWithin(n.first(1), -360, 360) || !wholeWithin(n.last(1), 1, 100))
        return {};
    // The third field is fixed at 7 and cannot be set through the numbers.
    return MotionBlurParams{int(n[0]), int(n[1]), 7};
}

Parsed parseRotate(Numbers n)
{
    // Takes fractions and negative angles, unlike turn, so 12.5 is valid here.
    if (n.size() != 1 || !within(n[0], -360, 360))
        return {};
    return RotateParams{n[0]};
}

Parsed parseRound(Numbers n)
{
    if (n.size() != 2 || !wholeWithin(n, 0, 65535))
        return {};
    return RoundParams{int(n[0]), int(n[1])};
}

Parsed parseLens(Numbers n)
{
    // The position may be negative, the size may not; only the refraction may be a fraction.
    if (n.size() != 5 || !wholeWithin(n.first(2), -65535, 65535) || !wholeWithin(n.subspan(2, 2), 0, 65535) ||
        !within(n[4], -100, 100))
        return {};
    return LensParams{int(n[0]), int(n[1]), int(n[2]), int(n[3]), n[4]};
}

Parsed parseWave(Numbers n)
{
    // The first two numbers are sizes and cannot be negative; the phase is signed.
    if (n.size() != 3 || !wholeWithin(n.first(2), 0, 10000) || !wholeWithin(n.last(1), -360, 360))
        return {};
    return WaveParams{int(n[0]), int(n[1]), int(n[2])};
}

Parsed parseReflection(Numbers n)
{
    if (n.size() != 3 || !wholeWithin(n.first(2), 0, 255) || !wholeWithin(n.last(1), 0, 100))
        return {};
    return ReflectionParams{int(n[0]), int(n[1]), int(n[2])};
}

// Each row gives id, menu text, argument names, function and parser. The parser must fill the same
// struct that call<> names, or apply returns a null picture for every input it accepts; that
// struct must also be in the OperationParams variant. Ids must be unique, since the search stops
// at the first match. Where the parser is nullptr, callers have to test for it before calling.
const Operation table[] = {
    // Geometry
    {"resize", "Resample", "W,H", call<ResampleParams, resample>, parseResize},
    {"canvas", "Resize Canvas", "", call<CanvasParams, resizeCanvas>, nullptr},
    {"crop", "Crop", "X,Y,W,H", call<CropParams, crop>, parseCrop},
    {"mirror", "Flip Horizontal", "", call<FlipParams, flipHorizontal>, none<FlipParams>},
    {"flip", "Flip Vertical", "", call<FlipParams, flipVertical>, none<FlipParams>},
    {"orient", "Turn Upright", "", call<OrientParams, orientUpright>, nullptr},
    {"turn", "Turn", "90|180|270", call<TurnParams, turn>, parseTurn},
    {"rotate", "Rotate Image", "DEGREES", call<RotateParams, rotateFree>, parseRotate},
    {"depth", "Colour Depth", "", call<DepthParams, convertDepth>, nullptr},
    {"merge-layers", "Merge Layers", "", call<MergeParams, mergeLayers>, nullptr},
    // Colours, pixel by pixel
    {"brightness", "Brightness", "FACTOR", call<ChannelScaleParams, scaleChannels>, parseBrightness},
    {"white-balance", "White Balance", "R,G,B", call<ChannelScaleParams, scaleChannels>, parseWhiteBalance},
    {"negative", "Invert Color", "", call<PlainParams, negative>, none<PlainParams>},
    {"bw", "Gray Scale", "", call<PlainParams, toBlackAndWhite>, none<PlainParams>},
    {"gray", "HalfTone", "", call<PlainParams, toGray>, none<PlainParams>},
    {"equalize", "Histogram Equalize", "", call<EqualizeParams, equalizeHistogram>, none<EqualizeParams>},
    {"contrast", "Contrast", "P", call<ContrastParams, adjustContrast>, parseContrast},
    {"hsl", "Hue", "H,S,L", call<HslParams, shiftHsl>, parseHsl},
    {"saturation", "Saturation", "P", call<SaturationParams, adjustSaturation>, parseSaturation},
    {"intensity", "Stretch Intensity", "R,G,B", call<IntensityParams, addIntensity>, parseIntensity},
    {"gamma", "Gamma Correct", "G", call<GammaParams, gammaCorrect>, parseGamma},
    {"colorize", "Colorize", "HUE,SATURATION,LUMINOSITY", call<ColorizeParams, colorize>, parseColorize},
    {"cast-color", "Cast Color", "", call<CastColorParams, castColorRange>, nullptr},
    {"tint", "Adjust Tint", "LEVEL", call<TintParams, adjustTint>, parseTint},
    {"auto-enhance", "Auto Enhance Image", "", call<AutoEnhanceParams, autoEnhance>, none<AutoEnhanceParams>},
    {"red-eye", "Remove Red Eye", "", call<RedEyeParams, removeRedEyes>, none<RedEyeParams>},
    {"fill", "Fill Area", "R,G,B", call<FillParams, fill>, parseFill},
    {"encrypt", "Encrypt Picture or Image", "", call<ScrambleParams, encryptPixels>, nullptr},
    {"decrypt", "Decrypt Picture or Image", "", call<ScrambleParams, decryptPixels>, nullptr},
    // Neighbourhoods
    {"filter", "Filter", "N", call<FilterParams, applyFilter>, parseFilter},
    {"sobel", "Sobel", "", call<PlainParams, sobelEdges>, none<PlainParams>},
    {"median", "Median", "W,H", call<MedianParams, medianFilter>, parseMedian},
    {"sharpen", "Sharpen", "LEVEL", call<SharpenParams, sharpen>, parseSharpen},
    {"denoise", "Remove Noise", "ITERATIONS", call<DenoiseParams, removeNoise>, parseDenoise},
    {"unsharp", "UnSharp Mask", "AMOUNT,RADIUS,THRESHOLD", call<UnsharpParams, unsharpMask>, parseUnsharp},
    {"blur", "Gaussian Blur", "RADIUS", call<BlurParams, gaussianBlur>, parseBlur},
    {"motion-blur", "Motion Blur", "ANGLE,RADIUS", call<MotionBlurParams, motionBlur>, parseMotionBlur},
    {"soft-shadow", "Add Soft Shadow", "", call<SoftShadowParams, addSoftShadow>, none<SoftShadowParams>},
    {"inner-shadow", "Add Inner Shadow", "", call<InnerShadowParams, addInnerShadow>,
     none<InnerShadowParams>},
    // Shape and distortion
    {"round", "Round Image", "W,H", call<RoundParams, roundCorners>, parseRound},
    {"lens", "Lens", "X,Y,W,H,REFRACTION", call<LensParams, lens>, parseLens},
    {"wave", "Wave", "AMPLITUDE,WAVELENGTH,PHASE", call<WaveParams, wave>, parseWave},
    {"reflection", "Reflection", "MIN,MAX,PERCENT", call<ReflectionParams, addReflection>, parseReflection},
};

} // namespace

// The span views a static table, so it and pointers to its entries stay valid while the program
// runs.
std::span<const Operation> operations()
{
    return table;
}

// Compares whole ids, case included, one entry after another; id must not be null. The result
// points into the table and is not the caller's to free.
const Operation *findOperation(const char *id)
{
    for (const Operation &op : table)
        if (std::strcmp(op.id, id) == 0)
            return &op;
    return nullptr;
}

// An unknown id and params of the wrong type both give a null picture; call findOperation first to
// tell them apart.
QImage applyOperation(const char *id, const QImage &image, const OperationParams &params)
{
    const Operation *op = findOperation(id);
    return op ? op->apply(image, params) : QImage();
}

QImage applyOperationInside(const char *id, const QImage &image, const OperationParams &params,
                            const Selection &selection)
{
    // On this path the result is returned as it comes, so operations that change the size work
    // here, and the picture's format is not forced to 32 bits.
    if (!selection.isActive())
        return applyOperation(id, image, params);
    // The blend below reads and writes whole QRgb values, so both pictures must be in one 32-bit
    // format, with straight alpha where there is any.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage out = image.convertToFormat(format);
    const QRect box = selection.boundingRect(out.size());
    // Nothing of the selection lies on the picture: it comes back unchanged, and neither the id
    // nor params is checked.
    if (box.isEmpty())
        return out;
    // The operation gets a copy of the box alone, so it cannot read pixels outside it. Its result
    // is brought back to the common format, whatever it returned.
    const QImage done = applyOperation(id, out.copy(box), params).convertToFormat(format);
    // Catches failure as well as a changed size: a null result is 0 x 0, while the box is not
    // empty here.
    if (done.size() != box.size())
        return {};
    // The mask is as large as the picture and is read at picture coordinates, while done starts at
    // the box's corner; hence the offsets by box.top() and box.left() for done alone.
    const QImage mask = selection.mask(out.size());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar *m = mask.constScanLine(y);
        const auto *from = reinterpret_cast<const QRgb *>(done.constScanLine(y - box.top()));
        // out may still share its pixels with image when no conversion was needed; scanLine
        // detaches it first, so the caller's picture is not written to.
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
            // Weights new and old by a out of 255, with 127 added to round to the nearest level.
            // For a = 128, new 200 and old 100: (25600 + 12700 + 127) / 255 = 150. The weights add
            // up to 255, so the result stays within 0 to 255.
            const auto mix = [a](int nv, int ov) { return (nv * a + ov * (255 - a) + 127) / 255; };
            line[x] = qRgba(mix(qRed(n), qRed(o)), mix(qGreen(n), qGreen(o)), mix(qBlue(n), qBlue(o)),
                            mix(qAlpha(n), qAlpha(o)));
        }
    }
    return out;
}

} // namespace lumora::imaging
