/*
 * Checks the search for the next folder that holds a wanted file: how a pattern becomes masks, how
 * repeated runs go through a small tree, and what a failed or stopped run reports. The functions
 * are called directly first, then reached through the Find dialog and the buttons of TLumview1.
 * The walker keeps its place between runs, so a further call goes on after the last hit and the
 * order of calls matters. In the window a search ends with searchDone, which has to arrive before
 * the list or the status text is read.
 */
#include "organize/FindSearch.h"
#include "FileWalker.h"
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "shell/SidePane.h"
#include "shell/TFindFile1.h"
#include "shell/TLumview1.h"
#include "ui/FolderList.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// a/        x.bmp
// a/b/      (nothing)
// a/b/c/    y.BMP  report.doc
// d/        z.bmp  Holiday1.jpg
class FindSearch : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        // Extensions and names differ in case on purpose: "*.BMP" has to match x.bmp as well as
        // y.BMP, and a typed "report.doc" has to find REPORT.DOC.
        for (const char *f : {"tree/a/x.bmp", "tree/a/b/c/y.BMP", "tree/a/b/c/REPORT.DOC", "tree/d/z.bmp",
                              "tree/d/Holiday1.jpg"}) {
            QDir(home()).mkpath(QFileInfo(path(f)).path());
            writeFile(f, {"x"});
        }
        walker.setStartFolder(path("tree"));
    }
    // The search reports folders with a closing slash, unlike folder() of the file list, which is
    // compared without one further down.
    QString folderOf(const char *sub) const { return path(QString("tree/") + sub) + "/"; }
    // Shared by the runs of one test, which is what lets them continue. A new test gets a new
    // fixture and so a fresh walk.
    FileWalker walker;
    std::atomic<bool> stop{false};
};

TEST(FindMasks, PatternsBecomeMasks)
{
    EXPECT_EQ(FindMasksFor("holi*", 37), QStringList{"*/holi*"});
    EXPECT_EQ(FindMasksFor("report.doc", 37), (QStringList{"report.doc", "*.*"}));
    EXPECT_EQ(FindMasksFor("*.TIF;*.TIFF", 1), (QStringList{"*.TIF", "*.TIFF"}));
    EXPECT_EQ(FindMasksFor("x", 37), (QStringList{"x", "*.*"})); // one character is a name like any other
}

TEST_F(FindSearch, NextVisitsEachFolderOnceAndWraps)
{
    QStringList visited;
    for (int i = 0; i < 4; ++i)
        visited << RunFindSearch(walker, "*.BMP", 2, stop).folder;
    // a/b holds no file and is passed over, so three runs give a, a/b/c and d, and the fourth
    // starts again at a.
    EXPECT_EQ(visited, (QStringList{folderOf("a"), folderOf("a/b/c"), folderOf("d"), folderOf("a")}));
}

TEST_F(FindSearch, TypedNameIsFoundInAnyCase)
{
    const FindOutcome out = RunFindSearch(walker, "report.doc", 37, stop);
    EXPECT_TRUE(out.found);
    EXPECT_EQ(out.folder, folderOf("a/b/c"));
    // Goes on from a/b/c with the same walker; Holiday1.jpg lies ahead in d.
    EXPECT_EQ(RunFindSearch(walker, "holi*", 37, stop).folder, folderOf("d"));
}

TEST_F(FindSearch, NothingOnTheDiskEndsAfterAnotherPassAndSaysWhatWasSearched)
{
    QList<FindProgress> reports;
    const FindOutcome out =
        RunFindSearch(walker, "*.PSD", 14, stop, [&](const FindProgress &p) { reports << p; });
    EXPECT_FALSE(out.found);
    // Not found and not stopped together mean that the search ran to its end.
    EXPECT_FALSE(out.stopped);
    // Two whole walks over four folders and five files.
    EXPECT_EQ(out.passed.folders, 8);
    EXPECT_EQ(out.passed.files, 10);
    ASSERT_FALSE(reports.isEmpty()); // at least the closing one
    EXPECT_EQ(reports.last().files, 10);
    EXPECT_TRUE(reports.last().folder.startsWith(path("tree"))) << reports.last().folder.toStdString();
}

TEST(FindResult, SaysWhatWasNotFound)
{
    FindOutcome none;
    // Large enough for a locale to group the digits, which is why the check below formats 34567
    // through QLocale too.
    none.passed = {QString(), 1200, 34567};
    // The bracketed part and a leading "All" are dropped, "files" is added where the caption lacks
    // it, and a typed name is quoted as it stands.
    const struct
    {
        const char *caption;
        const char *typed;
        const char *starts;
    } cases[] = {
        {"Wave Files (WAV)", "", "No Wave Files found ("},
        {"All Picture Files", "", "No Picture Files found ("},
        {"Silicon Graphics Image (SGI)", "", "No Silicon Graphics Image files found ("},
        {"", "holiday.jpg", "No files named holiday.jpg found ("},
    };
    for (const auto &c : cases) {
        const QString text = FindResultText(none, c.caption, c.typed);
        EXPECT_TRUE(text.startsWith(c.starts)) << text.toStdString();
        EXPECT_TRUE(text.contains(QLocale().toString(34567))) << text.toStdString();
    }
    FindOutcome stopped = none;
    stopped.stopped = true;
    // The counts are the same as before, but a search cut short must not claim that nothing
    // exists.
    EXPECT_TRUE(FindResultText(stopped, "Wave Files (WAV)", "").startsWith("Search stopped"));
}

TEST_F(FindSearch, StopFlagEndsAtOnce)
{
    // Set before the run although tree/a has a match, so an unfound result shows that the flag is
    // heeded before the first hit.
    stop = true;
    const FindOutcome out = RunFindSearch(walker, "*.BMP", 2, stop);
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.found);
}

TEST_F(FindSearch, FindAndNextMoveTheFileList)
{
    TLumview1 win;
    win.OpenWithRegisteredProgram = [](const QString &) {};
    win.show();
    // Keeps the walk inside the small tree, where the order of hits is known.
    win.DIWildFileFinder1->setStartFolder(path("tree"));
    // wait() needs an emission that arrives while it waits, so the search has to finish from the
    // event loop and not within click().
    QSignalSpy done(&win, &TLumview1::searchDone);

    answerNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<TFindFile1 *>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QRadioButton *>("RDFIND03")->setChecked(true); // BMP
        dlg->findChild<QPushButton *>("OKBtn1")->click();
    });
    win.findChild<QToolButton *>("TFindBtn")->click();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(win.PageControl1->PTxShList1->folder(), path("tree/a"));
    EXPECT_EQ(win.PageControl1->CMBFILTER->currentIndex(), 2);
    EXPECT_EQ(win.FilterIndex, 2);
    EXPECT_EQ(win.FindMask, "*.BMP");
    EXPECT_FALSE(Globals().FindRunning);
    auto *work = win.findChild<QLabel *>("WorkStatus");
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->text().startsWith("Found in " + path("tree/a"))) << work->text().toStdString();

    // Next opens no dialog: it reuses the mask and moves on from tree/a to tree/a/b/c.
    win.findChild<QToolButton *>("TFindNxtBtn")->click();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(win.PageControl1->PTxShList1->folder(), path("tree/a/b/c"));

    // A typed name shows its folder with the name as the wildcard list.
    answerNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<TFindFile1 *>(w);
        dlg->findChild<QRadioButton *>("RDFIND35")->setChecked(true);
        // The blanks around the name are trimmed, as the wildcards checked below show. The last
        // hit was in this same folder, so a new Find also reaches folders already visited.
        dlg->findChild<QLineEdit *>("Text1")->setText(" report.doc ");
        dlg->findChild<QPushButton *>("OKBtn1")->click();
    });
    win.findChild<QToolButton *>("TFindBtn")->click();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(win.PageControl1->PTxShList1->folder(), path("tree/a/b/c"));
    EXPECT_EQ(win.PageControl1->PTxShList1->wildcards(), "report.doc");
    EXPECT_EQ(win.PageControl1->CMBFILTER->currentIndex(), 37);

    // A search that finds nothing says so instead of ending silently.
    answerNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<TFindFile1 *>(w);
        dlg->findChild<QRadioButton *>("RDFIND35")->setChecked(true);
        dlg->findChild<QLineEdit *>("Text1")->setText("nowhere.txt");
        dlg->findChild<QPushButton *>("OKBtn1")->click();
    });
    win.findChild<QToolButton *>("TFindBtn")->click();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(work->text().startsWith("No files named nowhere.txt found")) << work->text().toStdString();
}

TEST_F(FindSearch, CancelledDialogStartsNothing)
{
    TLumview1 win;
    win.show();
    answerNextModal([](QWidget *w) { w->findChild<QPushButton *>("CancelBtn")->click(); });
    win.findChild<QToolButton *>("TFindBtn")->click();
    EXPECT_FALSE(Globals().FindRunning);
    EXPECT_FALSE(Globals().StopRequested);
    // The mask still has its initial value, so cancelling left the search settings alone.
    EXPECT_EQ(win.FindMask, "*.JPG");
}

} // namespace
