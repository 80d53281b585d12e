// The merge dialog: pictures added as layers, their strip, opacity and
// places, and the merged picture it writes for the window.
#include "ModalAnswer.h"
#include "PictureHome.h"
#include "codecs/CodecRegistry.h"
#include "codecs/TestPictures.h"
#include "core/Globals.h"
#include "picture/TMergePic1.h"
#include "ui/HelpRequests.h"
#include "views/PictureView.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

using lumora::imaging::PictureView;
using lumora::testing::compare;

namespace {

// Each test gets a fresh, visible dialog. Pictures go in through the Open button and come out
// through the file that OK writes; child widgets are found by object name, so those names must
// stay as they are.
class MergeDialog : public PictureHome
{
protected:
    void SetUp() override
    {
        PictureHome::SetUp();
        dlg = std::make_unique<TMergePic1>();
        // The dialog asks this hook for the path to open, so no file chooser appears. The lambda
        // reads m_next at the time of the click: set m_next before pressing Open1Btn.
        dlg->choosePicture = [this](QWidget *) { return m_next; };
        dlg->show();
    }
    void TearDown() override
    {
        dlg.reset();
        PictureHome::TearDown();
    }
    // Writes `picture` as a PNG file and adds it with the Open button.
    void add(const QString &name, const QImage &picture)
    {
        m_next = path(name);
        ASSERT_EQ(lumora::codecs::encodeFile(picture, m_next), QString());
        click("Open1Btn");
    }
    static QImage plain(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    void click(const char *button)
    {
        QTest::mouseClick(dlg->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    QListWidget *strip() { return dlg->findChild<QListWidget *>(QStringLiteral("ImageM")); }
    QSlider *slider() { return dlg->findChild<QSlider *>(QStringLiteral("TrackBar1")); }
    PictureView *view() { return dlg->findChild<PictureView *>(QStringLiteral("Image1")); }
    QImage written() { return lumora::codecs::decodeFile(TMergePic1::mergedPath()).image; }

    std::unique_ptr<TMergePic1> dlg;
    QString m_next;
};

TEST_F(MergeDialog, OnePictureIsWrittenAsItIs)
{
    EXPECT_EQ(dlg->windowTitle(), "Merge Photos");
    QSignalSpy help(&HelpRequests::instance(), &HelpRequests::topicRequested);
    click("HelpBtn");
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0][0].toString(), "merging_pictures_and_images.htm");

    const QImage picture = lumora::testing::makeTestPicture(QSize(96, 64));
    // Set to the opposite of the expected value, so the check after OK proves that OK clears the
    // flag.
    Globals().StopRequested = true;
    add("photo.png", picture);
    EXPECT_EQ(strip()->count(), 1);
    EXPECT_EQ(strip()->currentRow(), 0);
    EXPECT_EQ(view()->image().size(), picture.size());
    // The icon is 125 wide although the picture is only 96. Without an icon, value() returns an
    // invalid QSize of width -1 and the check fails.
    EXPECT_EQ(strip()->item(0)->icon().availableSizes().value(0, QSize()).width(), 125);
    click("OKBtn");

    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(Globals().StopRequested);
    EXPECT_EQ(TMergePic1::mergedPath(), home() + "/Pictures/a.jpg");
    // The same as the picture written straight to JPEG.
    const QString direct = path("direct.jpg");
    // JPEG loses detail, so the merged file is compared tightly with a direct encoding of the same
    // picture, and loosely, by the mean, with the original.
    ASSERT_EQ(lumora::codecs::encodeFile(picture, direct), QString());
    EXPECT_LE(compare(written(), lumora::codecs::decodeFile(direct).image).max, 2);
    EXPECT_LT(compare(written(), picture).mean, 10);
}

struct LayerOpacity
{
    int slider;
    QRgb inTheLayer; // the merged colour where the second picture lies
};

TEST_F(MergeDialog, ALayerAtTransparencyZeroVanishes)
{
    const LayerOpacity cases[] = {{255, qRgb(0, 0, 255)}, {0, qRgb(255, 0, 0)}};
    for (const LayerOpacity &c : cases) {
        SCOPED_TRACE(c.slider);
        // Showing the dialog again has to empty it. Otherwise the second pass would start with the
        // two pictures of the first, and the count below would be 4.
        dlg->hide();
        dlg->show();
        add("red.png", plain({80, 60}, Qt::red));
        add("blue.png", plain({32, 24}, Qt::blue));
        ASSERT_EQ(strip()->count(), 2);
        EXPECT_EQ(dlg->currentLayer(), 1); // the newest is chosen
        // The first picture is the ground, held as view()->image(), so two strip rows give one
        // entry in layers(): from row 1 on, row n is layers()[n - 1].
        EXPECT_EQ(view()->layers().size(), 1);
        slider()->setValue(c.slider);
        EXPECT_DOUBLE_EQ(view()->layers()[0].opacity, c.slider / 255.0);
        click("OKBtn");
        const QImage merged = written();
        ASSERT_EQ(merged.size(), QSize(80, 60));
        // Blue covers x 0 to 31 and y 0 to 23. This patch, x 4 to 23 and y 4 to 19, lies inside
        // it; the next, x 50 to 69 and y 34 to 53, lies on bare red. Both keep clear of the edges,
        // where JPEG mixes the colours.
        EXPECT_LT(compare(merged.copy(4, 4, 20, 16), plain({20, 16}, c.inTheLayer)).max, 12);
        EXPECT_LT(compare(merged.copy(50, 34, 20, 16), plain({20, 16}, Qt::red)).max, 12);
    }
}

TEST_F(MergeDialog, StripAndViewChooseTheSameLayer)
{
    add("red.png", plain({200, 150}, Qt::red));
    add("green.png", plain({60, 40}, Qt::green));
    add("blue.png", plain({30, 20}, Qt::blue));
    EXPECT_EQ(dlg->currentLayer(), 2);
    strip()->setCurrentRow(1);
    EXPECT_EQ(dlg->currentLayer(), 1);
    // The slider acts on the chosen layer, here row 1. Going to row 0 must then load that layer's
    // own opacity, still 255, and not leave 100 standing.
    slider()->setValue(100);
    EXPECT_EQ(dlg->layer(1).opacity, 100 / 255.0);
    strip()->setCurrentRow(0);
    EXPECT_EQ(slider()->value(), 255);

    // A click on the green layer (outside the blue one) chooses it; a drag
    // moves it.
    QWidget *surface = view()->viewport();
    // With the pictures laid from the top left corner, pixel (45, 30) is inside green (60 x 40)
    // and outside blue (30 x 20). bitmapToView keeps the test independent of the zoom.
    const QPoint at = view()->bitmapToView({45, 30}).toPoint();
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    EXPECT_EQ(dlg->currentLayer(), 1);
    EXPECT_EQ(strip()->currentRow(), 1);
    EXPECT_EQ(slider()->value(), 100);
    const QPoint moved = view()->bitmapToView({45 + 20, 30 + 10}).toPoint();
    QTest::mouseMove(surface, moved);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, moved);
    EXPECT_EQ(dlg->layer(1).position, QPoint(20, 10));
    // The picture below stays where it is.
    QTest::mousePress(surface, Qt::LeftButton, {}, view()->bitmapToView({150, 120}).toPoint());
    // Green now covers x 20 to 79 and y 10 to 49, so the press at (150, 120) met nothing but the
    // ground, which can be chosen but not dragged.
    QTest::mouseMove(surface, view()->bitmapToView({100, 100}).toPoint());
    EXPECT_EQ(dlg->currentLayer(), 0);
    EXPECT_EQ(dlg->layer(0).position, QPoint(0, 0));
}

TEST_F(MergeDialog, DeleteRemovesTheLayerAndItsThumbnail)
{
    add("red.png", plain({80, 60}, Qt::red));
    add("green.png", plain({40, 30}, Qt::green));
    add("blue.png", plain({20, 10}, Qt::blue));
    strip()->setCurrentRow(1);
    click("DelImage1Btn");
    EXPECT_EQ(strip()->count(), 2);
    EXPECT_EQ(dlg->layerCount(), 2);
    // The sizes tell the pictures apart: 20 x 10 is blue, so green is the one that went and red is
    // still the ground.
    ASSERT_EQ(view()->layers().size(), 1);
    EXPECT_EQ(view()->layers()[0].image.size(), QSize(20, 10));
    // Without the first picture the next one is the ground.
    strip()->setCurrentRow(0);
    click("DelImage1Btn");
    EXPECT_EQ(strip()->count(), 1);
    EXPECT_EQ(view()->image().size(), QSize(20, 10));
    EXPECT_TRUE(view()->layers().isEmpty());
    click("DelImage1Btn");
    EXPECT_EQ(strip()->count(), 0);
    EXPECT_TRUE(view()->image().isNull());
    // Empty again: the next picture is the first.
    add("green.png", plain({40, 30}, Qt::green));
    EXPECT_EQ(view()->image().size(), QSize(40, 30));
}

TEST_F(MergeDialog, OKWithoutPicturesDoesNothingAndCancelStops)
{
    click("OKBtn");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(QFile::exists(TMergePic1::mergedPath()));
    Globals().StopRequested = false;
    click("CancelBtn");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(Globals().StopRequested);
}

TEST_F(MergeDialog, UnreadablePictureLeavesAnEmptyLayer)
{
    add("red.png", plain({80, 60}, Qt::red));
    QFile junk(path("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    m_next = path("junk.jpg");
    auto answer = pressInNextMessageBox("OK");
    click("Open1Btn");
    EXPECT_TRUE(answer->answered);
    EXPECT_TRUE(answer->seenText.contains("junk.jpg"));
    // The failed picture still takes a row, with a null image. OK has to pass over it and write a
    // picture of the ground's size.
    EXPECT_EQ(strip()->count(), 2);
    EXPECT_TRUE(dlg->layer(1).image.isNull());
    click("OKBtn");
    EXPECT_EQ(written().size(), QSize(80, 60));
}

TEST_F(MergeDialog, AFailedWriteIsReportedAndTheDialogStaysOpen)
{
    // A file where the folder should be.
    QFile blocker(path("Pictures"));
    // mergedPath() is Pictures/a.jpg under the home folder. With an ordinary file named Pictures
    // there, the folder cannot be made and the write must fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    add("red.png", plain({80, 60}, Qt::red));
    Globals().StopRequested = true;
    auto answer = pressInNextMessageBox("OK");
    click("OKBtn");
    EXPECT_TRUE(answer->answered);
    EXPECT_TRUE(dlg->isVisible());
    // A successful OK clears this flag, as the first test shows; after a failed write it has to
    // keep its value.
    EXPECT_TRUE(Globals().StopRequested);
}

} // namespace
