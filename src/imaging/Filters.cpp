#include "Filters.h"

#include "PixelLoops.h"

namespace lumora::imaging {
using namespace detail;

QImage medianFilter(const QImage &image, const MedianParams &)
{
    return workingCopy(image);
}

QImage sharpen(const QImage &image, const SharpenParams &)
{
    return workingCopy(image);
}

QImage removeNoise(const QImage &image, const DenoiseParams &)
{
    return workingCopy(image);
}

QImage unsharpMask(const QImage &image, const UnsharpParams &)
{
    return workingCopy(image);
}

QImage gaussianBlur(const QImage &image, const BlurParams &)
{
    return workingCopy(image);
}

QImage motionBlur(const QImage &image, const MotionBlurParams &)
{
    return workingCopy(image);
}

QImage addSoftShadow(const QImage &image, const SoftShadowParams &)
{
    return workingCopy(image);
}

QImage addInnerShadow(const QImage &image, const InnerShadowParams &)
{
    return workingCopy(image);
}

} // namespace lumora::imaging
