// The picture operations, tested on generated pictures.
#include "imaging/Operations.h"
#include "../codecs/TestPictures.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace lumora::imaging;
using lumora::testing::compare;
using lumora::testing::makeTestPicture;

namespace {
// Runs the picture operations on small generated images and compares single pixels, sizes and
// error bounds with values that follow from the input. The resampling checks are parameterised and
// run once per listed filter; the filter's name, from filterName, labels both the printed
// parameter and the test. The later tests call the geometry, colour depth and layer functions
// directly, and the last one goes through the operations table by id. filterName is declared ahead
// of its body because PrintTo, which must sit in the enum's namespace, calls it first.
const char *filterName(ResampleFilter f);
}

// Beside the enum, where GoogleTest's printer looks for it.
namespace lumora::imaging {
static void PrintTo(ResampleFilter f, std::ostream *os)
{
    *os << filterName(f);
}
} // namespace lumora::imaging

namespace {

// The returned text becomes part of a test name, so it must be unique per filter and hold only
// letters, digits and underscores, as GoogleTest demands. A value outside the listed enumerators
// falls through the switch to "Unknown".
const char *filterName(ResampleFilter f)
{
    switch (f) {
    case ResampleFilter::None:
        return "None";
    case ResampleFilter::Triangle:
        return "Triangle";
    case ResampleFilter::Hermite:
        return "Hermite";
    case ResampleFilter::Bell:
        return "Bell";
    case ResampleFilter::BSpline:
        return "BSpline";
    case ResampleFilter::Lanczos3:
        return "Lanczos3";
    case ResampleFilter::Mitchell:
        return "Mitchell";
    case ResampleFilter::Box:
        return "Box";
    }
    return "Unknown";
}

// The parameter is the filter under test; the bodies read it with GetParam().
class EveryFilter : public ::testing::TestWithParam<ResampleFilter>
{
};

// A flat picture stays flat at any size: catches weights that do not add up
// to one and edge pixels that lose part of their kernel.
TEST_P(EveryFilter, KeepsAFlatPictureFlat)
{
    QImage flat(37, 23, QImage::Format_RGB32);
    flat.fill(qRgb(200, 100, 50));
    // Strong shrinking, one pixel less each way, and growing: 111 is exactly 3 times 37, while 70
    // is one more than 3 times 23, so the height has no whole ratio.
    for (QSize size : {QSize(5, 3), QSize(36, 22), QSize(111, 70)}) {
        const QImage out = resample(flat, {size, GetParam()});
        ASSERT_EQ(out.size(), size);
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(qRgb(200, 100, 50));
        // One level of difference is allowed for rounding.
        EXPECT_LE(compare(expected, out).max, 1) << size.width();
    }
}

// The left half is transparent black and the right half opaque white. Going from 20 to 7 columns
// puts the border at 3.5, inside output column 3, which therefore mixes both halves. Mixing colour
// without regard to alpha would drag its red to about 128; weighting by alpha keeps it near 255
// and lets the alpha alone fall.
TEST_P(EveryFilter, TransparentPixelsDoNotBleedColour)
{
    QImage img(20, 10, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            img.setPixel(x, y, qRgba(255, 255, 255, 255));
    const QImage out = resample(img, {QSize(7, 4), GetParam()});
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            // Pixels with alpha of 32 or less are passed over, since their colour rests on few
            // levels and a rounding weighs heavily.
            if (qAlpha(out.pixel(x, y)) > 32) {
                EXPECT_GT(qRed(out.pixel(x, y)), 200) << x << "," << y;
            }
        }
    }
}

// The filters are written out by hand, so a new enumerator is not tested until it is added here.
// The last argument turns each one into the end of the test name, such as
// KeepsAFlatPictureFlat/Lanczos3.
INSTANTIATE_TEST_SUITE_P(Filters, EveryFilter,
                         ::testing::Values(ResampleFilter::None, ResampleFilter::Triangle,
                                           ResampleFilter::Hermite, ResampleFilter::Bell,
                                           ResampleFilter::BSpline, ResampleFilter::Lanczos3,
                                           ResampleFilter::Mitchell, ResampleFilter::Box),
                         [](const auto &p) { return std::string(filterName(p.param)); });

TEST(Resample, ShrinkingAveragesInsteadOfSkipping)
{
    // One-pixel stripes: skipping pixels would give pure black or white.
    QImage stripes(64, 8, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 8; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage out = resample(stripes, {QSize(8, 8), ResampleFilter::Lanczos3});
    // Eight source columns go into one output column, four black and four white, so their mean is
    // 127.5. The margin of 10 leaves room for the filter weighing neighbours unequally.
    EXPECT_NEAR(qRed(out.pixel(4, 4)), 128, 10);
}

TEST(Geometry, CropCanvasFlipAndTurn)
{
    const QImage img = makeTestPicture(QSize(10, 6));
    // The rectangle asks for 30 rows from y = 1, but the picture has 6, so the crop ends at the
    // picture's edge with 5 rows.
    const QImage cropped = crop(img, {QRect(2, 1, 5, 30)});
    ASSERT_EQ(cropped.size(), QSize(5, 5));
    EXPECT_EQ(cropped.pixel(0, 0), img.pixel(2, 1));

    // The canvas grows by 2 columns and loses 2 rows. The picture stays at the top left, so (9, 3)
    // is unchanged, and x = 11 lies past its old width of 10 and shows the fill.
    const QImage canvas = resizeCanvas(img, {QSize(12, 4), Qt::red});
    ASSERT_EQ(canvas.size(), QSize(12, 4));
    EXPECT_EQ(canvas.pixel(9, 3), img.pixel(9, 3));
    EXPECT_EQ(canvas.pixel(11, 0), qRgb(255, 0, 0));

    // True mirrors left to right, so x = 0 takes its pixel from x = 9; false turns top to bottom,
    // so y = 0 takes it from y = 5.
    EXPECT_EQ(flip(img, {true}).pixel(0, 0), img.pixel(9, 0));
    EXPECT_EQ(flip(img, {false}).pixel(0, 0), img.pixel(0, 5));

    const QImage turned = orientUpright(img, {6}); // stored turned left: turn right
    ASSERT_EQ(turned.size(), QSize(6, 10));
    // A quarter turn to the right swaps the sides and moves the top left corner to the top right,
    // x = 5 of 6 columns.
    EXPECT_EQ(turned.pixel(5, 0), img.pixel(0, 0));
}

TEST(ColorDepth, PalettesHoldAtMostTheirColoursAndStayClose)
{
    const QImage img = makeTestPicture(QSize(64, 64));
    double previous = 0;
    for (int bits : {8, 6, 4, 2}) {
        const QImage out = convertDepth(img, {bits, true});
        // The limits are 256, 64, 16 and 4 colours.
        EXPECT_LE(uniqueColorCount(out), qint64(1) << bits) << bits;
        // Fewer colours, more error, but far less than keeping only the top
        // bits of each channel would give.
        const double mean = compare(img, out).mean;
        // The half level of slack lets the mean error dip slightly from one depth to the next
        // without failing.
        EXPECT_GE(mean + 0.5, previous) << bits;
        previous = mean;
        QImage truncated = img.copy();
        // The bits are shared among three channels, at least one each: 8 and 6 bits keep two per
        // channel (shift 6, 200 becomes 192), 4 and 2 bits keep one (shift 7, 200 becomes 128). At
        // 2 bits the truncated picture may thus use 8 colours against the palette's 4, and the
        // palette must still come closer.
        const int shift = 8 - qMax(1, bits / 3);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb p = img.pixel(x, y);
                truncated.setPixel(
                    x, y,
                    qRgb(qRed(p) >> shift << shift, qGreen(p) >> shift << shift, qBlue(p) >> shift << shift));
            }
        EXPECT_LT(mean, compare(img, truncated).mean) << bits;
    }
}

TEST(ColorDepth, FewColoursSurviveExactlyAndOneBitIsBlackAndWhite)
{
    QImage img(9, 9, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(10, 200, 30), qRgb(250, 0, 90), qRgb(1, 2, 3)};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            img.setPixel(x, y, colours[(x + y) % 3]);
    // Three colours fit into the four entries of a 2-bit palette, so no error at all is accepted.
    EXPECT_EQ(compare(img, convertDepth(img, {2, true})).max, 0);
    const QImage mono = convertDepth(makeTestPicture(), {1, true});
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x) {
            const QRgb p = mono.pixel(x, y);
            EXPECT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
        }
    EXPECT_EQ(convertDepth(img, {16, true}).format(), QImage::Format_RGB555);
    EXPECT_EQ(uniqueColorCount(img), 3);
}

TEST(Layers, MergeDrawsVisibleLayersWithOpacity)
{
    QImage base(10, 10, QImage::Format_RGB32);
    base.fill(Qt::black);
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    MergeParams params;
    // The first layer covers 2 to 5 both ways, and half white over black gives about 128 at (3,
    // 3). The second covers 6 to 9 at full opacity but is marked not visible, so (7, 7) must stay
    // black.
    params.layers = {Layer{white, QPoint(2, 2), 0.5, true}, Layer{white, QPoint(6, 6), 1.0, false}};
    const QImage out = mergeLayers(base, params);
    EXPECT_NEAR(qRed(out.pixel(3, 3)), 128, 2);
    EXPECT_EQ(out.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(Layers, MergeDownJoinsTwoLayersIntoOneCoveringBoth)
{
    QImage red(4, 4, QImage::Format_ARGB32), blue(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QList<Layer> layers{Layer{red, QPoint(0, 0), 1.0, true}, Layer{blue, QPoint(2, 6), 0.5, true},
                              Layer{red, QPoint(9, 9), 1.0, true}};
    // Layer 1 is joined into layer 0 beneath it. Red covers 0 to 3 both ways, blue x 2 to 5 and y
    // 6 to 9, so the box around both is 6 by 10 at (0, 0). The third layer moves down to index 1
    // untouched.
    const QList<Layer> merged = mergeDown(layers, 1);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].position, QPoint(0, 0));
    EXPECT_EQ(merged[0].image.size(), QSize(6, 10));
    EXPECT_EQ(merged[0].image.pixel(1, 1), qRgba(255, 0, 0, 255));
    EXPECT_NEAR(qAlpha(merged[0].image.pixel(3, 8)), 128, 2); // half-transparent blue kept
    EXPECT_EQ(qAlpha(merged[0].image.pixel(5, 1)), 0);        // gap between the two
    EXPECT_EQ(merged[1].position, QPoint(9, 9));
    // The bottom layer has nothing beneath it to join, so the list keeps its three entries.
    EXPECT_EQ(mergeDown(layers, 0).size(), 3);
}

TEST(OperationTable, IdsAreUniqueAndEachTakesOnlyItsOwnParameters)
{
    QSet<QString> ids;
    const QImage img = makeTestPicture();
    for (const Operation &op : operations()) {
        EXPECT_FALSE(ids.contains(QString::fromLatin1(op.id))) << op.id;
        ids.insert(QString::fromLatin1(op.id));
        // Addresses are compared, so the lookup must return the entry of the table itself and not
        // a copy.
        EXPECT_EQ(findOperation(op.id), &op);
        // A struct of another operation is refused rather than misread.
        const OperationParams wrong =
            QByteArray(op.id) == "crop" ? OperationParams(FlipParams{}) : CropParams{};
        EXPECT_TRUE(op.apply(img, wrong).isNull()) << op.id;
    }
    EXPECT_EQ(findOperation("resize")->apply(img, ResampleParams{QSize(5, 5)}).size(), QSize(5, 5));
    // By id, as the picture window calls them; an unknown id gives nothing.
    EXPECT_EQ(applyOperation("flip", img, FlipParams{}), flip(img, {false}));
    // The same FlipParams{} flips the other way under this id: the id decides the direction, not
    // the flag passed along.
    EXPECT_EQ(applyOperation("mirror", img, FlipParams{}), flip(img, {true}));
    EXPECT_TRUE(applyOperation("no-such-operation", img, FlipParams{}).isNull());
}

} // namespace
