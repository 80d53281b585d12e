#pragma once
// Operations that move pixels by a smooth mapping (free rotation, lens,
// wave) or shape the picture's outline (round corners, reflection). Every
// resampling is bilinear or better, so edges stay smooth.
#include <QColor>
#include <QImage>

namespace lumora::imaging {

// Turned by `degrees` counter-clockwise, anti-aliased. The picture grows to
// hold the turned picture, the uncovered corners in `background`; with
// keepSize it keeps its size and is cut to it around the centre.
struct RotateParams
{
    double degrees = 0;
    QColor background = Qt::white;
    bool keepSize = false;
};
QImage rotateFree(const QImage &image, const RotateParams &params);

// Corners rounded with an ellipse of width x height; outside it `background`.
// 0, 0 keeps the corners square.
struct RoundParams
{
    int width = 0;
    int height = 0;
    QColor background = Qt::white;
};
QImage roundCorners(const QImage &image, const RoundParams &params);

// A magnifying (refraction > 1) or shrinking (< -1) lens over the ellipse
// centred at x, y of width x height; a refraction strictly between -1 and 1
// changes nothing.
struct LensParams
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double refraction = 0;
};
QImage lens(const QImage &image, const LensParams &params);

// Rows shifted sideways by a sine wave of `amplitude` pixels, `wavelength`
// pixels long, starting at `phase` degrees; pixels shifted in from outside
// are the edge pixels, or mirrored with `reflective`. Amplitude or
// wavelength 0 changes nothing.
struct WaveParams
{
    int amplitude = 0;
    int wavelength = 0;
    int phase = 0;
    bool reflective = false;
};
QImage wave(const QImage &image, const WaveParams &params);

// A mirrored copy of the picture's bottom `percentage` percent added below
// it, fading from maxAlpha (at the picture's edge) to minAlpha over
// `background`. With keepSize the reflection replaces the bottom part
// instead, so the size stays.
struct ReflectionParams
{
    int minAlpha = 125;
    int maxAlpha = 125;
    int percentage = 50;
    QColor background = Qt::white;
    bool keepSize = false;
};
QImage addReflection(const QImage &image, const ReflectionParams &params);

} // namespace lumora::imaging
