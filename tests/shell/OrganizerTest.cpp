/*
 * Sorts the files of a small scratch tree into the organizer list by kind, and compares the list
 * on screen with the one saved in OrgnFile.Txt. A pass starts with the Go button, works in the
 * background and reports its end through organizerDone, which the tests wait for before reading
 * anything. The fixture's window and its folder walker live for one test, so a second pass within
 * a test carries on from the walker's state. The icon and mask rules are checked separately,
 * without a window.
 */
#include "FileWalker.h"
#include "ScratchHome.h"
#include "core/FileCatalog.h"
#include "core/Globals.h"
#include "organize/OrganizerListModel.h"
#include "organize/OrganizerPass.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

TEST(OrganizerIcons, ByKind)
{
    TFileCatalog c;
    // Capital letters make no difference. Icon 0 is the answer for endings without an icon of
    // their own, such as .mp4 and .zip, and for a name with no ending.
    const std::pair<const char *, int> cases[] = {
        {"/a/b.jpg", 1}, {"/a/b.WAV", 7}, {"/a/b.aiff", 7}, {"/a/b.mp3", 3},  {"/a/b.WMA", 3},
        {"/a/b.avi", 2}, {"/a/b.MP2", 2}, {"/a/b.mp4", 0},  {"/a/b.cda", 0},  {"/a/b.txt", 4},
        {"/a/b.htm", 4}, {"/a/b.mdb", 6}, {"/a/b.zip", 0},  {"/a/readme", 0},
    };
    for (const auto &[path, icon] : cases)
        EXPECT_EQ(OrganizerIcon(c, path), icon) << path;
    EXPECT_EQ(OrganizerMasks(c, TFileCatalog::KindAllFiles), (QStringList{"*.*", "*.*"}));
    // This kind yields no masks at all, unlike the one for all files.
    EXPECT_TRUE(OrganizerMasks(c, TFileCatalog::KindAllMedia).isEmpty());
}

class Organizer : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        // Three pictures at different depths, one with a capital ending, and a text file that a
        // pass for pictures must leave out.
        for (const char *f : {"tree/p/one.jpg", "tree/p/notes.txt", "tree/q/two.PNG", "tree/q/r/three.gif"}) {
            QDir(home()).mkpath(QFileInfo(path(f)).path());
            writeFile(f, {"x"});
        }
        win = std::make_unique<TLumview1>();
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
    }
    void TearDown() override
    {
        win.reset();
        ScratchHome::TearDown();
    }
    QStringList listed() const
    {
        QStringList rows;
        for (int r = 0; r < win->OrganizerList->rowCount(); ++r)
            rows << win->OrganizerList->pathAt(r);
        return rows;
    }
    // Listens before clicking, so that even a very short pass is not missed. Returns false if no
    // end is reported within 20 seconds.
    bool runGo()
    {
        QSignalSpy done(win.get(), &TLumview1::organizerDone);
        win->PageControl1->OrgGoBtn->click();
        return done.wait(20000);
    }
    std::unique_ptr<TLumview1> win;
};

TEST_F(Organizer, PassListsEveryPictureOnceAndWritesTheFile)
{
    // The walker is set directly, which keeps the pass inside the scratch tree.
    win->DIWildFileFinder2->setStartFolder(path("tree"));
    win->PageControl1->CMBORGNZ->setCurrentIndex(TFileCatalog::KindAllPictures);
    ASSERT_TRUE(runGo());
    const QStringList expected{path("tree/p/one.jpg"), path("tree/q/two.PNG"), path("tree/q/r/three.gif")};
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(win->OrganizerList->iconAt(0), 1);
    EXPECT_EQ(readFile("OrgnFile.Txt"), expected);
    EXPECT_FALSE(Globals().OrganizeRunning);
    EXPECT_EQ(win->findChild<QLabel *>("WorkStatus")->text(), "Organizer list: 3 files");

    // The box now names a path, not a kind: Go ends at once.
    EXPECT_EQ(win->PageControl1->CMBORGNZ->currentIndex(), -1);
    EXPECT_TRUE(win->PageControl1->CMBORGNZ->currentText().startsWith("/"))
        << win->PageControl1->CMBORGNZ->currentText().toStdString();
    // With no kind chosen there is nothing to search for, so the running flag is down right after
    // the click and the list is unchanged.
    win->PageControl1->OrgGoBtn->click();
    EXPECT_FALSE(Globals().OrganizeRunning);
    EXPECT_EQ(listed(), expected);

    // A second pass lists the same files again, starting where the walk stands.
    win->PageControl1->CMBORGNZ->setCurrentIndex(TFileCatalog::KindAllPictures);
    ASSERT_TRUE(runGo());
    QStringList again = listed();
    // The second walk may begin at another folder, so only the set of files is compared, not their
    // order.
    again.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(again, sorted);
}

TEST_F(Organizer, SavedListLoadsWhenThePageOpens)
{
    writeFile("OrgnFile.Txt", {"/x/a.jpg", "/x/b.wav", "/x/c"});
    QSignalSpy done(win.get(), &TLumview1::organizerDone);
    win->PageControl1->setCurrentWidget(win->PageControl1->TabSheet2);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(listed(), (QStringList{"/x/a.jpg", "/x/b.wav", "/x/c"}));
    EXPECT_EQ(win->OrganizerList->iconAt(1), 7);
}

TEST_F(Organizer, GoDuringAPassStopsItAndKeepsWhatWasFound)
{
    // A large tree, so the first pass is still busy when the second click comes.
    win->DIWildFileFinder2->setStartFolder("/usr");
    win->PageControl1->CMBORGNZ->setCurrentIndex(TFileCatalog::KindAllFiles);
    QSignalSpy done(win.get(), &TLumview1::organizerDone);
    win->PageControl1->OrgGoBtn->click();
    // The same button starts and stops: while a pass runs, a click asks it to end.
    win->PageControl1->OrgGoBtn->click(); // stop
    ASSERT_TRUE(done.wait(20000));
    EXPECT_FALSE(Globals().OrganizeRunning);
    // Delivers rows still waiting in the event queue, so that the list has caught up with the
    // file.
    QCoreApplication::processEvents();
    EXPECT_EQ(readFile("OrgnFile.Txt"), listed());
}

} // namespace
