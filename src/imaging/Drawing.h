#pragma once
// Drawing straight into a picture's pixels with the mouse: the pen rule,
// brush stamps (square, circle, spray), the eraser, rubber-band figures,
// flood fill and placed text. Nothing drawn stays an object: each function
// changes the picture in place and returns the rectangle it changed, so a
// view repaints only that part and a stroke on a large photo stays quick.
//
// Pictures are drawn on in a 32-bit format with straight alpha
// (drawable()); the functions expect one.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QRegion>
#include <QStringList>

#include <random>

namespace lumora::imaging::drawing {

// The picture in a format painted on in place: RGB32, or ARGB32 when it has
// an alpha channel. The picture itself when it already is one of those.
QImage drawable(const QImage &picture);

// Lines and outlines: below 2 pixels a cosmetic pen of that width; from 2 a
// pen of that width with square caps, so a line's ends are as wide as it is.
QPen penFor(const QColor &colour, int width);

enum class BrushShape
{
    Circle,
    Square,
    Spray
};

// The brush's own small picture, size x size and transparent, with the
// brush in `colour`, opaque: a filled square or circle, or for the spray
// size x 3 + 1 dots at random places inside the circle of radius size / 2
// (none for a brush of size 1 or less).
QImage brushStamp(BrushShape shape, int size, const QColor &colour, std::mt19937 &random);
// Where a stamp of `size` goes for its centre to be under `at`.
QPoint stampOrigin(QPoint at, int size);
// The stamp drawn over the picture with its alpha, top-left at `topLeft`.
QRect paintStamp(QImage &picture, const QImage &stamp, QPoint topLeft);
// Stamps centred along the segment from `from` to `to`, `spacing` pixels
// apart and at `to` itself, so a fast stroke leaves no gaps.
QRect paintStroke(QImage &picture, const QImage &stamp, QPoint from, QPoint to, int spacing);

// One-pixel pencil from `from` to `to` (a point when they are equal),
// opaque.
QRect pencil(QImage &picture, QPoint from, QPoint to, const QColor &colour);

// The eraser: a square of `size` pixels along the segment, left in `colour`
// with alpha 0 (transparent) on a picture with an alpha channel, opaque on
// one without.
QRect erase(QImage &picture, QPoint from, QPoint to, int size, const QColor &colour);

enum class Figure
{
    Line,
    Rectangle,
    Ellipse
};
// The pixels a figure between the corners a and b can touch with a pen of
// `penWidth`: what must be restored before the next one is drawn. An
// outline is covered by small squares along it, so a large rubber band on a
// large photo restores and repaints only the band, not everything inside.
QRegion figureArea(Figure figure, QPoint a, QPoint b, int penWidth, bool filled);
// A line from a to b, or the rectangle or ellipse with a and b as opposite
// corners: outline in `pen`, filled in `fill` when it is valid (lines are
// never filled). Opaque in the alpha channel.
QRegion drawFigure(QImage &picture, Figure figure, QPoint a, QPoint b, const QPen &pen, const QColor &fill);
// Puts `area` of `saved` (a picture of the same size) back into the picture.
QRegion restoreArea(QImage &picture, const QImage &saved, const QRegion &area);

// The connected region around `seed` whose colour differs from the seed's by
// at most `tolerance` in each of red, green and blue takes `fill`, opaque.
QRect floodFill(QImage &picture, QPoint seed, const QColor &fill, int tolerance = 100);

// --- text -------------------------------------------------------------------

// The lines of a text, split at each CR LF (a lone LF too); at most 51.
QStringList textLines(const QString &text);

struct PlacedText
{
    QString text;  // lines separated by CR LF
    QFont font;    // family and style; the size comes from `size`
    int size = 10; // lines are drawn 2 x size pixels high, size + 15 apart
    int angle = 0; // degrees counter-clockwise
    QColor colour = Qt::black;
    QColor shadow = Qt::black;    // soft shadow behind the letters
    QColor highlight = Qt::black; // inner shadow inside them
    bool frame = false;
    QColor frameColour = Qt::black;
    int canvasFontHeight = 13; // height of the canvas's own font: the frame's top margin
};

// The frame drawn around a text of `lines` lines whose longest has `longest`
// characters, placed at `at`: from (x - 50, y - fontHeight - 30) to
// (x + 50 + size x longest, y + 60 + round(size / 1.2) x lines), both
// corners on the frame.
QRect textFrame(QPoint at, int size, int longest, int lines, int fontHeight);

// The text drawn into the picture at `at` (the first line's top-left): the
// frame first when asked for, then each line on a layer of its own, its
// letters unsmoothed with a soft shadow and a highlight, merged in.
QRect placeText(QImage &picture, QPoint at, const PlacedText &text);

// The smallest rectangle holding every pixel that differs by more than
// `tolerance` in any channel from `background`; empty when none does.
QRect contentBounds(const QImage &picture, const QColor &background, int tolerance = 10);

} // namespace lumora::imaging::drawing
