#pragma once
// The player's arithmetic: its share of the screen, the pace of its
// pictures and what an effect shows a given time after it began. Pure
// functions, so the pace can be checked without a screen or a clock.

#include "SlideShowFile.h"

#include <QRect>
#include <QtGlobal>

namespace lumora::slideshow {

// ScreenPercent 0..3 gives 1.0, 0.75, 0.5, 0.25 (anything else the whole screen).
double screenFactor(int screenPercent);
// The player window on a screen of that size: the share of it, centred or
// at the top left.
QRect playerGeometry(const QSize &screen, int screenPercent, bool center);

// The first picture comes this long after the window opens.
constexpr int FirstTickMs = 1000;
// Milliseconds between pictures after the first: PictureSecs, plus
// TransitionSecs where a transition runs (modes 1 and 3).
int tickIntervalMs(const ShowSettings &settings);
// The transition table's type for a TransitionNo: its lowest byte + 1 (so
// 1000, none chosen, gives 233, which the table draws as its cross-fade).
int transitionType(int transitionNo);
// How long the rotation takes: its 72 frames at 25 a second, within the
// picture's own time.
int rotationMs(const ShowSettings &settings);

// What the screen shows `elapsedMs` after a picture's effect began.
struct EffectFrame
{
    enum Kind
    {
        Rotation,   // frame `rotationFrame` of the turn
        Transition, // the transition at progress `t`
        Still       // the slide itself: the effect is over
    };
    Kind kind = Still;
    int rotationFrame = 0;
    double t = 1;
};
EffectFrame effectAt(const ShowSettings &settings, qint64 elapsedMs);

} // namespace lumora::slideshow
