/*
 * Works out the player window's size, the time between pictures and the state of an effect from
 * its arguments alone. effectAt() puts the rotation first, the transition after it and then the
 * still slide.
 */
#include "ShowTiming.h"

#include "SlideLook.h"

#include <algorithm>
#include <cmath>

namespace lumora::slideshow {

double screenFactor(int screenPercent)
{
    switch (screenPercent) {
    case 1:
        return 0.75;
    case 2:
        return 0.5;
    case 3:
        return 0.25;
    default:
        return 1.0;
    }
}

// A 1920 by 1080 screen with screenPercent 2, centred, gives 960 by 540 at 480, 270.
QRect playerGeometry(const QSize &screen, int screenPercent, bool center)
{
    const double factor = screenFactor(screenPercent);
    const int width = static_cast<int>(std::lround(screen.width() * factor));
    const int height = static_cast<int>(std::lround(screen.height() * factor));
    if (!center)
        return {0, 0, width, height};
    return {static_cast<int>(std::lround((screen.width() - width) / 2.0)),
            static_cast<int>(std::lround((screen.height() - height) / 2.0)), width, height};
}

namespace {

bool runsTransition(int effectMode)
{
    return effectMode == 1 || effectMode == 3;
}
bool runsRotation(int effectMode)
{
    return effectMode == 2 || effectMode == 3;
}

} // namespace

int tickIntervalMs(const ShowSettings &s)
{
    // Mode 3 with 2 transition and 5 picture seconds gives 7000; mode 2 gives 5000.
    return ((runsTransition(s.EffectMode) ? s.TransitionSecs : 0) + s.PictureSecs) * 1000;
}

int transitionType(int transitionNo)
{
    return (transitionNo & 0xFF) + 1;
}

int rotationMs(const ShowSettings &s)
{
    // With 72 frames the cap is 2880 ms: 5 seconds give 2880, 2 seconds give 2000.
    return std::clamp(s.PictureSecs * 1000, 0, RotationFrames * 40);
}

EffectFrame effectAt(const ShowSettings &s, qint64 elapsedMs)
{
    EffectFrame frame;
    qint64 at = std::max<qint64>(0, elapsedMs);
    if (runsRotation(s.EffectMode)) {
        const int length = rotationMs(s);
        // A length of 0 fails this test, which keeps the division below from dividing by zero.
        if (at < length) {
            frame.kind = EffectFrame::Rotation;
            frame.rotationFrame = static_cast<int>(at * RotationFrames / length);
            return frame;
        }
        // After a 2880 ms rotation, 3880 ms leaves 1000 here, so a 2 second transition stands at t
        // = 0.5.
        at -= length;
    }
    const qint64 transition = qint64(s.TransitionSecs) * 1000;
    if (runsTransition(s.EffectMode) && at < transition) {
        frame.kind = EffectFrame::Transition;
        frame.t = double(at) / double(transition);
    }
    return frame;
}

} // namespace lumora::slideshow
