// The shapes placed on pictures: each stays in its box, and the list keeps
// its codes.
#include "imaging/Shapes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace lumora::imaging;

namespace {

// Draws shapes onto blank pictures and judges them by the pixels that changed and the rectangle
// drawShape returns. The broad test runs the whole list of kinds through several sizes and band
// styles, counting changes inside and outside the expected box; the others cover the fill, refused
// input, clipping and lookup by code. This point is the middle of the 200 by 160 pictures, so even
// the 90 pixel tall style fits without clipping.
const QPoint kCentre(100, 80);

struct Coverage
{
    int inside = 0;  // pixels changed in the box
    int outside = 0; // pixels changed anywhere else
    int maxAlpha = 0;
};

// Counts pixels whose value differs, so a pixel drawn in the colour already there goes unnoticed
// and the background must differ from the drawing colours. The highest alpha is taken over changed
// pixels alone and stays 0 when nothing changed.
Coverage compare(const QImage &before, const QImage &after, const QRect &box)
{
    Coverage c;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QRgb a = after.pixel(x, y);
            if (a == before.pixel(x, y))
                continue;
            (box.contains(x, y) ? c.inside : c.outside)++;
            c.maxAlpha = std::max(c.maxAlpha, qAlpha(a));
        }
    return c;
}

struct StyleCase
{
    const char *what;
    QSize size;
    Band inner, outer;
};

TEST(Shapes, EveryShapeDrawsInsideItsBoxOnly)
{
    // The odd width of 31 tests the halving of the size, and 3 by 3 leaves hardly any room for a
    // border and a band.
    const StyleCase styles[] = {
        {"plain", {60, 40}, Band::None, Band::None},
        {"tall, raised bands", {31, 90}, Band::Raised, Band::Raised},
        {"inset bands", {70, 70}, Band::Inset, Band::Inset},
        {"tiny", {3, 3}, Band::None, Band::Raised},
    };
    for (const StyleCase &s : styles)
        for (const ShapeKind &kind : shapeKinds()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + s.what);
            // A transparent picture: everything drawn must also be opaque.
            QImage picture(200, 160, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            // QImage shares its data until one copy is written to, so this one keeps the blank
            // state while the other is drawn on.
            const QImage before = picture;
            ShapeStyle style;
            style.code = kind.code;
            style.size = s.size;
            style.fill = QColor(200, 30, 30, 40); // a colour's own alpha is not used
            style.border = Qt::blue;
            style.inner = Qt::yellow;
            style.outer = Qt::green;
            style.innerBand = s.inner;
            style.outerBand = s.outer;
            // Halves are rounded down, and drawShape has to round alike: a width of 31 starts at
            // 100 - 15 = 85 and ends at 115, a width of 60 runs from 70 to 129.
            const QRect box(kCentre - QPoint(s.size.width() / 2, s.size.height() / 2), s.size);
            EXPECT_EQ(drawShape(picture, kCentre, style), box);
            const Coverage c = compare(before, picture, box);
            // More than a fifth of the box must change, which guards against a shape that is
            // hardly drawn. For 3 by 3 the whole-number division gives 1, so two pixels are
            // enough.
            EXPECT_GT(c.inside, box.width() * box.height() / 5);
            EXPECT_EQ(c.outside, 0);
            // This is the highest alpha found, so it proves that some pixel is opaque and still
            // allows softer edges.
            EXPECT_EQ(c.maxAlpha, 255);
        }
}

TEST(Shapes, FillsTheMiddleAndKeepsTheCornersOfAPlainShape)
{
    QImage picture(200, 160, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ShapeStyle style;
    style.code = 8002; // ellipse
    style.size = {100, 60};
    style.fill = Qt::red;
    drawShape(picture, kCentre, style);
    EXPECT_EQ(picture.pixel(kCentre), qRgb(255, 0, 0));
    // The box starts at (50, 50), so this pixel, (51, 51), is one step in from its corner, still
    // inside the box but well outside the ellipse.
    EXPECT_EQ(picture.pixel(kCentre - QPoint(49, 29)), qRgb(255, 255, 255));
}

TEST(Shapes, UnknownCodeEmptySizeOrFarPointDrawNothing)
{
    struct Case
    {
        const char *what;
        int code;
        QSize size;
        QPoint at;
    } cases[] = {
        {"unknown code", 7999, {40, 40}, kCentre},
        {"empty size", 8001, {0, 40}, kCentre},
        {"outside the picture", 8001, {40, 40}, {500, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture(200, 160, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QImage before = picture;
        ShapeStyle style;
        style.code = c.code;
        style.size = c.size;
        style.fill = Qt::black;
        EXPECT_TRUE(drawShape(picture, c.at, style).isEmpty());
        EXPECT_EQ(picture, before);
    }
}

TEST(Shapes, ShapeAtTheEdgeIsClippedToThePicture)
{
    // The colour table holds white alone, so the red expected below cannot be stored unless
    // drawing adds to the table or changes the format.
    QImage picture(100, 100, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(255, 255, 255)});
    picture.fill(0);
    ShapeStyle style;
    style.code = 8001;
    style.size = {40, 40};
    style.fill = Qt::red;
    // Centred on the corner, the box runs from -20 to 19; the part from 0 to 19 remains, and the
    // returned rectangle is that clipped part.
    EXPECT_EQ(drawShape(picture, {0, 0}, style), QRect(0, 0, 20, 20));
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 0, 0));
}

TEST(Shapes, CodesAreUniqueAndFoundAgain)
{
    std::set<int> codes;
    for (const ShapeKind &kind : shapeKinds()) {
        EXPECT_TRUE(codes.insert(kind.code).second) << kind.code;
        // The lookup must return the address of the list's own entry, not an equal copy.
        EXPECT_EQ(shapeByCode(kind.code), &kind);
    }
    EXPECT_EQ(shapeKinds().front().code, 8012); // what a new window starts with
    EXPECT_EQ(shapeByCode(0), nullptr);
}

} // namespace
