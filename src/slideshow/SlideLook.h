#pragma once
// How a show presents a picture: the window's border, the background
// running from one colour to another, the picture fitted and centred, and
// the frame along its edge. The player, the editor's preview and the video
// export draw every slide here, so all three look alike.

#include "SlideShowFile.h"

#include <QImage>
#include <QRect>

namespace lumora::slideshow {

// Frames of the rotation effect: a full turn in steps of 5 degrees.
constexpr int RotationFrames = 72;

struct SlideLook
{
    int frameColor = 255;
    int backFromColor = 32768;
    int backToColor = 8421504;
    int borderColor = 16777215;
    int borderWidth = 0;
    int frameWidth = 0;
    bool omitFrame = false;
};

SlideLook lookOf(const ShowSettings &settings);

// The largest rectangle of the picture's proportions inside `area`,
// centred (pictures are enlarged as well as shrunk).
QRect fittedRect(const QSize &picture, const QRect &area);

// The slide at `size` (Format_RGB32): the border, the background, the
// picture fitted inside the border and its frame. A null picture gives the
// empty slide.
QImage composeSlide(const QImage &picture, const QSize &size, const SlideLook &look);

// One frame of the rotation effect at `size`: the background colour, the
// picture turned about its upright axis by frame * 5 degrees in perspective,
// `projection` pixels across, its four corners joined by the frame colour.
QImage rotationFrame(const QImage &picture, const QSize &size, int frame, int projection,
                     const SlideLook &look);

} // namespace lumora::slideshow
