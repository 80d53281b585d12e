// The tone and colour operations, reached through the operations table:
// neutral settings, numbers worked out by hand, and the behaviour a user sees
// from Auto Enhance and Remove Red Eye.
#include "../codecs/TestPictures.h"
#include "imaging/Operations.h"

#include <gtest/gtest.h>

using namespace lumora::imaging;
using lumora::testing::makeTestPicture;

namespace {

// Colours spread over the whole cube (every 15th level of each channel,
// both ends included), each with its own alpha.
QImage colourCube()
{
    // One block of 18 columns per red level, green across the block and blue down the rows, 5832
    // colours in all. Levels run from 0 to 17 * 15 = 255. The alpha reaches at most 51 * 5 = 255,
    // so the remainder never wraps it.
    QImage img(18 * 18, 18, QImage::Format_ARGB32);
    for (int r = 0; r < 18; ++r)
        for (int g = 0; g < 18; ++g)
            for (int b = 0; b < 18; ++b)
                img.setPixel(r * 18 + g, b, qRgba(r * 15, g * 15, b * 15, (r + g + b) * 5 % 256));
    return img;
}

QImage onePixel(QRgb p)
{
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, p);
    return img;
}

QRgb applyToPixel(const char *id, QRgb p, const OperationParams &params)
{
    // If the operation refuses its id or parameters, the result is a null picture, and pixel()
    // then returns a value with zero alpha that cannot equal an opaque expected colour.
    return applyOperation(id, onePixel(p), params).pixel(0, 0);
}

struct Case
{
    const char *id;
    OperationParams params;
};

// GoogleTest finds this by the argument's type and would otherwise print the struct as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.id;
}

class NeutralSetting : public ::testing::TestWithParam<Case>
{
};

TEST_P(NeutralSetting, ChangesNoPixel)
{
    const QImage cube = colourCube();
    const QImage out = applyOperation(GetParam().id, cube, GetParam().params);
    ASSERT_EQ(out.format(), cube.format());
    // No rounding slack here: a setting that means no change must give back identical pixels,
    // alpha included, even where the operation converts to another colour model and back.
    EXPECT_EQ(out, cube);
}

// Gamma is neutral at 1, being an exponent; the other settings are neutral at 0.
INSTANTIATE_TEST_SUITE_P(Tone, NeutralSetting,
                         ::testing::Values(Case{"contrast", ContrastParams{0}},
                                           Case{"hsl", HslParams{0, 0, 0}},
                                           Case{"saturation", SaturationParams{0}},
                                           Case{"intensity", IntensityParams{0, 0, 0}},
                                           Case{"gamma", GammaParams{1.0}}, Case{"tint", TintParams{0}}));

TEST(Tone, WorkedOutValues)
{
    struct Pinned
    {
        const char *id;
        OperationParams params;
        QRgb in, out;
    };
    // Contrast 50 makes the slope 1.5: 128 + (100 - 128) * 1.5 = 86. Saturation 100 takes green to
    // 82 + 2 * (50 - 82) = 18, while blue would reach 318 and is cut to 255. With HSL saturation
    // gone, 200,100,0 becomes its lightness, (200 + 0) / 2 = 100. Full tint halves green one way;
    // the other way green grows by half and red and blue lose a quarter. In the red-eye rows 150
    // is 1.5 times the mean and stays, 175 goes half way to 100, and 30,5,5 stays despite a ratio
    // of 6, so the ratio alone does not decide.
    const Pinned cases[] = {
        // 255 * (64 / 255) ^ (1 / 2) = 127.75; 255 * (128 / 255) ^ 2 = 64.25
        {"gamma", GammaParams{2.0}, qRgb(64, 0, 255), qRgb(128, 0, 255)},
        {"gamma", GammaParams{0.5}, qRgb(128, 128, 128), qRgb(64, 64, 64)},
        // Twice as steep about 128; flat at -100.
        {"contrast", ContrastParams{100}, qRgb(100, 128, 160), qRgb(72, 128, 192)},
        {"contrast", ContrastParams{100}, qRgb(20, 0, 240), qRgb(0, 0, 255)},
        {"contrast", ContrastParams{50}, qRgb(100, 128, 160), qRgb(86, 128, 176)},
        {"contrast", ContrastParams{-100}, qRgb(0, 99, 255), qRgb(128, 128, 128)},
        {"hsl", HslParams{120, 0, 0}, qRgb(255, 0, 0), qRgb(0, 255, 0)},
        {"hsl", HslParams{-120, 0, 0}, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {"hsl", HslParams{0, 0, 100}, qRgb(10, 200, 30), qRgb(255, 255, 255)},
        {"hsl", HslParams{0, 0, -100}, qRgb(10, 200, 30), qRgb(0, 0, 0)},
        {"hsl", HslParams{0, -100, 0}, qRgb(200, 100, 0), qRgb(100, 100, 100)},
        {"hsl", HslParams{90, 100, 0}, qRgb(128, 128, 128), qRgb(128, 128, 128)},
        // Grey 0.299 * 100 + 0.587 * 50 + 0.114 * 200 = 82; distances doubled.
        {"saturation", SaturationParams{-100}, qRgb(100, 50, 200), qRgb(82, 82, 82)},
        {"saturation", SaturationParams{100}, qRgb(100, 50, 200), qRgb(118, 18, 255)},
        {"intensity", IntensityParams{0, 40, 0}, qRgb(100, 50, 200), qRgb(100, 90, 200)},
        {"intensity", IntensityParams{-50, 40, 60}, qRgb(10, 250, 100), qRgb(0, 255, 160)},
        {"tint", TintParams{255}, qRgb(255, 255, 255), qRgb(255, 128, 255)},
        {"tint", TintParams{-255}, qRgb(200, 100, 100), qRgb(150, 150, 75)},
        {"tint", TintParams{255}, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        // Lightness 128 / 255 kept (luminosity 0.5) or doubled (1.0).
        {"colorize", ColorizeParams{240, 100, 0.5}, qRgb(128, 128, 128), qRgb(1, 1, 255)},
        {"colorize", ColorizeParams{0, 100, 0.5}, qRgb(28, 128, 228), qRgb(255, 1, 1)},
        {"colorize", ColorizeParams{100, 0, 1.0}, qRgb(64, 64, 64), qRgb(128, 128, 128)},
        // Red 175 is 1.75 times the mean of green and blue: half corrected.
        {"red-eye", RedEyeParams{}, qRgb(200, 40, 40), qRgb(40, 40, 40)},
        {"red-eye", RedEyeParams{}, qRgb(175, 100, 100), qRgb(137, 100, 100)},
        {"red-eye", RedEyeParams{}, qRgb(150, 100, 100), qRgb(150, 100, 100)},
        {"red-eye", RedEyeParams{}, qRgb(30, 5, 5), qRgb(30, 5, 5)},
        {"red-eye", RedEyeParams{}, qRgb(128, 128, 128), qRgb(128, 128, 128)},
    };
    // EXPECT carries on after a mismatch, so one run reports all wrong values. Whole pixels are
    // compared, which also requires the alpha to stay 255.
    for (const Pinned &c : cases)
        EXPECT_EQ(applyToPixel(c.id, c.in, c.params), c.out)
            << c.id << " on " << qRed(c.in) << "," << qGreen(c.in) << "," << qBlue(c.in);
}

TEST(Tone, EveryOperationKeepsAlphaAndCopesWithAnEmptyPicture)
{
    // Settings away from neutral, so the pixels are really worked on. The cast-color range from
    // black to white takes in the whole cube: each pixel gets the same new colour and must still
    // keep its own alpha.
    const Case cases[] = {
        {"contrast", ContrastParams{40}},
        {"hsl", HslParams{30, 20, 10}},
        {"saturation", SaturationParams{50}},
        {"intensity", IntensityParams{10, 20, 30}},
        {"gamma", GammaParams{2.2}},
        {"colorize", ColorizeParams{200, 50, 0.7}},
        {"cast-color", CastColorParams{Qt::black, Qt::white, Qt::red}},
        {"tint", TintParams{100}},
        {"auto-enhance", AutoEnhanceParams{}},
        {"red-eye", RedEyeParams{}},
    };
    const QImage cube = colourCube();
    for (const Case &c : cases) {
        const QImage out = applyOperation(c.id, cube, c.params);
        ASSERT_EQ(out.size(), cube.size()) << c.id;
        // Differences are counted and checked once per operation, so a fault does not print
        // thousands of failures.
        int changed = 0;
        for (int y = 0; y < cube.height(); ++y)
            for (int x = 0; x < cube.width(); ++x)
                changed += qAlpha(out.pixel(x, y)) != qAlpha(cube.pixel(x, y));
        EXPECT_EQ(changed, 0) << c.id;
        // A null picture must come back as null.
        EXPECT_TRUE(applyOperation(c.id, QImage(), c.params).isNull()) << c.id;
    }
}

TEST(Tone, StretchIntensityOnGreenChangesOnlyGreen)
{
    const QImage picture = makeTestPicture();
    const QImage out = applyOperation("intensity", picture, IntensityParams{0, 40, 0});
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y), q = out.pixel(x, y);
            // Green is capped at 255 rather than wrapping round: 230 + 40 gives 255. Red and blue
            // must match exactly, and the expected pixel is opaque, so the test picture has to be
            // opaque too.
            ASSERT_EQ(q, qRgb(qRed(p), std::min(qGreen(p) + 40, 255), qBlue(p))) << x << "," << y;
        }
}

TEST(Tone, HueTurnedAndTurnedBackGivesThePictureBack)
{
    const QImage cube = colourCube();
    const QImage turned = applyOperation("hsl", cube, HslParams{150, 0, 0});
    // Without this check an operation that does nothing would pass the round trip below.
    EXPECT_NE(turned, cube);
    // Off by a rounding at most; a turn by whole thirds lands on exact levels.
    EXPECT_LE(lumora::testing::compare(applyOperation("hsl", turned, HslParams{-150, 0, 0}), cube).max, 1);
    EXPECT_EQ(applyOperation("hsl", cube, HslParams{360, 0, 0}), cube);
    const QImage third = applyOperation("hsl", cube, HslParams{120, 0, 0});
    // Three turns of 120 degrees make a full circle. Such a turn hands the channels' values round,
    // as pure red becoming pure green shows, so nothing is lost to rounding and equality can be
    // exact.
    EXPECT_EQ(applyOperation("hsl", applyOperation("hsl", third, HslParams{120, 0, 0}), HslParams{120, 0, 0}),
              cube);
}

TEST(Tone, SaturationDownToGreyIsTheGreyScale)
{
    const QImage picture = makeTestPicture();
    // Ties two separate table entries together: both must use the same grey weights and rounding
    // and return the same format, since QImage's equality compares formats as well.
    EXPECT_EQ(applyOperation("saturation", picture, SaturationParams{-100}),
              applyOperation("gray", picture, PlainParams{}));
}

TEST(Tone, ColorizeGivesEveryPixelTheHue)
{
    const QImage out = applyOperation("colorize", makeTestPicture(), ColorizeParams{200, 80, 0.5});
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QColor c = QColor::fromRgb(out.pixel(x, y));
            // Near black and white the few levels left cannot hold a hue.
            if (c.lightness() > 30 && c.lightness() < 225) {
                // Three degrees are allowed because 8-bit channels can only come near a given hue.
                // A grey result has hue -1 in Qt and would fail here.
                ASSERT_NEAR(c.hslHue(), 200, 3) << x << "," << y;
            }
        }
}

TEST(Tone, CastColorReplacesOnlyTheRange)
{
    // Start and end in mixed order: each channel's range is 10..50, 20..60, 30..70.
    const CastColorParams params{QColor(50, 20, 70), QColor(10, 60, 30), QColor(1, 2, 3)};
    // The second and third colours sit on the low and high ends, which belong to the range. The
    // next three leave it in a single channel, by one level: red 9 is below 10, green 61 above 60,
    // blue 71 above 70. One channel outside is enough to keep the pixel.
    const struct
    {
        QRgb in;
        bool replaced;
    } cases[] = {
        {qRgb(30, 40, 50), true}, {qRgb(10, 20, 30), true},     {qRgb(50, 60, 70), true},
        {qRgb(9, 40, 50), false}, {qRgb(30, 61, 50), false},    {qRgb(30, 40, 71), false},
        {qRgb(0, 0, 0), false},   {qRgb(255, 255, 255), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(applyToPixel("cast-color", c.in, params), c.replaced ? qRgb(1, 2, 3) : c.in)
            << qRed(c.in) << "," << qGreen(c.in) << "," << qBlue(c.in);
}

TEST(Tone, RedEyeReducesARedBlobAndFadesAtItsEdge)
{
    QImage eye(20, 20, QImage::Format_RGB32);
    eye.fill(qRgb(120, 120, 120));
    // The blob covers 6 to 13 both ways on a neutral grey, so (10, 10) lies well inside it and (2,
    // 2) well outside.
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            eye.setPixel(x, y, qRgb(210, 50, 60));
    const QImage out = applyOperation("red-eye", eye, RedEyeParams{});
    // Red 210 is nearly four times the mean of green and blue, so it is fully corrected to that
    // mean, (50 + 60) / 2 = 55.
    EXPECT_EQ(out.pixel(10, 10), qRgb(55, 50, 60));
    EXPECT_EQ(out.pixel(2, 2), qRgb(120, 120, 120));

    // Red rising past green and blue: the correction sets in gradually,
    // never jumping by more than a few levels from one red to the next.
    QImage ramp(156, 1, QImage::Format_RGB32);
    for (int r = 100; r < 256; ++r)
        ramp.setPixel(r - 100, 0, qRgb(r, 100, 100));
    const QImage fixed = applyOperation("red-eye", ramp, RedEyeParams{});
    // Column x holds red x + 100, and each is compared with its left neighbour. The corrected red
    // may fall while the input rises: 150 stays 150, 175 becomes 137 and 255 ends at 100. The
    // limit applies to that fall as well.
    for (int x = 1; x < ramp.width(); ++x)
        ASSERT_LE(std::abs(qRed(fixed.pixel(x, 0)) - qRed(fixed.pixel(x - 1, 0))), 3) << "red " << x + 100;
    EXPECT_EQ(qRed(fixed.pixel(255 - 100, 0)), 100);
}

// The levels actually in use, over the three channels.
std::pair<int, int> valueRange(const QImage &img)
{
    // The bounds start crossed, so the first value read sets both; a picture without pixels would
    // return 255 and 0.
    int low = 255, high = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            for (int v : {qRed(img.pixel(x, y)), qGreen(img.pixel(x, y)), qBlue(img.pixel(x, y))}) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    return {low, high};
}

TEST(Tone, AutoEnhanceStretchesALowContrastPicture)
{
    // A dull picture: levels 100..150, a little warmer on the right.
    QImage dull(101, 40, QImage::Format_RGB32);
    // Whole-number halving gives columns 0 and 1 the level 100, columns 2 and 3 the level 101, and
    // so on, which is why the check for rising brightness steps by two columns. Blue grows more
    // slowly and reaches 140 where red and green reach 150, giving the right side its yellowish
    // cast.
    for (int y = 0; y < dull.height(); ++y)
        for (int x = 0; x < dull.width(); ++x)
            dull.setPixel(x, y, qRgb(100 + x / 2, 100 + x / 2, 100 + x * 2 / 5));
    const QImage out = applyOperation("auto-enhance", dull, AutoEnhanceParams{});
    const auto [low, high] = valueRange(out);
    // The input spans 50 levels, so passing both bounds means the range grew to more than 130.
    EXPECT_LT(low, 60);
    EXPECT_GT(high, 190);
    // Brighter stays brighter.
    for (int x = 2; x < dull.width(); x += 2)
        ASSERT_GT(qGreen(out.pixel(x, 0)), qGreen(out.pixel(x - 2, 0))) << x;
    // The warmer side is a little more vivid, not changed in hue.
    const QColor before = QColor::fromRgb(dull.pixel(100, 0)), after = QColor::fromRgb(out.pixel(100, 0));
    EXPECT_GT(after.hslSaturation(), before.hslSaturation());
    // A stretch that treats the channels separately could shift the hue, so it is held to 3
    // degrees.
    EXPECT_NEAR(after.hslHue(), before.hslHue(), 3);
}

TEST(Tone, AutoEnhanceKeepsGreysGreyAndAFullRangePictureNearlyAsItIs)
{
    // A row holds each grey level once, so the histogram already reaches from 0 to 255 and there
    // is nothing left to stretch.
    QImage greys(256, 4, QImage::Format_RGB32);
    for (int y = 0; y < greys.height(); ++y)
        for (int x = 0; x < greys.width(); ++x)
            greys.setPixel(x, y, qRgb(x, x, x));
    const QImage out = applyOperation("auto-enhance", greys, AutoEnhanceParams{});
    for (int x = 0; x < greys.width(); ++x) {
        // The four rows are alike, so the first stands for the rest.
        const QRgb p = out.pixel(x, 0);
        // No slack between the channels: a difference of one level would already be a tint. The
        // brightness itself may move by up to 3 levels.
        ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x;
        ASSERT_LE(std::abs(qRed(p) - x), 3) << x;
    }
}

// The histogram is counted in bands of rows over the cores; the result must
// not depend on where the rows lie.
TEST(Tone, AutoEnhanceDoesNotDependOnTheOrderOfRows)
{
    // Both sides are odd, and 257 is prime, so the rows cannot be split into equal bands of more
    // than one row.
    const QImage picture = makeTestPicture(QSize(301, 257));
    // Under the "flip" id these parameters turn top to bottom, so the rows reach the histogram in
    // reverse order. Enhancing and then flipping must give exactly the same picture as flipping
    // and then enhancing.
    const QImage upsideDown = applyOperation("flip", picture, FlipParams{});
    EXPECT_EQ(
        applyOperation("flip", applyOperation("auto-enhance", picture, AutoEnhanceParams{}), FlipParams{}),
        applyOperation("auto-enhance", upsideDown, AutoEnhanceParams{}));
}

} // namespace
