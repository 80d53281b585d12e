#pragma once
// Operations that compute each pixel from its neighbourhood: median, blur,
// sharpening, noise removal, shadows. The picture keeps its size and alpha
// unless an operation says otherwise.
#include <QColor>
#include <QImage>

namespace lumora::imaging {

// Each channel the median of the width x height window around the pixel
// (edge pixels repeated outside the picture).
struct MedianParams
{
    int width = 5;
    int height = 5;
};
QImage medianFilter(const QImage &image, const MedianParams &params);

// Sharpened by `level` (-1000..1000; 0 unchanged, negative softens) against
// the `neighbourhood` (4 or 8) neighbours.
struct SharpenParams
{
    int level = 0;
    int neighbourhood = 4;
};
QImage sharpen(const QImage &image, const SharpenParams &params);

// Noise removed in `iterations` passes (0 unchanged).
// Each pass is a 3 x 3 median per channel; passes stop once one changes
// nothing, and at most 32 passes do work (more change next to nothing).
struct DenoiseParams
{
    int iterations = 0;
};
QImage removeNoise(const QImage &image, const DenoiseParams &params);

// Unsharp mask: the difference from a Gaussian blur of sigma `radius`
// (0 unchanged) added back `amount` percent strong where it exceeds
// `threshold` (0..1 of the full range).
struct UnsharpParams
{
    int amount = 1;
    int radius = 0;
    double threshold = 0;
};
QImage unsharpMask(const QImage &image, const UnsharpParams &params);

// Gaussian blur of sigma `radius` pixels (0 unchanged).
struct BlurParams
{
    double radius = 1.0;
};
QImage gaussianBlur(const QImage &image, const BlurParams &params);

// Motion blur: each pixel the average along a line of `radius` pixels at
// `angle` degrees (counter-clockwise from the x axis); `quality` is the
// number of samples per pixel of length, at least 1.
struct MotionBlurParams
{
    int angle = 0;
    int radius = 3;
    int quality = 7;
};
QImage motionBlur(const QImage &image, const MotionBlurParams &params);

// A blurred shadow of the picture's outline cast behind it, offset by
// offsetX, offsetY. With adaptSize the picture grows to hold the shadow (by
// the offset plus the blur's reach of three radii, on the shadow's side);
// the new area is transparent (white where the format has no alpha).
struct SoftShadowParams
{
    double radius = 5.0;
    int offsetX = 4;
    int offsetY = 4;
    bool adaptSize = true;
    QColor color = Qt::black;
    int intensity = 100; // percent
};
QImage addSoftShadow(const QImage &image, const SoftShadowParams &params);

// A blurred shadow cast inward from the picture's top-left edges, as if the
// picture were sunk into the page. Same size.
struct InnerShadowParams
{
    double radius = 5.0;
    int offsetX = 4;
    int offsetY = 4;
    QColor color = Qt::black;
};
QImage addInnerShadow(const QImage &image, const InnerShadowParams &params);

} // namespace lumora::imaging
