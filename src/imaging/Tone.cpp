#include "Tone.h"

#include "PixelLoops.h"

namespace lumora::imaging {
using namespace detail;

QImage adjustContrast(const QImage &image, const ContrastParams &)
{
    return workingCopy(image);
}

QImage shiftHsl(const QImage &image, const HslParams &)
{
    return workingCopy(image);
}

QImage adjustSaturation(const QImage &image, const SaturationParams &)
{
    return workingCopy(image);
}

QImage addIntensity(const QImage &image, const IntensityParams &)
{
    return workingCopy(image);
}

QImage gammaCorrect(const QImage &image, const GammaParams &)
{
    return workingCopy(image);
}

QImage colorize(const QImage &image, const ColorizeParams &)
{
    return workingCopy(image);
}

QImage castColorRange(const QImage &image, const CastColorParams &)
{
    return workingCopy(image);
}

QImage adjustTint(const QImage &image, const TintParams &)
{
    return workingCopy(image);
}

QImage autoEnhance(const QImage &image, const AutoEnhanceParams &)
{
    return workingCopy(image);
}

QImage removeRedEyes(const QImage &image, const RedEyeParams &)
{
    return workingCopy(image);
}

} // namespace lumora::imaging
