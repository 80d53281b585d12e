// The morph dialog driven as a user would: lines drawn by dragging, the
// pair kept in step, the size rule of OK, a sequence built on its worker and
// saved.
#include "DialogFixture.h"
#include "ModalAnswer.h"
#include "core/Globals.h"
#include "imaging/MorphLines.h"
#include "picture/MorphLineView.h"
#include "picture/TMorph1.h"
#include "ui/HelpRequests.h"
#include "views/ThumbnailGrid.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using lumora::imaging::MorphLines;

namespace {

// Holds the steps the tests share. A run goes openPair, then the lines, then create, which waits
// for the worker; views and buttons are reached by object name.
class MorphDialog : public DialogFixture<TMorph1>
{
protected:
    // A picture file of that size in the scratch folder.
    QString pictureFile(const char *name, QSize size, QRgb colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = path(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(file));
        return file;
    }
    void openPair(QSize source, QSize target)
    {
        ASSERT_TRUE(dlg->OpenSource(pictureFile("source.png", source, qRgb(200, 40, 40))));
        ASSERT_TRUE(dlg->OpenTarget(pictureFile("target.png", target, qRgb(40, 40, 200))));
    }
    // Drags from one picture pixel to another in the view, as the mouse would.
    void drag(MorphLineView *view, QPointF from, QPointF to)
    {
        // Half a pixel is added to aim at the pixel's centre, so rounding to a whole view position
        // does not tip the point into a neighbour.
        const auto at = [view](QPointF p) { return view->bitmapToView(p + QPointF(0.5, 0.5)).toPoint(); };
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(view->viewport(), at((from + to) / 2));
        QTest::mouseMove(view->viewport(), at(to));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(to));
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    void create(int frames)
    {
        // AddLinesBtn is pressed before CreateBtn, and the ASSERT checks that Create is enabled by
        // then. create returns once the run has ended, so callers can look at the strip at once.
        child<QSpinBox>("Edit1")->setValue(frames);
        click("AddLinesBtn");
        ASSERT_TRUE(child<QPushButton>("CreateBtn")->isEnabled());
        click("CreateBtn");
        finish();
    }
    // Until the worker's result has been taken in (Stop is disabled then).
    void finish()
    {
        // qWaitFor keeps events running, so the dialog can take in the worker's result while the
        // test waits, for up to 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !child<QPushButton>("StopBtn")->isEnabled(); }, 60000));
    }
    MorphLineView *source() { return child<MorphLineView>("SourceView"); }
    MorphLineView *target() { return child<MorphLineView>("TargetView"); }
};

TEST_F(MorphDialog, LinesAreDrawnIntoBothViewsAndDeletedFromBoth)
{
    openPair(QSize(200, 150), QSize(200, 150));
    drag(source(), QPointF(20, 30), QPointF(120, 90));
    ASSERT_EQ(source()->lines().size(), 1);
    // Mouse positions are whole view pixels, so a drawn line is matched to within 1.5 picture
    // pixels; the two views, however, must hold exactly equal lines.
    EXPECT_NEAR(source()->lines()[0].x1(), 20, 1.5);
    EXPECT_NEAR(source()->lines()[0].y2(), 90, 1.5);
    EXPECT_EQ(target()->lines(), source()->lines());
    drag(target(), QPointF(50, 100), QPointF(150, 100));
    EXPECT_EQ(source()->lines().size(), 2);
    EXPECT_EQ(target()->lines(), source()->lines());

    // Edit: a click selects in both; a drag of an end moves it in one only.
    click("EditLinesBtn");
    const QLineF second = target()->lines()[1];
    // The drag starts on the line's own end point and moves it 30 left and 20 down. second is a
    // copy taken before, so it still gives the old place, which the source view must keep exactly.
    drag(target(), second.p2(), second.p2() + QPointF(-30, 20));
    EXPECT_EQ(target()->selectedLines(), QList<int>{1});
    EXPECT_EQ(source()->selectedLines(), QList<int>{1});
    EXPECT_NEAR(target()->lines()[1].x2(), second.x2() - 30, 1.5);
    EXPECT_EQ(source()->lines()[1], second);

    QTest::keyClick(target(), Qt::Key_Delete);
    EXPECT_TRUE(source()->lines().isEmpty());
    EXPECT_TRUE(target()->lines().isEmpty());
}

TEST_F(MorphDialog, PicturesOfDifferentSizesAreNotSaved)
{
    // The widths agree and the heights do not. The run itself is allowed; the sizes are refused
    // when OK is pressed.
    openPair(QSize(640, 480), QSize(640, 400));
    create(2);
    ASSERT_TRUE(child<QPushButton>("OKBtn")->isEnabled());
    auto answer = pressInNextMessageBox(QStringLiteral("OK"));
    click("OKBtn");
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(
        answer->seenText,
        QStringLiteral("All Images In the above Viewer need to be the same size to create an AVI File"));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(MorphDialog, CreateFillsTheStripAndOkSavesIt)
{
    EXPECT_FALSE(child<QPushButton>("CreateBtn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("OKBtn")->isEnabled());
    openPair(QSize(120, 90), QSize(120, 90));
    drag(source(), QPointF(10, 10), QPointF(100, 70));
    // setLines changes this view alone, unlike drawing with the mouse, so the views have one line
    // each at different places.
    target()->setLines({QLineF(20, 15, 90, 80)});
    create(4);
    auto *strip = child<lumora::imaging::ThumbnailGrid>("ImageEnMView1");
    // Four frames were asked for and the strip also holds the two pictures: 4 + 2 = 6, at indexes
    // 0 to 5. The progress bar counts the built frames and so ends at 4.
    EXPECT_EQ(strip->count(), 6);
    EXPECT_EQ(dlg->frames().size(), 6);
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 4);
    auto *bar = child<QScrollBar>("CurrentFrame");
    EXPECT_EQ(bar->maximum(), 5); // the target, last, can be looked at too
    EXPECT_EQ(child<lumora::imaging::PictureView>("ImageEnView1")->image(), dlg->frames()[0]);
    bar->setValue(3);
    EXPECT_EQ(child<lumora::imaging::PictureView>("ImageEnView1")->image(), dlg->frames()[3]);
    bar->setValue(5);
    EXPECT_EQ(child<lumora::imaging::PictureView>("ImageEnView1")->image(), dlg->frames()[5]);

    // Unequal line counts give an empty strip.
    target()->setLines({});
    create(4);
    EXPECT_EQ(strip->count(), 0);
    EXPECT_TRUE(child<QPushButton>("OKBtn")->isEnabled());

    // Puts the line back, so the counts match again and there are frames to save.
    target()->setLines({QLineF(20, 15, 90, 80)});
    create(4);
    // Saved as a GIF under a name without its extension; the dialog closes.
    const QString chosen = path("morph");
    auto answer = answerNextModal([chosen](QWidget *w) {
        auto *files = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->nameFilters(), (QStringList{QStringLiteral("AVI File (*.AVI *.avi)"),
                                                     QStringLiteral("GIF File (*.GIF *.gif)")}));
        files->selectNameFilter(files->nameFilters()[1]);
        files->selectFile(chosen);
        // QFileDialog::accept is protected, so it is called through QDialog; being virtual, it is
        // still the file dialog's version that runs.
        static_cast<QDialog *>(files)->accept();
    });
    click("OKBtn");
    EXPECT_TRUE(answer->answered);
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".gif")));
    EXPECT_FALSE(dlg->isVisible());

    // Shown again: the strip is kept, Create and OK wait again.
    dlg->show();
    EXPECT_EQ(strip->count(), 6);
    EXPECT_FALSE(child<QPushButton>("CreateBtn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("OKBtn")->isEnabled());
}

TEST_F(MorphDialog, StopOrClosingEndsALongRun)
{
    openPair(QSize(640, 480), QSize(640, 480));
    drag(source(), QPointF(10, 10), QPointF(600, 400));
    target()->setLines({QLineF(40, 30, 500, 420)});
    // 64 frames at 640 x 480 are meant to keep the worker busy until the stop arrives.
    child<QSpinBox>("Edit1")->setValue(64);
    for (const char *how : {"StopBtn", "Escape"}) {
        SCOPED_TRACE(how);
        dlg->show();
        click("AddLinesBtn");
        click("CreateBtn");
        EXPECT_TRUE(dlg->isCreating());
        EXPECT_TRUE(child<QPushButton>("StopBtn")->isEnabled());
        // Compares the characters, not the pointers. Escape is a key and has no button to click.
        if (QByteArrayView(how) == "Escape")
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        else
            click(how);
        finish();
        // A stopped run leaves nothing partial: the strip is empty and OK stays disabled, but
        // Create can be pressed again.
        EXPECT_EQ(child<lumora::imaging::ThumbnailGrid>("ImageEnMView1")->count(), 0);
        EXPECT_TRUE(child<QPushButton>("CreateBtn")->isEnabled());
        EXPECT_FALSE(child<QPushButton>("OKBtn")->isEnabled());
    }
}

TEST_F(MorphDialog, LinesAreSavedBesideThePicturesAndComeBackWithThem)
{
    openPair(QSize(100, 80), QSize(100, 80));
    drag(source(), QPointF(10, 10), QPointF(60, 50));
    target()->setLines({QLineF(15, 12, 70, 55)});
    click("SaveBtn");
    // The line file's name is the picture's full name plus .iev, so source.png gives
    // source.png.iev.
    EXPECT_EQ(lumora::imaging::readMorphLines(path("source.png.iev")), source()->lines());
    EXPECT_EQ(lumora::imaging::readMorphLines(path("target.png.iev")), target()->lines());
    const MorphLines kept = target()->lines();
    // Both views are emptied, so the lines seen after OpenTarget must have come from the file.
    source()->setLines({});
    target()->setLines({});
    ASSERT_TRUE(dlg->OpenTarget(path("target.png")));
    EXPECT_EQ(target()->lines(), kept);

    QSignalSpy help(&HelpRequests::instance(), &HelpRequests::topicRequested);
    click("HelpBtn");
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0][0].toString(), QStringLiteral("morphing_images_and_pictures.htm"));
}

} // namespace
