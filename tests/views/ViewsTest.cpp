// The picture view's zoom, fit and coordinate mapping, and the thumbnail
// grid's order while thumbnails arrive, on the offscreen platform.
#include "../codecs/TestPictures.h"
#include "CaseName.h"
#include "codecs/CodecRegistry.h"
#include "views/PictureView.h"
#include "views/ThumbnailGrid.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumora::imaging;

namespace {

// One row of the zoom table. Rows use designated initialisers, so they must name fields in this
// declaration order; a flag left out stays false, and an omitted expectedZoom would silently be 0.
struct ViewCase
{
    QSize picture;
    bool shrink = false, stretch = false;
    double expectedZoom; // per cent, for a 400 x 300 viewport
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ViewCase for failures to print readably.
void PrintTo(const ViewCase &c, std::ostream *os)
{
    *os << lumora::testing::sizeName(c.picture) << (c.shrink ? " shrink" : "")
        << (c.stretch ? " stretch" : "") << " -> " << c.expectedZoom << "%";
}

class PictureViewZoom : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(PictureViewZoom, AutoModesPickTheZoom)
{
    const ViewCase c = GetParam();
    PictureView view;
    // A frame or scroll bar would eat into the viewport. With one pixel lost on each side, an 800
    // wide picture would fit at 398 / 800 = 49.75%, outside the 0.01 tolerance.
    view.setFrameStyle(0);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(400, 300);
    view.setAutoShrink(c.shrink);
    view.setAutoStretch(c.stretch);
    view.setImage(lumora::testing::makeTestPicture(c.picture));
    EXPECT_NEAR(view.zoomPercent(), c.expectedZoom, 0.01);
}

// The expected fit is the smaller of the two side ratios: 800 x 300 gives min(400/800, 300/300) =
// 50%, and 100 x 50 gives min(400/100, 300/50) = 400%.
INSTANTIATE_TEST_SUITE_P(Modes, PictureViewZoom,
                         ::testing::Values(
                             // shrink a large picture; small ones are left alone
                             ViewCase{.picture = {800, 300}, .shrink = true, .expectedZoom = 50},
                             ViewCase{.picture = {100, 50}, .shrink = true, .expectedZoom = 100},
                             // stretch a small one; large ones are left alone
                             ViewCase{.picture = {100, 50}, .stretch = true, .expectedZoom = 400},
                             ViewCase{.picture = {800, 300}, .stretch = true, .expectedZoom = 100},
                             // fit: exactly the height
                             ViewCase{
                                 .picture = {200, 300}, .shrink = true, .stretch = true, .expectedZoom = 100},
                             ViewCase{.picture = {800, 300}, .expectedZoom = 100}),
                         [](const auto &p) {
                             // Test names must be unique within the suite. The same sizes recur
                             // with different flags, so the suffix is what tells them apart.
                             const ViewCase &c = p.param;
                             return lumora::testing::sizeName(c.picture) + (c.shrink ? "_shrink" : "") +
                                    (c.stretch ? "_stretch" : "") + (c.shrink || c.stretch ? "" : "_actual");
                         });

TEST(PictureView, MapsBetweenViewAndBitmapWhenCentredAndScrolled)
{
    PictureView view;
    view.setFrameStyle(0);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(400, 300);
    view.show();
    view.setImage(lumora::testing::makeTestPicture(QSize(100, 50)));
    view.setZoomPercent(200); // 200 x 100 shown centred in 400 x 300
    EXPECT_EQ(view.objectName(), QStringLiteral("PictureView"));
    EXPECT_EQ(view.bitmapToView(QPointF(0, 0)), QPointF(100, 100));
    // The centring margin is 100 on both axes, so (120, 130) lies (20, 30) into the picture, which
    // is halved at 200%.
    EXPECT_EQ(view.viewToBitmap(QPointF(120, 130)), QPointF(10, 15));

    view.setZoomPercent(1000); // 1000 x 500: scrolls
    // The picture overflows the viewport by 600 x 200, so both values are reachable. View origin
    // then maps to (250 / 10, 40 / 10).
    view.horizontalScrollBar()->setValue(250);
    view.verticalScrollBar()->setValue(40);
    EXPECT_EQ(view.viewToBitmap(QPointF(0, 0)), QPointF(25, 4));
    EXPECT_EQ(view.bitmapToView(view.viewToBitmap(QPointF(37, 81))), QPointF(37, 81));
    view.fit();
    EXPECT_NEAR(view.zoomPercent(), 400, 0.01);
}

TEST(PictureView, DraggingDrawsASelectionInBitmapPixels)
{
    PictureView view;
    view.setFrameStyle(0);
    view.resize(400, 300);
    view.setImage(lumora::testing::makeTestPicture(QSize(100, 50)));
    view.setZoomPercent(200);
    view.setTool(PictureView::Tool::Select);
    view.setSelectionKind(Selection::Kind::Ellipse);
    view.show();
    // Connected before the press so that no change during the drag is missed.
    QSignalSpy changed(&view, &PictureView::selectionChanged);
    // Events go to the viewport, whose coordinates include the 100 pixel margin: (110, 110)
    // becomes bitmap (5, 5) and (150, 170) becomes (25, 35), hence a 20 x 30 box.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(110, 110));
    QTest::mouseMove(view.viewport(), QPoint(150, 170));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(150, 170));
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(view.selection().kind, Selection::Kind::Ellipse);
    EXPECT_EQ(view.selection().rect, QRectF(5, 5, 20, 30));
    const QImage mask = view.selection().mask(QSize(100, 50));
    EXPECT_EQ(qGray(mask.pixel(15, 20)), 255); // centre
    // The radii are 10 and 15 around (15, 20). Even this pixel, one in from the box corner, is
    // outside the curve.
    EXPECT_EQ(qGray(mask.pixel(6, 6)), 0);     // corner of the box, outside the ellipse
}

TEST(ThumbnailGrid, KeepsInsertionOrderWhileThumbnailsArrive)
{
    // Declared before the grid, so the files outlive it.
    QTemporaryDir dir;
    QStringList files;
    // Widths fall from 1540 to 40, making the first file queued the most work.
    for (int i = 0; i < 6; ++i) {
        files << dir.filePath(QStringLiteral("p%1.png").arg(i));
        // Different sizes so the workers finish in a different order.
        ASSERT_TRUE(lumora::codecs::encodeFile(
                        lumora::testing::makeTestPicture(QSize(40 + (5 - i) * 300, 50 + i)), files.last())
                        .isEmpty());
    }
    ThumbnailGrid grid;
    EXPECT_EQ(grid.objectName(), QStringLiteral("ThumbnailGrid"));
    grid.resize(500, 400);
    grid.addItem(QStringLiteral("first"), QStringLiteral("added before"));
    grid.loadThumbnails(files);
    // Checked before the event loop runs again, so loadThumbnails itself must create the six
    // entries.
    ASSERT_EQ(grid.count(), 7); // entries exist before their pictures
    // Takes index 7 while loading is under way; a late thumbnail must fill its own entry and not
    // append or shift others.
    grid.addItem(QStringLiteral("last"), QStringLiteral("added during"));
    // Attached after loading starts, so the test relies on loadingFinished not being emitted
    // before this point.
    QSignalSpy finished(&grid, &ThumbnailGrid::loadingFinished);
    // wait() reports only signals arriving while it runs; the count covers one that came earlier.
    ASSERT_TRUE(finished.wait(30000) || finished.count() > 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.count(), 8);
    EXPECT_EQ(grid.item(0).fileName, QStringLiteral("first"));
    EXPECT_EQ(grid.item(7).fileName, QStringLiteral("last"));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid.item(i + 1).fileName, files[i]);
        EXPECT_EQ(grid.item(i + 1).caption, QStringLiteral("p%1.png").arg(i));
        // Has to precede the width check, which a null image of width 0 would pass.
        ASSERT_FALSE(grid.item(i + 1).image.isNull()) << i;
        EXPECT_LE(grid.item(i + 1).image.width(), grid.thumbnailSize().width());
    }
    // Clicking a cell selects that entry.
    grid.show();
    // Index 2 is p1.png, because "first" occupies index 0. A plain click must leave exactly that
    // one entry selected.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(2).center());
    EXPECT_EQ(grid.currentIndex(), 2);
    EXPECT_EQ(grid.selectedIndexes(), QList<int>{2});
}

} // namespace
