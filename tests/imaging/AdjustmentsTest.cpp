// The colour adjustments and 3 x 3 filters of the operations table, checked
// against numbers worked out here, and their limitation to a selected area.
#include "../codecs/TestPictures.h"
#include "imaging/Operations.h"

#include <gtest/gtest.h>

using namespace lumora::imaging;

namespace {

// Builds a picture one row high, the first colour at x = 0. The default format has no alpha; a
// caller that wants alpha kept must pass a format such as ARGB32.
QImage onePixelRow(std::initializer_list<QRgb> pixels, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(int(pixels.size()), 1, format);
    int x = 0;
    for (QRgb p : pixels)
        img.setPixel(x++, 0, p);
    return img;
}

TEST(Adjustments, ColourOperationsGiveTheWorkedOutValues)
{
    // An ordinary colour, white for the upper limit, and a colour whose channels reach 255, stay
    // at 0 and need rounding.
    const QImage row = onePixelRow({qRgb(100, 50, 200), qRgb(255, 255, 255), qRgb(250, 0, 9)});

    // Each brightness step multiplies by 1.1: two give 1.21, rounded per step.
    const QImage once = applyOperation("brightness", row, ChannelScaleParams{});
    // Works on the result of the first step, not on the row. In the third pixel 250 becomes 275
    // and is limited to 255, 0 stays 0, and 9 goes to 9.9, rounded to 10, then to 11.
    const QImage twice = applyOperation("brightness", once, ChannelScaleParams{});
    EXPECT_EQ(once.pixel(0, 0), qRgb(110, 55, 220));
    EXPECT_EQ(twice.pixel(0, 0), qRgb(121, 61, 242));
    EXPECT_EQ(twice.pixel(1, 0), qRgb(255, 255, 255)) << "white stays white";
    EXPECT_EQ(twice.pixel(2, 0), qRgb(255, 0, 11));

    // Each channel becomes 255 minus itself: 255 - 100 = 155, 255 - 50 = 205, 255 - 200 = 55.
    EXPECT_EQ(applyOperation("negative", row, PlainParams{}).pixel(0, 0), qRgb(155, 205, 55));
    // 0.299 * 100 + 0.587 * 50 + 0.114 * 200 = 82.05
    EXPECT_EQ(applyOperation("gray", row, PlainParams{}).pixel(0, 0), qRgb(82, 82, 82));
    EXPECT_EQ(applyOperation("fill", row, FillParams{QColor(1, 2, 3)}).pixel(2, 0), qRgb(1, 2, 3));

    // Grey levels 0, 82.05, 255, 76.245: the average 103.3 splits them.
    const QImage bw = applyOperation(
        "bw", onePixelRow({qRgb(0, 0, 0), qRgb(100, 50, 200), qRgb(255, 255, 255), qRgb(255, 0, 0)}),
        PlainParams{});
    EXPECT_EQ(bw.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(bw.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(bw.pixel(2, 0), qRgb(255, 255, 255));
    // Pure red weighs only 0.299 * 255 = 76.245, below the average, so it turns black although its
    // red channel is full.
    EXPECT_EQ(bw.pixel(3, 0), qRgb(0, 0, 0));

    // Between the low (30) and high (150) colour, 40 and 60 are spread over
    // the range; 10 and 200 lie outside and stay.
    const QImage eq = applyOperation("equalize",
                                     onePixelRow({qRgb(10, 10, 10), qRgb(40, 40, 40), qRgb(60, 60, 60),
                                                  qRgb(60, 60, 60), qRgb(200, 200, 200)}),
                                     EqualizeParams{});
    EXPECT_EQ(eq.pixel(0, 0), qRgb(10, 10, 10));
    // 40 is the darkest level found within the range and lands on its low end, 30; 60 is the
    // brightest and lands on the high end, 150.
    EXPECT_EQ(eq.pixel(1, 0), qRgb(30, 30, 30));
    EXPECT_EQ(eq.pixel(2, 0), qRgb(150, 150, 150));
    EXPECT_EQ(eq.pixel(4, 0), qRgb(200, 200, 200));
}

TEST(Adjustments, AlphaIsKept)
{
    // 77 is neither 0 nor 255, so an operation that cleared the alpha or made the pixel opaque
    // would be caught. The picture is a single pixel, so sobel and the filter also run here
    // without any real neighbour.
    const QImage row = onePixelRow({qRgba(100, 50, 200, 77)}, QImage::Format_ARGB32);
    for (const char *id : {"negative", "gray", "bw", "sobel"})
        EXPECT_EQ(qAlpha(applyOperation(id, row, PlainParams{}).pixel(0, 0)), 77) << id;
    EXPECT_EQ(qAlpha(applyOperation("brightness", row, ChannelScaleParams{}).pixel(0, 0)), 77);
    EXPECT_EQ(qAlpha(applyOperation("filter", row, FilterParams{FilterPreset::Blur}).pixel(0, 0)), 77);
}

// The expected centre is computed from kernels written out again here, then a few results are
// compared with figures worked by hand, so that a slip in the loop itself would show too.
TEST(Adjustments, FilterPresetsOnAKnownNeighbourhood)
{
    // The kernels restated, to check the centre of a 3 x 3 picture by hand.
    struct Case
    {
        FilterPreset preset;
        // Weights row by row from the top left, so k[4] is the centre.
        int k[9];
        // Divides the weighted sum. It need not equal the sum of the weights: LowPass1 adds nine
        // ones but divides by 10, so an even area of 100 comes out as 90.
        int divisor;
    };
    const Case cases[] = {
        {FilterPreset::Blur, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9},
        {FilterPreset::Edges, {1, 1, 1, 1, -8, 1, 1, 1, 1}, 1},
        {FilterPreset::Emboss, {-1, 0, 1, -1, 1, 1, -1, 0, 1}, 1},
        {FilterPreset::HighPass1, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1},
        {FilterPreset::HighPass2, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1},
        {FilterPreset::HighPass3, {1, -2, 1, -2, 5, -2, 1, -2, 1}, 1},
        {FilterPreset::LowPass1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},
        {FilterPreset::LowPass2, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16},
    };
    // Red rises to the right, green downwards, blue peaks in the middle.
    QImage n(3, 3, QImage::Format_RGB32);
    // Red takes 20, 80, 140 across and green 30, 80, 130 down, so a kernel applied mirrored or
    // turned gives other numbers. Emboss on red gives -60 + 80 + 420 = 440, limited to 255;
    // mirrored left to right it would be 60 + 80 - 420, limited to 0.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            n.setPixel(x, y, qRgb(20 + 60 * x, 30 + 50 * y, x == 1 && y == 1 ? 100 : 10));
    for (const Case &c : cases) {
        int sum[3] = {};
        for (int i = 0; i < 9; ++i) {
            // Turns the kernel index into a position: i = 5 is column 2, row 1, the pixel right of
            // the centre.
            const QRgb p = n.pixel(i % 3, i / 3);
            sum[0] += c.k[i] * qRed(p);
            sum[1] += c.k[i] * qGreen(p);
            sum[2] += c.k[i] * qBlue(p);
        }
        // The division drops the fraction instead of rounding, and the limit comes after it.
        // LowPass2 on blue gives 12 * 10 + 4 * 100 = 520, and 520 / 16 = 32.5 becomes 32.
        const auto expect = [&](int s) { return std::clamp(s / c.divisor, 0, 255); };
        // Only the centre is compared, as it alone has all eight neighbours; what happens at the
        // picture's edge plays no part.
        EXPECT_EQ(applyOperation("filter", n, FilterParams{c.preset}).pixel(1, 1),
                  qRgb(expect(sum[0]), expect(sum[1]), expect(sum[2])))
            << int(c.preset);
    }
    // Worked by hand: the blurred centre is the mean of 20, 80, 140 (red).
    EXPECT_EQ(qRed(applyOperation("filter", n, FilterParams{FilterPreset::Blur}).pixel(1, 1)), 80);
    // Edges: eight blue 10s around 100 give 80 - 800, limited to 0.
    EXPECT_EQ(qBlue(applyOperation("filter", n, FilterParams{FilterPreset::Edges}).pixel(1, 1)), 0);
    EXPECT_EQ(applyOperation("filter", n, FilterParams{FilterPreset::None}), n) << "None changes nothing";
}

TEST(Adjustments, SobelMarksAStepAndNotAFlatArea)
{
    // Black in columns 0 to 2, white in 3 to 5, so the step lies between columns 2 and 3.
    QImage step(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            step.setPixel(x, y, x < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QImage edges = applyOperation("sobel", step, PlainParams{});
    EXPECT_EQ(edges.pixel(0, 1), qRgb(0, 0, 0));
    // Columns 2 and 3 each have the other colour next to them and are both marked, so the line is
    // two pixels wide. Columns 0 and 5 see one colour only and stay black, which also shows that
    // the picture's border is not taken for an edge.
    EXPECT_EQ(edges.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(edges.pixel(3, 1), qRgb(255, 255, 255));
    EXPECT_EQ(edges.pixel(5, 1), qRgb(0, 0, 0));
}

// Large pictures are worked on in bands of rows over the cores: a band's
// first and last rows see the same neighbours as in one piece.
TEST(Adjustments, LargePicturesGiveWhatSmallPiecesOfThemGive)
{
    // 257 is a prime number, so bands of more than one row cannot all be equally high.
    const QImage big = lumora::testing::makeTestPicture(QSize(301, 257));
    const QImage inverted = applyOperation("negative", big, PlainParams{});
    const QImage embossed = applyOperation("filter", big, FilterParams{FilterPreset::Emboss});
    const QImage edges = applyOperation("sobel", big, PlainParams{});
    int mismatches = 0;
    // The exclusive or flips the three colour bytes, which equals 255 minus each, and leaves the
    // alpha byte alone. Mismatches are counted so that a failure gives one message rather than
    // thousands.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            mismatches += inverted.pixel(x, y) != (big.pixel(x, y) ^ 0x00ffffffu);
    EXPECT_EQ(mismatches, 0);
    // Every row inside a strip of 40 rows, taken at several heights.
    for (int top : {0, 50, 120, 217}) {
        // The last strip starts at 217 and ends exactly with the picture, 217 + 40 = 257.
        const QRect strip(0, top, big.width(), 40);
        const QImage piece = big.copy(strip);
        const QImage pieceEmbossed = applyOperation("filter", piece, FilterParams{FilterPreset::Emboss});
        const QImage pieceEdges = applyOperation("sobel", piece, PlainParams{});
        // Rows 0 and 39 of a strip are left out because their outer neighbours were cut away with
        // the rest of the picture. The columns need no such care, since a strip is as wide as the
        // whole.
        for (int y = 1; y < 39; ++y)
            for (int x = 0; x < big.width(); ++x) {
                ASSERT_EQ(embossed.pixel(x, top + y), pieceEmbossed.pixel(x, y)) << x << "," << top + y;
                ASSERT_EQ(edges.pixel(x, top + y), pieceEdges.pixel(x, y)) << x << "," << top + y;
            }
    }
}

// An operation's id together with the kind of parameters that operation takes.
struct Limited
{
    const char *id;
    OperationParams params;
};

// Every adjustment, limited by every shape, changes pixels inside only.
TEST(Adjustments, ASelectionLimitsEveryOperationToItsArea)
{
    // Equalize is given black to white instead of its default range, so that levels anywhere in
    // the picture can move.
    const Limited ops[] = {
        {"brightness", ChannelScaleParams{}},
        {"negative", PlainParams{}},
        {"bw", PlainParams{}},
        {"gray", PlainParams{}},
        {"equalize", EqualizeParams{QColor(0, 0, 0), QColor(255, 255, 255)}},
        {"filter", FilterParams{FilterPreset::Emboss}},
        {"sobel", PlainParams{}},
        {"fill", FillParams{QColor(7, 8, 9)}},
    };
    const auto shape = [](Selection::Kind kind, QRectF rect, QPolygonF polygon = {}) {
        Selection s;
        s.kind = kind;
        s.rect = rect;
        s.polygon = polygon;
        return s;
    };
    // All four shapes fit within the 61 x 37 picture and leave part of it uncovered, so each run
    // has pixels on both sides of the limit.
    const Selection rect = shape(Selection::Kind::Rectangle, QRectF(5, 4, 20, 12));
    const Selection ellipse = shape(Selection::Kind::Ellipse, QRectF(10, 6, 30, 20));
    const Selection rounded = shape(Selection::Kind::RoundedRectangle, QRectF(2, 2, 40, 25));
    const Selection polygon =
        shape(Selection::Kind::Polygon, {}, QPolygonF({QPointF(30, 3), QPointF(58, 20), QPointF(12, 33)}));
    for (bool alpha : {false, true}) {
        const QImage picture = lumora::testing::makeTestPicture(QSize(61, 37), alpha);
        for (const Selection &s : {rect, ellipse, rounded, polygon}) {
            // The mask is the selection drawn at the picture's size, with 0 meaning outside. It
            // depends on the shape only, so one serves all operations.
            const QImage mask = s.mask(picture.size());
            for (const Limited &op : ops) {
                const QImage out = applyOperationInside(op.id, picture, op.params, s);
                ASSERT_EQ(out.size(), picture.size()) << op.id;
                int changed = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        // Only a mask value of exactly 0 demands an unchanged pixel; one partly
                        // covered at a shape's rim may change.
                        if (qGray(mask.pixel(x, y)) == 0)
                            ASSERT_EQ(out.pixel(x, y), picture.pixel(x, y))
                                << op.id << " shape " << int(s.kind) << " at " << x << "," << y;
                        else
                            changed += out.pixel(x, y) != picture.pixel(x, y);
                    }
                // Without this, an operation that did nothing at all would pass the check above.
                EXPECT_GT(changed, 0) << op.id << " shape " << int(s.kind);
            }
        }
    }
    // Without a selection, the whole picture.
    const QImage picture = lumora::testing::makeTestPicture();
    // A default Selection stands for no selection, so the result must equal that of the plain
    // call.
    EXPECT_EQ(applyOperationInside("negative", picture, PlainParams{}, Selection{}),
              applyOperation("negative", picture, PlainParams{}));
}

} // namespace
