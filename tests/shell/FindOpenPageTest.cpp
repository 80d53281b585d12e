/*
 * Drives a real TLumview1 window over a scratch "pics" tree and checks its side pane: the folder
 * history, the filters of the file list, selection, the quick folder list with its dialog, and the
 * closing of a page. A test writes the extra files it needs, calls start() to build and show the
 * window, then moves the list with go() or presses the pane's own buttons. Folder, filter index
 * and history are read straight after a step, whereas the shown names have to be polled through
 * shows().
 */
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"
#include "shell/TSetFolder1.h"
#include "ui/FolderList.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

namespace {

class FindOpen : public ScratchHome
{
protected:
    void SetUp() override
    {
        // An override replaces the base set-up, so it is called by hand, and before home() is
        // first used.
        ScratchHome::SetUp();
        // mkpath also makes the missing "pics" parent. The name "a - b" holds the same " - " that
        // separates the fields of FldrList.Ini.
        for (const char *d : {"one", "two", "three", "a - b"})
            QDir(home()).mkpath(QString("pics/") + d);
        // Three kinds of file, one with an upper-case extension: a filter has to leave something
        // out, and one that minds case would lose Beach.JPG.
        writeFile("pics/one/Beach.JPG", {"x"});
        writeFile("pics/one/notes.txt", {"x"});
        writeFile("pics/one/song.mp3", {"x"});
    }
    void TearDown() override
    {
        // The window goes first, while the scratch home still stands. Left to the fixture's
        // destructor it would outlive the base tear-down.
        win.reset();
        ScratchHome::TearDown();
    }
    // Not part of SetUp, so that a test can put files such as FldrList.Ini in place before the
    // window is built.
    TLumview1 &start()
    {
        win = std::make_unique<TLumview1>();
        win->OpenWithRegisteredProgram = [this](const QString &f) { external << f; };
        win->show();
        return *win;
    }
    TFolderList *list() const { return win->PageControl1->PTxShList1; }
    void go(const char *sub) { list()->setFolder(path(QString("pics/") + sub)); }
    // The names the list shows, sorted.
    QStringList shownNames() const
    {
        QSortFilterProxyModel *m = list()->shownModel();
        // The file model knows the folder by path, but the rows to count are the filtered ones, so
        // the index is mapped into the proxy first. An invalid root would make the loop list the
        // model's top level instead.
        const QModelIndex root = m->mapFromSource(list()->fileModel()->index(list()->folder()));
        QStringList names;
        for (int r = 0; r < m->rowCount(root); ++r)
            names << m->index(r, 0, root).data().toString();
        // The sort minds case, so expected lists must put capitals first: "Beach.JPG" before
        // "notes.txt".
        names.sort();
        return names;
    }
    // The file model fills in the background and a new filter reaches it a
    // moment later, more so on a busy machine: wait until the list shows the
    // expected names, and on time-out say what it shows instead.
    ::testing::AssertionResult shows(const QStringList &expected) const
    {
        // qWaitFor keeps the event loop running, which lets the model's updates arrive. It returns
        // at the first match, so a list that shows the expected names only for a moment passes
        // too.
        if (QTest::qWaitFor([&] { return shownNames() == expected; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the list shows \"" << shownNames().join(", ").toStdString()
                                             << "\", not \"" << expected.join(", ").toStdString() << '"';
    }
    std::unique_ptr<TLumview1> win;
    QStringList external;
};

TEST_F(FindOpen, BackAndForwardWalkTheVisitedFolders)
{
    start();
    EXPECT_EQ(win->ListBox3->count(), 0); // the start folder is not in it
    go("one");
    go("two");
    go("three");
    ASSERT_EQ(win->ListBox3->count(), 3);
    win->GoForward(); // on the last entry: nothing
    EXPECT_EQ(list()->folder(), path("pics/three"));
    win->GoBack();
    win->GoBack();
    EXPECT_EQ(list()->folder(), path("pics/one"));
    win->GoBack(); // on the first: nothing
    EXPECT_EQ(list()->folder(), path("pics/one"));
    EXPECT_EQ(win->ListBox3->count(), 3); // navigation records nothing
    win->GoForward();
    EXPECT_EQ(list()->folder(), path("pics/two"));
}

TEST_F(FindOpen, FiltersByKindTypedPatternAndButtons)
{
    start();
    go("one");
    EXPECT_TRUE(shows({"Beach.JPG"})); // kind 0, matched without regard to case

    QComboBox *box = win->PageControl1->CMBFILTER;
    box->lineEdit()->setText("*.txt;*.MP3");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // A typed pattern belongs to no entry of the box: the index turns to -1 and FilterPattern
    // carries the filter.
    EXPECT_EQ(win->FilterIndex, -1);
    EXPECT_EQ(win->FilterPattern, "*.txt;*.MP3");
    EXPECT_TRUE(shows({"notes.txt", "song.mp3"}));

    // Cleared beforehand, so that a set flag after the click could come only from the click.
    Globals().ThumbsOutdated = false;
    win->PageControl1->FMusicBtn->click();
    EXPECT_EQ(win->FilterIndex, 29);
    EXPECT_EQ(box->currentIndex(), 29);
    EXPECT_FALSE(Globals().ThumbsOutdated); // filter buttons leave it alone
    EXPECT_TRUE(shows({"song.mp3"}));
}

TEST_F(FindOpen, TypedPatternKnowsOnlyStarAndQuestionMark)
{
    writeFile("pics/two/b[1].png", {"x"});
    writeFile("pics/two/b1.png", {"x"});
    writeFile("pics/two/b22.png", {"x"});
    start();
    go("two");
    QComboBox *box = win->PageControl1->CMBFILTER;
    // Read as a character class, "[1]" would match b1.png and miss b[1].png, so the two files tell
    // the readings apart.
    box->lineEdit()->setText("B[1].PNG");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(shows({"b[1].png"})); // a bracket is a bracket
    // The question mark stands for exactly one character: b1.png fits, while b22.png and b[1].png
    // are too long.
    box->lineEdit()->setText("b?.png");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(shows({"b1.png"}));
}

TEST_F(FindOpen, SelectingSetsTheCurrentFileAndAutoAddsOnce)
{
    start();
    go("one");
    win->PageControl1->FAllBtn->click();
    ASSERT_TRUE(shows({"Beach.JPG", "notes.txt", "song.mp3"}));
    QStringList added;
    win->AddOrganizerFile = [&](const QString &p) { added << p; };
    Globals().OrganizerAutoAdd = true;
    ASSERT_TRUE(list()->selectName("notes.txt"));
    EXPECT_EQ(win->SelectedPath, path("pics/one/notes.txt"));
    EXPECT_EQ(win->SelectedName, "notes.txt");
    EXPECT_EQ(Globals().CurrentFile, path("pics/one/notes.txt"));
    list()->selectName("Beach.JPG");
    list()->selectName("notes.txt");
    // Repeats are checked against the last selection, not against what was added before: notes,
    // Beach, notes gives three additions, and this fourth call with an unchanged path gives none.
    win->AutoAddSelected(path("pics/one/notes.txt")); // the same selection again
    EXPECT_EQ(added, (QStringList{path("pics/one/notes.txt"), path("pics/one/Beach.JPG"),
                                  path("pics/one/notes.txt")}));
    // The hook writes to a local list that is gone when TearDown destroys the window, so adding is
    // switched off first.
    Globals().OrganizerAutoAdd = false;

    // Double-click goes through the opener, never the list's own open.
    emit list()->fileActivated(path("pics/one/notes.txt"));
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    EXPECT_EQ(win->MDIClient->subWindowList().first()->windowTitle(), path("pics/one/notes.txt"));
}

TEST_F(FindOpen, QuickFolderListRotatesAndCutsAtTheFirstSeparator)
{
    // An entry reads folder, caption, filter number. The folder ends at the first separator and
    // the number is the last field, so the second line yields "pics/a" and -1.
    writeFile("FldrList.Ini", {path("pics/one") + " - Music Files (MP3) - 29",
                               path("pics/a - b") + " - x - -1", path("pics/two") + " - PNG - 17"});
    start();
    win->PageControl1->FldrBtn->click();
    EXPECT_EQ(list()->folder(), path("pics/one"));
    EXPECT_EQ(win->FilterIndex, 29);
    win->PageControl1->FldrBtn->click();
    EXPECT_EQ(list()->folder(), path("pics/a")); // cut at the first " - "
    EXPECT_EQ(win->FilterIndex, 29);             // -1 keeps the filter
    win->PageControl1->FldrBtn->click();
    EXPECT_EQ(win->FilterIndex, 17);
    win->PageControl1->FldrBtn->click();
    EXPECT_EQ(list()->folder(), path("pics/one")); // round again
}

TEST_F(FindOpen, EmptyQuickListSaysSo)
{
    start();
    // The message box blocks click() until it is answered, so the answer has to be arranged
    // beforehand.
    auto answer = pressInNextMessageBox("OK");
    win->PageControl1->FldrBtn->click();
    EXPECT_EQ(answer->seenText, "Folder List Empty - Use Set Folder List on the Utilities Menu.");
}

TEST_F(FindOpen, FolderListDialogWritesFldrListIni)
{
    start();
    // Runs inside trigger(), while the dialog is open. A failed ASSERT here leaves just this
    // lambda, not the test.
    answerNextModal([this](QWidget *w) {
        auto *dlg = qobject_cast<TSetFolder1 *>(w);
        ASSERT_NE(dlg, nullptr);
        // The filter and the folder are chosen before the add button, which joins them into one
        // line ending in 31.
        dlg->CMBFILTER->setCurrentIndex(31);
        dlg->PTxShTree1->setCurrentIndex(
            static_cast<QFileSystemModel *>(dlg->PTxShTree1->model())->index(path("pics/two")));
        dlg->findChild<QPushButton *>("SSAddFileBtn")->click();
        // Appended as row 1 and then moved up, so the saved file must start with "/z". That shows
        // the order is kept as well as the text.
        dlg->ListBox1->addItem("/z - All Files (*.*) - 37");
        dlg->ListBox1->setCurrentRow(1);
        dlg->findChild<QPushButton *>("SSUpBtn")->click();
        dlg->findChild<QPushButton *>("OKBtn1")->click();
    });
    win->findChild<QAction *>("FolderListItem1")->trigger();
    const QStringList expected{"/z - All Files (*.*) - 37", path("pics/two") + " - All Picture Files - 31"};
    EXPECT_EQ(readFile("FldrList.Ini"), expected);
    ASSERT_EQ(win->ListBox2->count(), 2);
    EXPECT_EQ(win->ListBox2->item(1)->text(), expected[1]);
}

TEST_F(FindOpen, ClosingAPageCollapsesThePane)
{
    start();
    emit win->PageControl1->tabCloseRequested(2);
    EXPECT_EQ(win->PageControl1->count(), 4);
    EXPECT_EQ(win->Splitter1->sizes().first(), 0);
    // Without this check a remembered width of 0 would let the last comparison pass with the pane
    // still collapsed.
    EXPECT_GT(win->PaneWidth, 0);
    win->RestorePane();
    EXPECT_EQ(win->Splitter1->sizes().first(), win->PaneWidth);
}

} // namespace
