// The player window on a clock the test runs fast: a folder's pictures in
// a window of its share of the screen, ending on the last slide; Esc; a
// show file that cannot be read.
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "slideshow/ShowTiming.h"
#include "slideshow/SlideCanvas.h"
#include "slideshow/SlideLoader.h"
#include "slideshow/TSLSRun1.h"

#include <QImage>
#include <QTest>
#include <QTimer>

using namespace lumora::slideshow;

namespace {

class PlayerWindow : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        player = std::make_unique<TSLSRun1>();
        player->setScreenSize({400, 300});
        player->setClock([this] { return clock; });
        // Show time runs 40 times as fast as the test's own.
        QObject::connect(&ticker, &QTimer::timeout, [this] { clock += 200; });
        ticker.start(5);
    }
    QString picture(const char *name, Qt::GlobalColor color)
    {
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(color);
        const QString file = path(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(file));
        return file;
    }

    qint64 clock = 0;
    QTimer ticker;
    std::unique_ptr<TSLSRun1> player;
};

TEST_F(PlayerWindow, AFolderShowRunsInItsShareOfTheScreenAndEndsOnItsLastSlide)
{
    Globals().Slides.ScreenPercent = 2;
    Globals().Slides.CenterWindow = true;
    PlayerStart start;
    start.kind = PlayerStart::OnFolder;
    start.pictures = {picture("a.png", Qt::red), picture("b.png", Qt::blue)};
    QRect placed;
    QTimer::singleShot(50, [&] { placed = player->geometry(); });
    ASSERT_TRUE(player->runShow(start));
    EXPECT_EQ(placed, QRect(100, 75, 200, 150));
    EXPECT_EQ(player->shownPictures(), start.pictures);
    const ShowSettings s = playerDefaults();
    EXPECT_EQ(player->Image1->frame(), makeSlide(start.pictures[1], {200, 150}, lookOf(s)).slide);
    // Two pictures at the default pace, then the tick that finds no more.
    EXPECT_GE(clock, 1000 + 2 * tickIntervalMs(s));
}

TEST_F(PlayerWindow, EscEndsTheShowAtTheNextTick)
{
    PlayerStart start;
    start.kind = PlayerStart::OnFolder;
    start.pictures = {picture("a.png", Qt::red), picture("b.png", Qt::blue), picture("c.png", Qt::green)};
    QTimer::singleShot(100, [&] { QTest::keyClick(player.get(), Qt::Key_Escape); });
    ASSERT_TRUE(player->runShow(start));
    EXPECT_LT(player->shownPictures().size(), 3);
}

TEST_F(PlayerWindow, AShowFileThatCannotBeReadEndsAtOnce)
{
    PlayerStart start;
    start.kind = PlayerStart::FromEditor;
    start.showFile = path("SlideShow/Gone.Sls");
    EXPECT_FALSE(player->runShow(start));
    EXPECT_FALSE(player->isVisible());
}

} // namespace
