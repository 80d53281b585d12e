// The neighbourhood operations of the operations table: neutral settings,
// medians against a plain sort, the shape of blurs, sharpening and shadows.
#include "../codecs/TestPictures.h"
#include "imaging/Operations.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace lumora::imaging;

namespace {

// Neighbouring pixels of noise are unrelated, so a result shifted or mixed by even one pixel shows
// up. The seed makes the picture the same in every run. ARGB32 is not premultiplied, so colours
// survive under any alpha, including 0.
QImage randomPicture(QSize size, bool alpha, quint32 seed = 1)
{
    QImage img(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, alpha ? rng.generate() : (rng.generate() | 0xff000000u));
    return img;
}

// A new QImage holds undefined pixels until it is filled.
QImage flat(QSize size, QRgb color, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(size, format);
    img.fill(color);
    return img;
}

// Columns left of `edge` one grey, the rest another.
QImage step(int edge, int left, int right)
{
    // The picture is square and twice as wide as `edge`, so the step sits in the middle: for an
    // edge of 10, columns 0 to 9 are `left` and 10 to 19 are `right`.
    QImage img(2 * edge, 2 * edge, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, x < edge ? qRgb(left, left, left) : qRgb(right, right, right));
    return img;
}

// One call of applyOperation: the operation's name in the table and the settings to run it with.
// The settings have to be of the type that operation expects.
struct Case
{
    const char *id;
    OperationParams params;
};

TEST(Filters, NeutralSettingsChangeNothing)
{
    // Some operations have more than one neutral setting, so they are listed more than once:
    // "unsharp" has either its first or its second value at 0. A 1 x 1 median window holds just
    // the pixel itself.
    const Case cases[] = {
        {"sharpen", SharpenParams{0, 4}},
        {"sharpen", SharpenParams{0, 8}},
        {"denoise", DenoiseParams{0}},
        {"unsharp", UnsharpParams{100, 0, 0}},
        {"unsharp", UnsharpParams{0, 3, 0}},
        {"blur", BlurParams{0}},
        {"median", MedianParams{1, 1}},
        {"filter", FilterParams{FilterPreset::None}},
        {"motion-blur", MotionBlurParams{0, 0, 7}},
    };
    for (bool alpha : {false, true}) {
        // Width and height differ, so a mix-up of the two cannot pass unnoticed.
        const QImage picture = randomPicture(QSize(23, 17), alpha);
        for (const Case &c : cases)
            EXPECT_EQ(applyOperation(c.id, picture, c.params), picture) << c.id << " alpha " << alpha;
    }
}

TEST(Filters, AlphaAndSizeAreKept)
{
    const Case cases[] = {
        {"median", MedianParams{5, 5}},
        {"median", MedianParams{9, 5}},
        {"sharpen", SharpenParams{300, 8}},
        {"denoise", DenoiseParams{3}},
        {"unsharp", UnsharpParams{200, 2, 0}},
        {"blur", BlurParams{1.5}},
        {"motion-blur", MotionBlurParams{45, 6, 7}},
        {"inner-shadow", InnerShadowParams{}},
    };
    const QImage picture = randomPicture(QSize(31, 19), true);
    for (const Case &c : cases) {
        const QImage out = applyOperation(c.id, picture, c.params);
        // Stops here on a wrong size, since the loop below reads `picture` at the coordinates of
        // `out`.
        ASSERT_EQ(out.size(), picture.size()) << c.id;
        // Counting first gives one message per operation instead of up to 31 x 19 = 589.
        int changedAlpha = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                changedAlpha += qAlpha(out.pixel(x, y)) != qAlpha(picture.pixel(x, y));
        EXPECT_EQ(changedAlpha, 0) << c.id;
    }
}

// The median restated as a plain sort of every window (edges repeated). The
// window sizes reach both ways the filter works: networks for the small ones,
// histograms for the rest. The picture is large enough to be cut into bands.
TEST(Filters, MedianIsTheMiddleOfTheSortedWindow)
{
    const QImage picture = randomPicture(QSize(270, 245), true, 7);
    const int w = picture.width(), h = picture.height();
    for (const auto &[mw, mh] : {std::pair{3, 3}, {5, 5}, {2, 5}, {4, 5}, {6, 5}, {1, 4}, {7, 3}}) {
        const QImage out = applyOperation("median", picture, MedianParams{mw, mh});
        std::vector<int> window;
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int shift : {0, 8, 16}) {
                    // Blue, green and red are sorted separately, so the expected pixel can mix
                    // channels from different neighbours. Alpha is left out because the median
                    // keeps it.
                    window.clear();
                    for (int dy = -(mh / 2); dy < mh - mh / 2; ++dy)
                        for (int dx = -(mw / 2); dx < mw - mw / 2; ++dx)
                            window.push_back(int(picture.pixel(std::clamp(x + dx, 0, w - 1),
                                                               std::clamp(y + dy, 0, h - 1)) >>
                                                 shift) &
                                             0xff);
                    // For an even number of values this picks the lower of the two middle ones: 2
                    // x 5 = 10 values give index 9 / 2 = 4, and 3 x 3 = 9 values also give 4. An
                    // even side reaches one pixel further to the left or top: a width of 4 covers
                    // -2 to 1. A partial sort is enough, as just this one position is read.
                    std::nth_element(window.begin(), window.begin() + (mw * mh - 1) / 2, window.end());
                    mismatches += int((out.pixel(x, y) >> shift) & 0xff) != window[size_t(mw * mh - 1) / 2];
                }
        EXPECT_EQ(mismatches, 0) << mw << "x" << mh;
    }
}

TEST(Filters, MedianRemovesASaltPixelAndKeepsAStep)
{
    // One white pixel can never be the middle value of these windows, where the other values are
    // all 100.
    QImage salted = flat(QSize(15, 15), qRgb(100, 100, 100));
    salted.setPixel(7, 7, qRgb(255, 255, 255));
    const QImage edge = step(10, 30, 200);
    for (const auto &[mw, mh] : {std::pair{3, 3}, {5, 5}, {20, 5}}) {
        EXPECT_EQ(applyOperation("median", salted, MedianParams{mw, mh}),
                  flat(QSize(15, 15), qRgb(100, 100, 100)))
            << mw << "x" << mh;
        // An even window moves the step by a column. With 20 x 5 at x = 10 it covers columns 0 to
        // 19, half of them 30 and half 200, and the lower middle value is 30 where the picture has
        // 200.
        if (mw % 2) {
            EXPECT_EQ(applyOperation("median", edge, MedianParams{mw, mh}), edge) << mw << "x" << mh;
        }
    }
    EXPECT_EQ(applyOperation("denoise", salted, DenoiseParams{1000}),
              flat(QSize(15, 15), qRgb(100, 100, 100)));
    EXPECT_EQ(applyOperation("denoise", edge, DenoiseParams{1000}), edge);
}

TEST(Filters, BlurKeepsFlatAreasAndTheSumOfADot)
{
    for (double radius : {0.4, 2.0, 7.3}) {
        // A flat picture comes back unchanged only if the weights add up to one after rounding.
        // The channel at 255 would show the slightest loss, and the unequal channels would show a
        // mix-up.
        const QImage grey = flat(QSize(30, 20), qRgb(37, 150, 255));
        EXPECT_EQ(applyOperation("blur", grey, BlurParams{radius}), grey) << radius;

        // A 3 x 3 dot: spread thinly, each pixel of it still counts.
        QImage dot = flat(QSize(61, 61), qRgb(0, 0, 0));
        // The dot is centred on (30, 30), with 29 black pixels between it and each border.
        for (int y = 29; y <= 31; ++y)
            for (int x = 29; x <= 31; ++x)
                dot.setPixel(x, y, qRgb(255, 255, 255));
        const QImage blurred = applyOperation("blur", dot, BlurParams{radius});
        int sum = 0;
        for (int y = 0; y < 61; ++y)
            for (int x = 0; x < 61; ++x)
                sum += qRed(blurred.pixel(x, y));
        // The full sum is 9 x 255 = 2295 and may be off by 229.5.
        EXPECT_NEAR(sum, 9 * 255, 9 * 255 * 0.1) << radius; // the faintest edge rounds to 0
        EXPECT_GT(qRed(blurred.pixel(28, 30)), 0) << radius;
        // Columns 27 and 33 are both 3 away from the centre, so a blur that leans to one side
        // fails here, and the next check does the same for rows.
        EXPECT_EQ(blurred.pixel(27, 30), blurred.pixel(33, 30)) << radius;
        EXPECT_EQ(blurred.pixel(30, 27), blurred.pixel(30, 33)) << radius;
    }
}

TEST(Filters, SharpeningRaisesTheContrastOfAnEdge)
{
    const QImage edge = step(10, 100, 150);
    // Reads the two columns that meet at the edge, 9 and 10, on a row in the middle of the
    // picture.
    const auto around = [](const QImage &img) {
        return std::pair{qRed(img.pixel(9, 10)), qRed(img.pixel(10, 10))};
    };
    for (const Case &c : {Case{"sharpen", SharpenParams{100, 4}}, Case{"sharpen", SharpenParams{100, 8}},
                          Case{"unsharp", UnsharpParams{100, 2, 0}}}) {
        const auto [left, right] = around(applyOperation(c.id, edge, c.params));
        EXPECT_LT(left, 100) << c.id;
        EXPECT_GT(right, 150) << c.id;
    }
    // Negative levels soften instead.
    const auto [left, right] = around(applyOperation("sharpen", edge, SharpenParams{-500, 4}));
    EXPECT_GT(left, 100);
    EXPECT_LT(right, 150);
    // A threshold above the step's difference leaves it alone.
    EXPECT_EQ(applyOperation("unsharp", edge, UnsharpParams{100, 2, 0.25}), edge);
}

TEST(Filters, MotionBlurAtZeroDegreesBlursOnlyAlongTheRows)
{
    QImage rows(40, 40, QImage::Format_RGB32), columns(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Stripes three pixels thick: `rows` is constant along x and `columns` along y.
            // Averaging along a row therefore leaves the first as it is and must change the
            // second.
            rows.setPixel(x, y, (y / 3) % 2 ? qRgb(200, 200, 200) : qRgb(10, 10, 10));
            columns.setPixel(x, y, (x / 3) % 2 ? qRgb(200, 200, 200) : qRgb(10, 10, 10));
        }
    const MotionBlurParams along{0, 9, 7};
    EXPECT_EQ(applyOperation("motion-blur", rows, along), rows);
    EXPECT_NE(applyOperation("motion-blur", columns, along), columns);
    // The same stripes must change at 90 degrees, which shows that the angle is taken into
    // account.
    EXPECT_NE(applyOperation("motion-blur", rows, MotionBlurParams{90, 9, 7}), rows);
}

TEST(Filters, SoftShadowGrowsThePictureAndFallsAtTheOffset)
{
    const QRgb red = qRgb(220, 30, 30);
    for (bool alpha : {false, true}) {
        const QImage picture = flat(QSize(40, 30), red, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const QImage out = applyOperation("soft-shadow", picture, SoftShadowParams{});
        // Offset 4 and a reach of three radii (15) beyond it.
        ASSERT_EQ(out.size(), QSize(40 + 4 + 15, 30 + 4 + 15)) << alpha;
        // The picture stays at the top left and hides the shadow under it. It is converted first
        // because QImage compares formats as well as pixels.
        EXPECT_EQ(out.copy(0, 0, 40, 30), picture.convertToFormat(out.format())) << alpha;
        // The first point lies just past the lower right corner of the 40 x 30 picture, where the
        // shadow falls. The second is in the last column of the top row, out of its reach.
        const QRgb corner = out.pixel(42, 32), far = out.pixel(58, 0);
        if (alpha) {
            EXPECT_EQ(corner & 0x00ffffffu, 0u) << "black shadow";
            EXPECT_GT(qAlpha(corner), 80);
            EXPECT_EQ(qAlpha(far), 0) << "beyond the shadow: transparent";
        } else {
            EXPECT_LT(qRed(corner), 170);
            EXPECT_EQ(qRed(corner), qBlue(corner)) << "grey: black over white";
            EXPECT_EQ(far, qRgb(255, 255, 255)) << "beyond the shadow: white";
        }
    }
    const QImage same = applyOperation("soft-shadow", flat(QSize(20, 20), red),
                                       SoftShadowParams{5, 4, 4, false, Qt::black, 100});
    // With these settings the shadow may not enlarge the picture.
    EXPECT_EQ(same.size(), QSize(20, 20));
}

TEST(Filters, InnerShadowDarkensOnlyTheTopAndLeftInsideEdges)
{
    const QImage white = flat(QSize(50, 50), qRgb(255, 255, 255));
    const QImage out = applyOperation("inner-shadow", white, InnerShadowParams{});
    ASSERT_EQ(out.size(), white.size());
    // (48, 2) is at the right side but still within the band along the top, so it is dark, while
    // (48, 25) further down the same column is white.
    for (QPoint p : {QPoint(1, 1), QPoint(25, 1), QPoint(1, 25), QPoint(48, 2)})
        EXPECT_LT(qRed(out.pixel(p)), 200) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(48, 25), QPoint(25, 48), QPoint(48, 48), QPoint(25, 25)})
        EXPECT_EQ(out.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
}

// Large pictures are computed in bands of rows: rows far enough from a strip's
// own top and bottom come out as in the whole picture.
TEST(Filters, LargePicturesGiveWhatStripsOfThemGive)
{
    const QImage big = lumora::testing::makeTestPicture(QSize(301, 257), true);
    const Case cases[] = {
        {"median", MedianParams{5, 5}},
        {"median", MedianParams{12, 5}},
        {"sharpen", SharpenParams{250, 8}},
        {"unsharp", UnsharpParams{150, 2, 0.02}},
        {"blur", BlurParams{2}},
        {"motion-blur", MotionBlurParams{30, 6, 7}},
        {"filter", FilterParams{FilterPreset::HighPass3}},
    };
    // Next to a cut, a strip repeats its own edge where the whole picture has real neighbours, so
    // those rows differ. The margin has to be at least as large as the vertical reach of every
    // case above; a case with a wider reach needs a larger one.
    const int margin = 8;
    for (const Case &c : cases) {
        const QImage whole = applyOperation(c.id, big, c.params);
        // The last strip ends exactly at the bottom: 217 + 40 = 257.
        for (int top : {0, 60, 130, 217}) {
            const QImage strip = applyOperation(c.id, big.copy(0, top, big.width(), 40), c.params);
            int mismatches = 0;
            // The strip at 0 shares its top edge with the whole picture, so rows 0 to 31 are
            // compared there, and rows 8 to 31 in the others.
            for (int y = top ? margin : 0; y < 40 - margin; ++y)
                for (int x = 0; x < big.width(); ++x)
                    mismatches += whole.pixel(x, top + y) != strip.pixel(x, y);
            EXPECT_EQ(mismatches, 0) << c.id << " strip at " << top;
        }
    }
}

} // namespace
