// Free rotation, round corners, lens, wave and reflection on small generated
// pictures with marks whose place after the operation is known.
#include "../codecs/TestPictures.h"
#include "imaging/Operations.h"

#include <gtest/gtest.h>

using namespace lumora::imaging;
using lumora::testing::compare;
using lumora::testing::makeTestPicture;

namespace {

QImage filled(QSize size, QRgb colour)
{
    QImage img(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    img.fill(colour);
    return img;
}

// Judges by the red channel alone, which is enough for black marks on white. A blended pixel
// counts as dark when it is below 128.
int darkPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qRed(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

struct NeutralCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    const char *id;
    OperationParams params;
};

class NeutralSettings : public ::testing::TestWithParam<NeutralCase>
{
};

// The settings a dialog starts at must leave the picture exactly as it was,
// alpha included.
TEST_P(NeutralSettings, ChangeNothing)
{
    for (bool alpha : {false, true}) {
        const QImage img = makeTestPicture(QSize(61, 37), alpha);
        const QImage out = applyOperation(GetParam().id, img, GetParam().params);
        ASSERT_EQ(out.size(), img.size()) << alpha;
        // An opaque picture must not gain an alpha channel, nor one with alpha lose it.
        EXPECT_EQ(out.hasAlphaChannel(), alpha);
        // compare's max must be 0: not even a rounding difference of one level is accepted, so a
        // neutral setting may not resample the picture.
        EXPECT_EQ(compare(img, out).max, 0) << alpha;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distort, NeutralSettings,
    ::testing::Values(NeutralCase{"Rotate0", "rotate", RotateParams{0}},
                      NeutralCase{"Rotate360", "rotate", RotateParams{-360}},
                      NeutralCase{"Round00", "round", RoundParams{0, 0}},
                      NeutralCase{"LensRefraction0", "lens", LensParams{30, 18, 20, 20, 0}},
                      NeutralCase{"LensRefractionHalf", "lens", LensParams{30, 18, 20, 20, 0.5}},
                      NeutralCase{"WaveAmplitude0", "wave", WaveParams{0, 10, 30}},
                      NeutralCase{"WaveWavelength0", "wave", WaveParams{5, 0, 0}},
                      NeutralCase{"Reflection0Percent", "reflection", ReflectionParams{125, 125, 0}}),
    [](const auto &p) { return std::string(p.param.name); });

// A 6 x 4 picture with three marks: the top-right corner red, the pixel left
// of it green, the bottom-left corner blue.
QImage markedPicture()
{
    // The marks sit unevenly, so a turn the wrong way or a mirrored result puts at least one of
    // them elsewhere.
    QImage img = filled(QSize(6, 4), qRgb(255, 255, 255));
    img.setPixel(5, 0, qRgb(255, 0, 0));
    img.setPixel(4, 0, qRgb(0, 255, 0));
    img.setPixel(0, 3, qRgb(0, 0, 255));
    return img;
}

TEST(RotateFree, QuarterTurnsAreCounterClockwiseExactAndGrowTheCanvas)
{
    const QImage img = markedPicture();
    // With a width of 6, red at (5, 0) goes to (0, 0), green at (4, 0) to (0, 1) and blue at (0,
    // 3) to (3, 5).
    const QImage left = rotateFree(img, {90});
    ASSERT_EQ(left.size(), QSize(4, 6));
    // (x, y) goes to (y, width - 1 - x).
    EXPECT_EQ(left.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(left.pixel(0, 1), qRgb(0, 255, 0));
    EXPECT_EQ(left.pixel(3, 5), qRgb(0, 0, 255));
    EXPECT_EQ(left.pixel(2, 2), qRgb(255, 255, 255));

    // Clockwise, (x, y) goes to (height - 1 - y, x): red at (5, 0) lands on (3, 5) and blue at (0,
    // 3) on (0, 0).
    const QImage right = rotateFree(img, {-90});
    ASSERT_EQ(right.size(), QSize(4, 6));
    EXPECT_EQ(right.pixel(3, 5), qRgb(255, 0, 0));
    EXPECT_EQ(right.pixel(3, 4), qRgb(0, 255, 0));
    EXPECT_EQ(right.pixel(0, 0), qRgb(0, 0, 255));

    // Half a turn keeps the size and sends (x, y) to (5 - x, 3 - y), so red ends at (0, 3).
    const QImage half = rotateFree(img, {180});
    ASSERT_EQ(half.size(), QSize(6, 4));
    EXPECT_EQ(half.pixel(0, 3), qRgb(255, 0, 0));
    EXPECT_EQ(half.pixel(5, 0), qRgb(0, 0, 255));
}

TEST(RotateFree, KeepSizeQuarterTurnCutsAroundTheCentre)
{
    const QImage img = makeTestPicture(QSize(40, 20));
    // The last setting keeps the canvas at 40 x 20. The turned picture is 20 x 40, so it loses 10
    // rows at the top and 10 at the bottom. Source (15, 3) turns to (3, 24) and, moved by 10 right
    // and 10 up, lands on (13, 14).
    const QImage out = rotateFree(img, {90, Qt::red, true});
    ASSERT_EQ(out.size(), img.size());
    // The turned picture is 20 wide: the 10 columns either side are background.
    EXPECT_EQ(out.pixel(0, 10), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(39, 10), qRgb(255, 0, 0));
    // Source (x, y) lands at (y + 10, 29 - x) for the 20 middle source columns.
    EXPECT_EQ(out.pixel(10 + 3, 29 - 15), img.pixel(15, 3));
}

TEST(RotateFree, ThirtyDegreesGrowsTheCanvasAndFillsTheCornersWithTheBackground)
{
    const QImage img = filled(QSize(40, 20), qRgb(0, 0, 0));
    const QImage out = rotateFree(img, {30, Qt::red, false});
    // 40 cos 30 + 20 sin 30 = 44.6, 40 sin 30 + 20 cos 30 = 37.3.
    ASSERT_EQ(out.size(), QSize(45, 38));
    // The grown size is rounded up to whole pixels, 44.6 to 45 and 37.3 to 38, and the tilted
    // picture leaves all four corners uncovered.
    for (QPoint corner : {QPoint(0, 0), QPoint(44, 0), QPoint(0, 37), QPoint(44, 37)})
        EXPECT_EQ(out.pixel(corner), qRgb(255, 0, 0)) << corner.x() << "," << corner.y();
    EXPECT_EQ(out.pixel(22, 19), qRgb(0, 0, 0));
    // The turned edge is anti-aliased: some pixels lie between the two.
    int between = 0;
    // Row 10 crosses the slanted edge. Red is 255 in the background and 0 in the picture, so a
    // value from 21 to 234 can only be a blend of the two.
    for (int x = 0; x < out.width(); ++x) {
        const int r = qRed(out.pixel(x, 10));
        between += r > 20 && r < 235 ? 1 : 0;
    }
    EXPECT_GE(between, 1);

    const QImage kept = rotateFree(img, {30, Qt::red, true});
    ASSERT_EQ(kept.size(), img.size());
    EXPECT_EQ(kept.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(kept.pixel(20, 10), qRgb(0, 0, 0));
}

TEST(RotateFree, KeepsAlphaAndCanLeaveTheCornersTransparent)
{
    const QImage img = makeTestPicture(QSize(30, 20), true);
    const QImage out = rotateFree(img, {45, QColor(0, 0, 0, 0), false});
    ASSERT_TRUE(out.hasAlphaChannel());
    // The corner shows the background's alpha of 0, while the next check finds the picture's own
    // opaque pixels near the middle.
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(out.width() / 2 - 3, out.height() / 2)), 255);
}

TEST(RoundCorners, CornerPixelsTakeTheBackgroundAndTheRestStays)
{
    const QImage img = filled(QSize(40, 30), qRgb(0, 0, 0));
    // 20 and 16 are the full width and height of the corner's ellipse, so each corner takes up 10
    // x 8 pixels, the area the loop below walks through.
    const QImage out = roundCorners(img, {20, 16, Qt::red});
    ASSERT_EQ(out.size(), img.size());
    for (QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29)})
        EXPECT_EQ(out.pixel(corner), qRgb(255, 0, 0)) << corner.x() << "," << corner.y();
    // These include the middle of the top and left edges, and (10, 8) and (29, 21), the first
    // pixels inward of two opposite corners.
    for (QPoint kept : {QPoint(20, 15), QPoint(20, 0), QPoint(0, 15), QPoint(10, 8), QPoint(29, 21)})
        EXPECT_EQ(out.pixel(kept), qRgb(0, 0, 0)) << kept.x() << "," << kept.y();
    // Anti-aliased, and the same in every corner.
    bool between = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const QRgb p = out.pixel(x, y);
            between = between || (qRed(p) > 0 && qRed(p) < 255);
            // (39 - x, 29 - y) is the same place in the opposite corner of the 40 x 30 picture,
            // and (39 - x, y) in the one beside it.
            EXPECT_EQ(p, out.pixel(39 - x, 29 - y)) << x << "," << y;
            EXPECT_EQ(p, out.pixel(39 - x, y)) << x << "," << y;
        }
    EXPECT_TRUE(between);
}

TEST(Lens, MagnifiesOrShrinksTheMiddleOfItsEllipseOnly)
{
    QImage img = filled(QSize(61, 61), qRgb(255, 255, 255));
    // A black square of 5 x 5 = 25 pixels, centred on (30, 30) like the lens. The lens is 40
    // across and so reaches from about 10 to 50.
    for (int y = 28; y <= 32; ++y)
        for (int x = 28; x <= 32; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    img.setPixel(2, 2, qRgb(0, 0, 0)); // outside the lens
    const QImage bigger = lens(img, {30, 30, 40, 40, 2});
    ASSERT_EQ(bigger.size(), img.size());
    // The square must at least double in area; the extra 1 is the mark at (2, 2), which the lens
    // leaves alone.
    EXPECT_GE(darkPixels(bigger), 2 * 25 + 1);
    EXPECT_EQ(bigger.pixel(2, 2), qRgb(0, 0, 0));
    const QImage smaller = lens(img, {30, 30, 40, 40, -3});
    // Unchanged, the picture has 26 dark pixels, so fewer means that the negative refraction
    // shrank the square.
    EXPECT_LT(darkPixels(smaller), 25 + 1);
    EXPECT_EQ(smaller.pixel(2, 2), qRgb(0, 0, 0));
}

TEST(Wave, ShiftsRowsByTheSine)
{
    QImage img = filled(QSize(30, 8), qRgb(255, 255, 255));
    // A black column to follow through the shift, and a blue one at the left edge to show what is
    // drawn in from outside.
    for (int y = 0; y < 8; ++y) {
        img.setPixel(10, y, qRgb(0, 0, 0));
        img.setPixel(0, y, qRgb(0, 0, 255));
    }
    // Wavelength 4, phase 0: row 0 stays, row 1 moves 3 right, row 3 3 left.
    const QImage out = wave(img, {3, 4, 0, false});
    ASSERT_EQ(out.size(), img.size());
    EXPECT_EQ(out.pixel(10, 0), qRgb(0, 0, 0));
    // Row y moves by 3 * sin(2 * pi * y / 4), which is 0, 3, 0, -3 for rows 0 to 3: the black
    // pixel at 10 goes to 13 in row 1 and to 7 in row 3.
    EXPECT_EQ(out.pixel(13, 1), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(7, 3), qRgb(0, 0, 0));
    // Shifted in from outside: the edge pixel, or the mirrored picture.
    EXPECT_EQ(out.pixel(1, 1), qRgb(0, 0, 255));
    // Row 1 reads from x - 3, so pixels 3, 2 and 1 read 0, -1 and -2. Mirroring repeats the edge
    // pixel: -1 reads column 0, which is blue, and -2 reads column 1, which is white.
    const QImage mirroredOut = wave(img, {3, 4, 0, true});
    EXPECT_EQ(mirroredOut.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(mirroredOut.pixel(3, 1), qRgb(0, 0, 255));
    EXPECT_EQ(mirroredOut.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(Reflection, GrowsByThePercentageAndMirrorsTheBottomRow)
{
    const QImage img = makeTestPicture(QSize(20, 10));
    // The second number is the strength where the reflection meets the picture and the first that
    // at its far end, so 0 and 255 fade it out downwards. 50 percent of 10 rows adds 5.
    const QImage out = addReflection(img, {0, 255, 50, Qt::red, false});
    ASSERT_EQ(out.size(), QSize(20, 15));
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(out.pixel(x, 3), img.pixel(x, 3));
        EXPECT_EQ(out.pixel(x, 10), img.pixel(x, 9)) << x; // at full strength
        EXPECT_EQ(out.pixel(x, 14), qRgb(255, 0, 0)) << x; // faded out
    }
    EXPECT_EQ(addReflection(img, {125, 125, 100}).height(), 20);

    // With the size kept, the picture gives up its bottom rows: 8 stay, and 25 percent of those
    // makes a reflection of 2. Row 8 mirrors row 7 and row 9 mirrors row 6, both at full strength.
    const QImage kept = addReflection(img, {255, 255, 25, Qt::red, true});
    ASSERT_EQ(kept.size(), img.size());
    EXPECT_EQ(kept.pixel(4, 7), img.pixel(4, 7));
    EXPECT_EQ(kept.pixel(4, 8), img.pixel(4, 7));
    EXPECT_EQ(kept.pixel(4, 9), img.pixel(4, 6));
}

} // namespace
