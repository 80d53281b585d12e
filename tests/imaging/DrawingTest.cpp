/*
 * Exercises the drawing functions on small in-memory pictures and compares single pixels, pixel
 * counts or whole pictures with values worked out by hand. Two helpers supply the pictures and the
 * counting, and each test builds what it needs, so the tests share no state and can run in any
 * order. Where a function also returns a rectangle or region, the test checks that against the
 * pixels the figure, stroke or fill should reach.
 */
#include "imaging/Drawing.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace lumora::imaging::drawing;

namespace {

// The default colour is opaque, so an untouched pixel reads back as 0xffffffff, the value the
// tests use for "not drawn on".
QImage blank(int w, int h, QImage::Format format = QImage::Format_RGB32, QColor colour = Qt::white)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// Compares all four channels at once. An RGB32 picture reads back with alpha 0xff, so the value
// passed in must carry 0xff in its top byte.
int countPixels(const QImage &image, QRgb value)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == value;
    return n;
}

} // namespace

TEST(Drawing, PenBelowTwoIsCosmeticAndFromTwoHasSquareEnds)
{
    EXPECT_TRUE(penFor(Qt::black, 1).isCosmetic());
    EXPECT_EQ(penFor(Qt::black, 2).capStyle(), Qt::SquareCap);
    EXPECT_FALSE(penFor(Qt::black, 2).isCosmetic());

    // A one-pixel line is one pixel high and ends at its end points.
    QImage thin = blank(40, 20);
    drawFigure(thin, Figure::Line, {10, 10}, {30, 10}, penFor(Qt::black, 1), QColor());
    // Both end points are drawn: 30 - 10 + 1 = 21 pixels.
    EXPECT_EQ(countPixels(thin, 0xff000000), 21);
    EXPECT_EQ(thin.pixel(10, 9), 0xffffffffu);
    // Two pixels wide with square caps: the ends reach half the width past
    // the end points (a flat end would stop at 10 and 29).
    QImage thick = blank(40, 20);
    drawFigure(thick, Figure::Line, {10, 10}, {30, 10}, penFor(Qt::black, 2), QColor());
    // Centred on y = 10, a two-pixel line covers rows 9 and 10. Each cap adds one pixel, so the
    // columns run from 10 - 1 = 9 up to 30, and row 11 stays white.
    for (int x = 9; x <= 30; ++x) {
        EXPECT_EQ(thick.pixel(x, 9), 0xff000000u) << x;
        EXPECT_EQ(thick.pixel(x, 10), 0xff000000u) << x;
    }
    EXPECT_EQ(thick.pixel(8, 10), 0xffffffffu);
    EXPECT_EQ(thick.pixel(31, 10), 0xffffffffu);
    EXPECT_EQ(thick.pixel(20, 11), 0xffffffffu);
}

TEST(Drawing, BrushStamps)
{
    // A fixed seed gives the sprays below the same dots in every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    EXPECT_EQ(countPixels(brushStamp(BrushShape::Square, 6, Qt::red, random), 0xffff0000), 36);
    const QImage circle = brushStamp(BrushShape::Circle, 10, Qt::red, random);
    EXPECT_EQ(circle.pixel(5, 5), 0xffff0000u);
    // The corner lies about 7.07 from (5, 5), outside the radius of 5, and must be fully
    // transparent.
    EXPECT_EQ(qAlpha(circle.pixel(0, 0)), 0);

    // A spray of size 1 leaves nothing; of size 10 its 31 dots fall inside
    // the circle of radius 5 (two may land on one pixel).
    EXPECT_EQ(countPixels(brushStamp(BrushShape::Spray, 1, Qt::red, random), 0xffff0000), 0);
    for (int round = 0; round < 20; ++round) {
        const QImage spray = brushStamp(BrushShape::Spray, 10, Qt::red, random);
        int dots = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (qAlpha(spray.pixel(x, y)) != 0) {
                    ++dots;
                    // The comparison is strict: a dot at (0, 5) gives 25 + 0 = 25 and fails, so
                    // column 0 and row 0 stay empty.
                    EXPECT_LT((x - 5) * (x - 5) + (y - 5) * (y - 5), 25) << x << "," << y;
                }
        EXPECT_LE(dots, 31);
        // Dots may coincide, so the count has a lower bound and not an exact value: up to 11 of
        // the 31 may be lost to overlaps.
        EXPECT_GE(dots, 20);
    }
    // The stamp is centred with a whole-number half: 50 - 10 / 2 = 45, and 50 - 9 / 2 = 50 - 4 =
    // 46.
    EXPECT_EQ(stampOrigin({50, 50}, 10), QPoint(45, 45));
    EXPECT_EQ(stampOrigin({50, 50}, 9), QPoint(46, 46));
}

TEST(Drawing, StrokeLeavesNoGapsAndReportsWhatItChanged)
{
    std::mt19937 random(1);
    QImage picture = blank(200, 50);
    const QImage stamp = brushStamp(BrushShape::Square, 8, Qt::blue, random);
    const QRect changed = paintStroke(picture, stamp, {10, 20}, {150, 20}, 2);
    for (int x = 10; x <= 150; ++x)
        EXPECT_EQ(picture.pixel(x, 20), 0xff0000ffu) << x;
    // The reported area may be larger than this rectangle but not smaller, since a caller that
    // repaints just that area would miss changed pixels.
    EXPECT_TRUE(changed.contains(QRect(QPoint(10, 17), QPoint(150, 23))));
    // At x = 10 the stamp of 8 starts at 10 - 4 = 6, so column 5 is the first one left of the
    // stroke.
    EXPECT_EQ(picture.pixel(5, 20), 0xffffffffu);
}

TEST(Drawing, RubberBandLeavesNoTraceOfTheLargerFigure)
{
    const QImage start = blank(100, 100);
    QImage picture = start;
    const QPen pen = penFor(Qt::black, 3);
    const QPoint down(10, 10);
    QPoint last = down;
    for (const QPoint at : {QPoint(90, 90), QPoint(60, 70), QPoint(30, 40)}) {
        // The previous figure is wiped before the next is drawn; the other way round, restoring
        // would cut pieces out of the new one. On the first pass `last` equals `down`, so the area
        // is that of a figure with no extent.
        restoreArea(picture, start, figureArea(Figure::Rectangle, down, last, 3, false));
        drawFigure(picture, Figure::Rectangle, down, at, pen, QColor());
        last = at;
    }
    QImage expected = start;
    drawFigure(expected, Figure::Rectangle, down, {30, 40}, pen, QColor());
    EXPECT_EQ(picture, expected);

    // An outline's area is a band along it, not all that it encloses.
    const QRegion band = figureArea(Figure::Ellipse, {0, 0}, {3000, 2000}, 3, false);
    // The rectangles of a QRegion do not overlap, so their areas add up to the number of pixels
    // covered.
    qint64 pixels = 0;
    for (const QRect &r : band)
        pixels += qint64(r.width()) * r.height();
    EXPECT_LT(pixels, 3000LL * 2000 / 10);
    EXPECT_TRUE(band.contains(QPoint(1500, 0)));
    EXPECT_FALSE(band.contains(QPoint(1500, 1000)));
}

TEST(Drawing, AutoFillFillsInsideTheOutline)
{
    QImage picture = blank(50, 50);
    drawFigure(picture, Figure::Ellipse, {5, 5}, {45, 45}, penFor(Qt::black, 1), QColor(255, 255, 0));
    EXPECT_EQ(picture.pixel(25, 25), 0xffffff00u);
    EXPECT_EQ(picture.pixel(25, 5), 0xff000000u);
    EXPECT_EQ(picture.pixel(2, 2), 0xffffffffu);
}

TEST(Drawing, EraserMakesTransparentWithAlphaAndPaintsWithout)
{
    const QColor grey(128, 128, 128);
    QImage withAlpha = blank(20, 20, QImage::Format_ARGB32, Qt::red);
    erase(withAlpha, {5, 5}, {5, 5}, 1, grey);
    EXPECT_EQ(qAlpha(withAlpha.pixel(5, 5)), 0);
    EXPECT_EQ(withAlpha.pixel(6, 5), 0xffff0000u);

    QImage without = blank(20, 20, QImage::Format_RGB32, Qt::red);
    erase(without, {5, 5}, {8, 5}, 1, grey);
    for (int x = 5; x <= 8; ++x)
        EXPECT_EQ(without.pixel(x, 5), 0xff808080u);
    EXPECT_EQ(without.pixel(5, 6), 0xffff0000u);
}

TEST(Drawing, FloodFillStopsAtColoursBeyondTheTolerance)
{
    // A black frame on white; inside it a light grey patch (within 100 of
    // white) and a dark one (beyond it).
    QImage picture = blank(60, 60);
    {
        // The inner block destroys the painter before floodFill works on the picture.
        QPainter p(&picture);
        p.setPen(Qt::black);
        // A one-pixel outline of this rectangle covers 10 to 50 on both axes, which leaves 11 to
        // 49 inside, the area the fill has to report.
        p.drawRect(10, 10, 40, 40);
        p.fillRect(20, 20, 5, 5, QColor(200, 200, 200));
        p.fillRect(35, 35, 5, 5, QColor(100, 100, 100));
    }
    const QRect changed = floodFill(picture, {15, 15}, QColor(255, 255, 0));
    EXPECT_EQ(picture.pixel(15, 15), 0xffffff00u);
    EXPECT_EQ(picture.pixel(22, 22), 0xffffff00u); // light grey taken
    EXPECT_EQ(picture.pixel(37, 37), 0xff646464u); // dark grey kept
    EXPECT_EQ(picture.pixel(10, 30), 0xff000000u); // the frame kept
    EXPECT_EQ(picture.pixel(5, 5), 0xffffffffu);   // outside untouched
    EXPECT_EQ(changed, QRect(QPoint(11, 11), QPoint(49, 49)));

    // A fill colour within the tolerance of the seed ends all the same.
    QImage same = blank(30, 30);
    // The new colour still matches the seed within the tolerance, so colour alone cannot tell
    // filled pixels from waiting ones. All 30 x 30 = 900 pixels must still be filled once.
    floodFill(same, {3, 3}, QColor(250, 250, 250));
    EXPECT_EQ(countPixels(same, 0xfffafafa), 900);
}

TEST(Drawing, TextLinesAndFrame)
{
    EXPECT_EQ(textLines(QStringLiteral("A\r\nBB")), (QStringList{"A", "BB"}));
    EXPECT_EQ(textLines(QStringLiteral("one")).size(), 1);
    QString many;
    // Sixty lines go in and 51 come out: the list has an upper limit.
    for (int i = 0; i < 60; ++i)
        many += QStringLiteral("line\r\n");
    EXPECT_EQ(textLines(many).size(), 51);

    const QRect frame = textFrame({100, 100}, 10, 5, 1, 13);
    EXPECT_EQ(frame.right(), 200);
    EXPECT_EQ(frame.bottom(), 168);
    EXPECT_EQ(frame.left(), 50);
    EXPECT_EQ(frame.top(), 57);
}

TEST(Drawing, ContentBoundsIgnoresNearBackground)
{
    QImage picture = blank(50, 40, QImage::Format_RGB32, QColor(0, 0, 255));
    // If this pixel counted as content, the result would start at (10, 5) and not at (20, 8).
    picture.setPixel(10, 5, qRgb(5, 5, 250)); // within 10 of the background
    picture.setPixel(20, 8, qRgb(200, 0, 0));
    picture.setPixel(30, 30, qRgb(0, 100, 255));
    EXPECT_EQ(contentBounds(picture, QColor(0, 0, 255)), QRect(QPoint(20, 8), QPoint(30, 30)));
    EXPECT_TRUE(contentBounds(blank(5, 5), Qt::white).isEmpty());
}
