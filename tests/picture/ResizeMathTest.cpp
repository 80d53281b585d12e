/*
 * Checks the picture-size arithmetic, the resize and area-capture functions, and the rules that
 * turn a typed name into a file path. The picture tests paint known colours into a small image,
 * pass it through one call and look at the pixels that come out, so a wrong offset, cut or scale
 * shows as a wrong colour. filled and framedCapture build the inputs and allPixels checks a
 * region. The tests share no state and can run in any order.
 */
#include "picture/ResizeMath.h"
#include "ScratchHome.h"

#include <QImage>

using namespace resizemath;

namespace {

QImage filled(QSize size, const QColor &colour)
{
    // A new QImage of a given size starts with undefined pixels, so the fill has to come before
    // anything reads it.
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

bool allPixels(const QImage &img, QRect area, const QColor &colour)
{
    // QRect's bottom and right are the last row and column inside the area, hence <=. An empty
    // area passes. QColor equality includes alpha, so an opaque colour also demands opaque pixels.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y) != colour)
                return false;
    return true;
}

TEST(ResizeMath, ProportionalSideRoundsHalvesToEvenAndNeedsAPictureSize)
{
    // The first number is scaled by second/third: 333 * 500 / 1000 = 166.5 goes down to the even
    // 166, while 167.5 on the next line goes up to the even 168.
    EXPECT_EQ(proportionalSide(333, 500, 1000), 166); // 166.5
    EXPECT_EQ(proportionalSide(335, 500, 1000), 168); // 167.5
    EXPECT_EQ(proportionalSide(334, 500, 1000), 167);
    EXPECT_EQ(proportionalSide(100, 1, 3), 33); // 33.33
    // A zero in either size gives no result, even here where the division itself would be
    // possible.
    EXPECT_EQ(proportionalSide(250, 0, 500), std::nullopt);
    EXPECT_EQ(proportionalSide(250, 1000, 0), std::nullopt);
}

TEST(ResizeMath, CanvasResizeKeepsTheTopLeftAndFillsTheRestOpaque)
{
    QImage picture(100, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixelColor(x, y, QColor(x, y, 7));
    // The target is wider but lower than the picture, so one call both adds 50 columns and drops
    // 50 rows. The fill has alpha 0, yet the new columns must come out as opaque blue.
    const QImage out = applyResize(picture, {150, 50}, false, QColor(0, 0, 255, 0));
    ASSERT_EQ(out.size(), QSize(150, 50));
    // Each pixel's colour holds its own x and y, so a shifted picture would not match. QImage
    // equality also requires the same format.
    EXPECT_EQ(out.copy(0, 0, 100, 50), picture.copy(0, 0, 100, 50));
    EXPECT_TRUE(allPixels(out, {100, 0, 50, 50}, QColor(0, 0, 255)));
}

TEST(ResizeMath, ResampleScalesTheWholePicture)
{
    QImage picture = filled({100, 100}, Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x)
            picture.setPixelColor(x, y, Qt::green);
    const QImage out = applyResize(picture, {10, 10}, true, Qt::white);
    ASSERT_EQ(out.size(), QSize(10, 10));
    // The two corners lie far from the red/green seam, where smoothing may mix the colours.
    EXPECT_EQ(out.pixelColor(0, 9), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(9, 0), QColor(Qt::green)); // a canvas cut would keep only red
}

TEST(ResizeMath, TargetsWithoutAreaLeaveThePictureAlone)
{
    const QImage picture = filled({40, 30}, Qt::red);
    // One zero side, one negative side, and the default QSize, which is -1 by -1.
    for (QSize target : {QSize(0, 50), QSize(50, -1), QSize()}) {
        EXPECT_EQ(applyResize(picture, target, false, Qt::white), picture);
        EXPECT_EQ(applyResize(picture, target, true, Qt::white), picture);
        EXPECT_EQ(resampleTo(picture, target), picture);
    }
}

struct NameCase
{
    const char *typed;
    const char *firstOK; // newImagePath, with "@" for the application folder
    const char *capture; // captureFilePath of what was typed
};

TEST(ResizeMath, NewImageNames)
{
    const QString app = QStringLiteral("/home/u/.local/share/lumora");
    // A missing extension becomes .JPG for a new image but stays missing for a capture. The dot in
    // the folder v1.0 does not count as an extension, and a blank name gives an empty path for one
    // function and a default file for the other.
    const NameCase cases[] = {
        {"Sky", "@/Pictures/Sky.JPG", "@/Pictures/Sky"},
        {"  Sky.png ", "@/Pictures/Sky.png", "@/Pictures/Sky.png"},
        {"/data/shots/Sky", "/data/shots/Sky.JPG", "/data/shots/Sky"},
        {"/data/v1.0/Sky", "/data/v1.0/Sky.JPG", "/data/v1.0/Sky"},
        {"/data/shots/Sky.bmp", "/data/shots/Sky.bmp", "/data/shots/Sky.bmp"},
        {"   ", "", "@/Temp/a.jpg"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(newImagePath(c.typed, app), QString::fromLatin1(c.firstOK).replace('@', app));
        EXPECT_EQ(captureFilePath(c.typed, app), QString::fromLatin1(c.capture).replace('@', app));
    }
}

// A capture whose margins are red, with a one-pixel blue frame just inside
// them around a green middle.
QImage framedCapture(QSize size, int left, int top)
{
    QImage img = filled(size, Qt::red);
    // The margin is taken off both sides: 740 - 2 * 70 = 600 wide and 620 - 2 * 45 = 530 high.
    const QRect inner(left, top, size.width() - 2 * left, size.height() - 2 * top);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const bool edge =
                x == inner.left() || x == inner.right() || y == inner.top() || y == inner.bottom();
            img.setPixelColor(x, y, edge ? Qt::blue : Qt::green);
        }
    return img;
}

TEST(ResizeMath, AreaCaptureCutsExactlyTheMarginsThenScales)
{
    const QImage captured = framedCapture({740, 620}, 70, 45);
    // The target equals what the margins leave, so the cut must return those pixels unscaled.
    const QImage same = areaCapture(captured, 70, 45, {600, 530});
    EXPECT_EQ(same, captured.copy(70, 45, 600, 530));

    const QImage out = areaCapture(captured, 70, 45, {640, 480});
    ASSERT_EQ(out.size(), QSize(640, 480));
    // The blue frame is one pixel wide, so a cut one pixel too deep would lose it and one too
    // shallow would bring red into the corner.
    for (QPoint corner : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479)})
        EXPECT_EQ(out.pixelColor(corner), QColor(Qt::blue)) << corner.x() << "," << corner.y();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_NE(out.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
}

TEST(ResizeMath, AreaCaptureWithMarginsThatLeaveNothingScalesTheWholeCapture)
{
    const QImage captured = framedCapture({100, 80}, 10, 10);
    // The first pair leaves a width of 100 - 2 * 50 = 0, the second a height of 80 - 2 * 40 = 0,
    // and the third makes both negative.
    for (QPoint margins : {QPoint(50, 10), QPoint(10, 40), QPoint(300, 300)}) {
        const QImage out = areaCapture(captured, margins.x(), margins.y(), {50, 40});
        ASSERT_EQ(out.size(), QSize(50, 40));
        // Red can only come from the margin, so it shows that nothing was cut away before scaling.
        EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::red));
    }
}

} // namespace
