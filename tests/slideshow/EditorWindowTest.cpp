// The show editor driven by its controls: saving a new show through the
// save dialog, opening a show back under its headings with its settings
// on the controls, adding files by kind, and the moving rules.
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "slideshow/ShowColorBox.h"
#include "slideshow/SlideCanvas.h"
#include "slideshow/TMDIChild4.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class ShowEditor : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        // The shows are saved to and opened from this folder, so it has to exist before a test
        // names a file in it.
        QDir(home()).mkpath("SlideShow");
        editor = std::make_unique<TMDIChild4>(nullptr);
        editor->show();
    }
    void TearDown() override
    {
        editor.reset();
        ScratchHome::TearDown();
    }
    void click(const char *name)
    {
        auto *b = editor->findChild<QPushButton *>(QString::fromLatin1(name));
        // A failed ASSERT leaves click() but not the test that called it, so the checks after the
        // call still run.
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Answers the next file dialog with `file`.
    static std::shared_ptr<ModalAnswer> chooseFile(const QString &file)
    {
        // Call this before the click that opens the dialog: the click does not return until the
        // dialog closes, and the answer is given from inside that wait.
        return answerNextModal([file](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(file);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    // Heading 0 holds the pictures and heading 1 the audio files; the result is in the order
    // shown.
    QStringList labels(int heading) const
    {
        QStringList out;
        const QTreeWidgetItem *h = editor->TreeView1->topLevelItem(heading);
        for (int i = 0; i < h->childCount(); ++i)
            out << h->child(i)->text(0);
        return out;
    }
    void fill()
    {
        // Three files of each kind give every list a first, a middle and a last entry for the
        // moving and deleting tests.
        for (const char *f : {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/m/a.mp3", "/m/b.mp3", "/m/c.mp3"})
            editor->AddSlideShowFile(QString::fromLatin1(f));
    }
    void select(int heading, int child)
    {
        editor->TreeView1->setCurrentItem(editor->TreeView1->topLevelItem(heading)->child(child));
    }

    std::unique_ptr<TMDIChild4> editor;
};

TEST_F(ShowEditor, ANewShowSavedAtOnceHasTheNewShowsLine)
{
    const QString file = path("SlideShow/New.Sls");
    auto answer = chooseFile(file);
    click("SlideSaveBtn");
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(answer->seenTitle, "Save Current Slide Show");
    // One line and no paths, since no file was added. Field 10, counted from 0, is 1: with no
    // pictures, audio would start at the first path.
    EXPECT_EQ(readFile("SlideShow/New.Sls"),
              QStringList{"1,1000,5,10,10,0,2,0,0,256,1,32768,32768,0,255,16711680,255,16711680,255,32768,"
                          "16711680,8421504,16777215,0,0,0,0,FALSE,FALSE,FALSE,TRUE"});
    EXPECT_EQ(Globals().Slides.SlideShowFile, file);
}

TEST_F(ShowEditor, OpeningPutsLinesUnderTheirHeadingsAndSettingsOnTheControls)
{
    // The first picture has to be a real image because the preview loads it. The other paths in
    // the show need not exist to be listed.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path("1.jpg")));
    // Field 10 is 4, so paths 1 to 3 are pictures and audio starts at path 4. Of the other fields,
    // 1 gives the list row (40), 2 the transition time (9) and 6 the picture time (12).
    writeFile(
        "SlideShow/Five.Sls",
        {"2,40,9,10,10,0,12,0,0,256,4,32768,32768,0,255,16711680,255,16711680,255,32768,16711680,8421504,"
         "16777215,6,0,3,2,TRUE,FALSE,FALSE,FALSE",
         path("1.jpg"), "/p/2.jpg", "/p/3.jpg", "/m/a.mp3", "/m/b.wav"});
    auto answer = chooseFile(path("SlideShow/Five.Sls"));
    click("SlideOpenBtn");
    ASSERT_TRUE(answer->answered);
    EXPECT_EQ(answer->seenTitle, "Open Current Slide Show");
    EXPECT_EQ(labels(0), QStringList({path("1.jpg"), "/p/2.jpg", "/p/3.jpg"}));
    EXPECT_EQ(labels(1), QStringList({"/m/a.mp3", "/m/b.wav"}));
    // Counted through the whole tree from 0: the picture heading, its three files at 1 to 3, then
    // the audio heading at 4.
    EXPECT_EQ(editor->FindSSNodeIndex("audio"), 4);
    EXPECT_EQ(editor->CMBSSTIME->currentText(), "12 Seconds");
    EXPECT_EQ(editor->CMBTRTIME->currentText(), "9 Seconds");
    EXPECT_EQ(editor->ListBox1->currentRow(), 40);
    EXPECT_TRUE(editor->EffectButtons->button(2)->isChecked());
    EXPECT_TRUE(editor->WindowButtons->button(2)->isChecked());
    EXPECT_FALSE(editor->CHKSIZE->isChecked());
    EXPECT_TRUE(editor->CHKOMIT->isChecked());
    EXPECT_EQ(editor->SSText0->text(), "3");
    EXPECT_EQ(editor->SSText4->text(), "6");
    EXPECT_TRUE(editor->Label3->isVisible());
    EXPECT_EQ(editor->Label3->text(), path("SlideShow/Five.Sls"));
    EXPECT_EQ(Globals().Slides.SlideShowFile, path("SlideShow/Five.Sls"));
    // The first picture is in the preview.
    EXPECT_EQ(editor->testPicture(), path("1.jpg"));
    // The frame has the size of the image made above, so the file itself was loaded.
    EXPECT_EQ(editor->Image1->frame().size(), QSize(64, 48));
}

TEST_F(ShowEditor, FilesGoUnderTheirHeadingByKind)
{
    // The upper-case ending counts as a picture and the .avi goes with the audio. The text file
    // and the name without an ending appear under neither heading.
    for (const char *f :
         {"/p/x.JPG", "/m/song.mp3", "/t/readme.txt", "/p/noextension", "/v/clip.avi", "/p/y.png"})
        editor->AddSlideShowFile(QString::fromLatin1(f));
    EXPECT_EQ(labels(0), QStringList({"/p/x.JPG", "/p/y.png"}));
    EXPECT_EQ(labels(1), QStringList({"/m/song.mp3", "/v/clip.avi"}));
}

TEST_F(ShowEditor, FilesMoveWithinTheirOwnList)
{
    struct Case
    {
        int heading, child;
        const char *button;
        QStringList pictures, audio;
    };
    const QStringList p{"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"}, a{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"};
    // Each row gives both lists as they must be after one click, so a file that strays into the
    // other list fails the row as well as one that moves wrongly.
    const Case cases[] = {
        {0, 0, "SSDownBtn", {"/p/2.jpg", "/p/1.jpg", "/p/3.jpg"}, a},
        {0, 2, "SSDownBtn", p, a}, // the last picture never enters the audio list
        {0, 0, "SSUpBtn", p, a},
        {0, 2, "SSUpBtn", {"/p/1.jpg", "/p/3.jpg", "/p/2.jpg"}, a},
        {1, 0, "SSUpBtn", p, a}, // nor the first audio file the pictures
        {1, 1, "SSDownBtn", p, {"/m/a.mp3", "/m/c.mp3", "/m/b.mp3"}},
        {1, 2, "SSDownBtn", p, a},
    };
    for (const Case &c : cases) {
        // Empties the editor, so that each row starts from the same six files in their first order
        // whatever the row before it did.
        click("SlideNewBtn");
        fill();
        select(c.heading, c.child);
        click(c.button);
        EXPECT_EQ(labels(0), c.pictures) << c.button << c.heading << c.child;
        EXPECT_EQ(labels(1), c.audio) << c.button << c.heading << c.child;
        // A move past the end of a list must not push a file up to the level of the headings.
        EXPECT_EQ(editor->TreeView1->topLevelItemCount(), 2);
    }
}

TEST_F(ShowEditor, DeletingAFileKeepsTheHeadings)
{
    fill();
    select(1, 1);
    click("SSDelFileBtn");
    EXPECT_EQ(labels(1), QStringList({"/m/a.mp3", "/m/c.mp3"}));
    // With a heading itself selected, the delete button must leave the tree as it is.
    editor->TreeView1->setCurrentItem(editor->TreeView1->topLevelItem(1));
    click("SSDelFileBtn");
    EXPECT_EQ(editor->TreeView1->topLevelItemCount(), 2);
    click("SSDelAllBtn");
    EXPECT_TRUE(labels(0).isEmpty());
    EXPECT_TRUE(labels(1).isEmpty());
}

TEST_F(ShowEditor, ChangedSettingsAreSavedWithTheShow)
{
    fill();
    // The entries start at one second, so index 29 is 30 seconds, the value expected in field 6.
    editor->CMBSSTIME->setCurrentIndex(29);
    editor->EffectButtons->button(0)->click();
    editor->ListBox1->setCurrentRow(7);
    // setCurrentRow() does not emit itemClicked, so the signal a user's click would give is sent
    // by hand.
    emit editor->ListBox1->itemClicked(editor->ListBox1->currentItem());
    auto answer = chooseFile(path("SlideShow/Changed.Sls"));
    click("SlideSaveBtn");
    ASSERT_TRUE(answer->answered);
    const QStringList lines = readFile("SlideShow/Changed.Sls");
    // The settings line and the six files. ASSERT stops here on a wrong count, before lines[0] is
    // read from what may be an empty list.
    ASSERT_EQ(lines.size(), 7);
    const QStringList fields = lines[0].split(',');
    EXPECT_EQ(fields[0], "0");
    EXPECT_EQ(fields[1], "7");
    EXPECT_EQ(fields[6], "30");
    // Three pictures come first, so audio starts at path 4.
    EXPECT_EQ(fields[10], "4");
}

} // namespace
