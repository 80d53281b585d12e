/*
 * Checks a dialog that makes a new picture in two steps. The first OK tests the name, height and
 * width, puts the accepted numbers into Globals() and spreads the dialog over the screen. The
 * second writes the capture to the named file and reports it with imageCreated, or shows a message
 * and stays open. The second button is hidden until the first has been accepted, so the tests
 * press them in that order. Answers to modal dialogs are prepared before the click that brings
 * them up.
 */
#include "DialogFixture.h"
#include "ModalAnswer.h"
#include "core/Globals.h"
#include "picture/TNewImage1.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

class NewImageDialog : public DialogFixture<TNewImage1>
{
protected:
    // Types the text as keystrokes, so the field's own input handling takes part. Clearing first
    // matters for the empty case, where keyClicks types nothing and the field has to end up empty.
    void setText(const char *edit, const char *text)
    {
        QLineEdit *e = child<QLineEdit>(edit);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, QString::fromLatin1(text));
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    bool firstStage() { return dlg->windowTitle() == "Create New Image"; }
};

struct Refusal
{
    const char *name, *height, *width;
    const char *message;
};

TEST_F(NewImageDialog, FirstOKRefusesMissingEntries)
{
    const char *noName = "You must Enter a File Name - Double Click to Find File Location and Type.";
    const char *noHeight = "You must a Enter Number for the Image Height.";
    const char *noWidth = "You must a Enter Number for the Image Width.";
    // Each row spoils one entry and keeps the other two good, so the message shows which check
    // refused it. A name of blanks counts as missing, and neither -5 nor 0 passes as a size.
    const Refusal cases[] = {
        {"  ", "480", "640", noName},   {"Sky", "", "640", noHeight}, {"Sky", "abc", "640", noHeight},
        {"Sky", "-5", "640", noHeight}, {"Sky", "480", " ", noWidth}, {"Sky", "480", "0", noWidth},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.height + "|" + c.width);
        setText("Text3", c.name);
        setText("Text1", c.height);
        setText("Text2", c.width);
        auto answer = pressInNextMessageBox("OK");
        click("OKBtn1");
        EXPECT_EQ(answer->seenText, c.message);
        EXPECT_TRUE(firstStage());
        EXPECT_FALSE(child<QPushButton>("OKBtn2")->isVisible());
        // Nothing is stored on a refusal, not even a good height: in the row with width 0, the
        // height 480 is not kept either.
        EXPECT_EQ(Globals().NewImageHeight, 0);
    }
}

TEST_F(NewImageDialog, FirstOKFillsTheScreenAndShowingAgainStartsOver)
{
    EXPECT_EQ(dlg->size(), QSize(406, 384));
    EXPECT_EQ(child<QLineEdit>("Text3")->text(), "NewImage.JPG");
    setText("Text3", "Sky");
    setText("Text1", "300");
    setText("Text2", "400");
    child<QSpinBox>("Text4")->setValue(12);
    click("OKBtn1");

    EXPECT_EQ(dlg->windowTitle(), "Press OK Button to Continue");
    EXPECT_TRUE(dlg->windowState() & Qt::WindowMaximized);
    // A bare name is completed: Sky becomes Sky.JPG in the Pictures folder under home.
    EXPECT_EQ(child<QLineEdit>("Text3")->text(), home() + "/Pictures/Sky.JPG");
    EXPECT_EQ(Globals().NewImageHeight, 300);
    EXPECT_EQ(Globals().NewImageWidth, 400);
    // The 12 was set in Text4 above; the 45 in CaptureTop needs no entry from the test.
    EXPECT_EQ(Globals().CaptureLeft, 12);
    EXPECT_EQ(Globals().CaptureTop, 45);
    EXPECT_FALSE(child<QSpinBox>("Text4")->isVisible());
    EXPECT_FALSE(child<QSpinBox>("Text5")->isVisible());
    QWidget *panel = child<QWidget>("Frame2");
    EXPECT_EQ(panel->geometry(), dlg->rect());
    QPushButton *ok2 = child<QPushButton>("OKBtn2");
    ASSERT_TRUE(ok2->isVisible());
    // QRect::right() is left + width - 1, hence the extra 1. In a panel 1000 wide, a button over
    // 800 to 919 gives 1000 - 919 - 1 = 80, the free space on its right; the bottom works the same
    // way.
    EXPECT_EQ(panel->width() - ok2->geometry().right() - 1, 80);
    EXPECT_EQ(panel->height() - ok2->geometry().bottom() - 1, 60);

    dlg->hide();
    dlg->show();
    EXPECT_TRUE(firstStage());
    EXPECT_FALSE(ok2->isVisible());
    EXPECT_TRUE(child<QSpinBox>("Text4")->isVisible());
    EXPECT_EQ(child<QLineEdit>("Text3")->text(), "NewImage.JPG");
    EXPECT_FALSE(dlg->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(dlg->size(), QSize(406, 384));
}

TEST_F(NewImageDialog, SecondOKWritesTheCaptureAndReportsIt)
{
    // Makes sure that a Pictures folder found later was made by the dialog.
    ASSERT_FALSE(QFileInfo::exists(path("Pictures")));
    QSignalSpy created(dlg.get(), &TNewImage1::imageCreated);
    click("OKBtn1");
    click("OKBtn2");
    // wait() counts signals that arrive after it is called, so the picture must be reported after
    // the click has returned, not within it.
    ASSERT_TRUE(created.wait(5000));
    const QString file = path("Pictures/NewImage.JPG");
    EXPECT_EQ(created.first().first().toString(), file);
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage written = reader.read();
    EXPECT_FALSE(written.isNull()) << reader.errorString().toStdString();
    EXPECT_GT(written.width(), 80);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(NewImageDialog, SecondOKReportsAWriteErrorAndStays)
{
    // The first OK lets this extension through; it is refused when the file is to be written.
    setText("Text3", "Sky.nosuchformat");
    QSignalSpy created(dlg.get(), &TNewImage1::imageCreated);
    click("OKBtn1");
    auto answer = pressInNextMessageBox("OK");
    click("OKBtn2");
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered, 5000);
    EXPECT_FALSE(answer->seenText.isEmpty());
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(child<QPushButton>("OKBtn2")->isVisible());
}

TEST_F(NewImageDialog, DoubleClickOnTheNamePutsAChosenFolderBeforeIt)
{
    ASSERT_TRUE(QDir(home()).mkpath("shots"));
    const QString folder = path("shots");
    auto answer = answerNextModal([folder](QWidget *w) {
        auto *files = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(files, nullptr);
        // A folder is chosen but no file; the name already in the field is put after it.
        files->setDirectory(folder);
        static_cast<QDialog *>(files)->accept(); // runs the file dialog's own accept
    });
    QTest::mouseDClick(child<QLineEdit>("Text3"), Qt::LeftButton);
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(child<QLineEdit>("Text3")->text(), folder + "/NewImage.JPG");
}

TEST_F(NewImageDialog, PanelFollowsColoursAndBorderChoices)
{
    auto *panel = child<TBevelPanel>("Frame2");
    // Prepares the answer to the next colour dialog, so it has to be called before the click that
    // opens it.
    const auto pick = [](const QColor &colour) {
        return answerNextModal([colour](QWidget *w) {
            auto *colours = qobject_cast<QColorDialog *>(w);
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(colour);
            colours->accept();
        });
    };
    pick(Qt::red);
    click("StartBtn");
    EXPECT_EQ(panel->gradientStart(), QColor(Qt::red));
    EXPECT_EQ(panel->gradientEnd(), QColor(Qt::black));
    pick(Qt::blue);
    click("EndBtn");
    EXPECT_EQ(panel->gradientEnd(), QColor(Qt::black)); // shown at the next Start
    pick(Qt::yellow);
    click("StartBtn");
    EXPECT_EQ(panel->gradientStart(), QColor(Qt::yellow));
    EXPECT_EQ(panel->gradientEnd(), QColor(Qt::blue));

    using B = TBevelPanel::Bevel;
    QTest::mouseClick(child<QCheckBox>("CHKBORDER"), Qt::LeftButton);
    EXPECT_EQ(panel->bevelInner(), B::Raised);
    EXPECT_EQ(panel->bevelOuter(), B::Lowered);
    EXPECT_EQ(panel->edgeKind(), TBevelPanel::EdgeKind::Tile);
    EXPECT_EQ(panel->bevelWidth(), 2);
    EXPECT_EQ(panel->borderWidth(), 2);
    child<QComboBox>("CMBSTYLE")->setCurrentText("Soft");
    child<QComboBox>("CMBOUTER")->setCurrentText("Space");
    // The same spin box gave CaptureLeft in the test of the first OK; here it sets the border's
    // width as it changes.
    child<QSpinBox>("Text4")->setValue(30);
    EXPECT_EQ(panel->edgeKind(), TBevelPanel::EdgeKind::Soft);
    EXPECT_EQ(panel->bevelOuter(), B::Space);
    EXPECT_EQ(panel->borderWidth(), 30);
    // Unticking drops the choices made above: Soft, Space and the width of 30.
    QTest::mouseClick(child<QCheckBox>("CHKBORDER"), Qt::LeftButton);
    EXPECT_EQ(panel->bevelInner(), B::None);
    EXPECT_EQ(panel->bevelOuter(), B::None);
    EXPECT_EQ(panel->edgeKind(), TBevelPanel::EdgeKind::None);
    EXPECT_EQ(panel->bevelWidth(), 1);
    EXPECT_EQ(panel->borderWidth(), 0);
}

} // namespace
