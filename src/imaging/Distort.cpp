#include "Distort.h"

#include "PixelLoops.h"

namespace lumora::imaging {
using namespace detail;

QImage rotateFree(const QImage &image, const RotateParams &)
{
    return workingCopy(image);
}

QImage roundCorners(const QImage &image, const RoundParams &)
{
    return workingCopy(image);
}

QImage lens(const QImage &image, const LensParams &)
{
    return workingCopy(image);
}

QImage wave(const QImage &image, const WaveParams &)
{
    return workingCopy(image);
}

QImage addReflection(const QImage &image, const ReflectionParams &)
{
    return workingCopy(image);
}

} // namespace lumora::imaging
