/*
 * Starts the main window in a scratch home folder and checks what it reads there, which controls
 * and menus it offers, and what closing leaves behind. Settings a test depends on are written
 * before start(), because the window takes them in while starting. Closing writes Options.INI and
 * empties Temp. Flags such as StopRequested live in the record behind Globals(), not in the
 * window, so tests set them to a known value before they look for a change.
 */
#include "shell/TLumview1.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "documents/TGetURL1.h"
#include "shell/SidePane.h"
#include "ui/FolderList.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

class MainWindow : public ScratchHome
{
protected:
    void TearDown() override
    {
        // The window is destroyed first, while the scratch folder it works in is still set up.
        win.reset();
        ScratchHome::TearDown();
    }
    // Builds and shows a window, with the command line files handed over before show(). A second
    // call in the same test replaces the first window: the new one is constructed, then the old
    // one is destroyed, so a reference returned earlier must not be used any more.
    TLumview1 &start(const QStringList &args = {})
    {
        win = std::make_unique<TLumview1>();
        // Records the file instead of launching a program on the machine that runs the tests.
        win->OpenWithRegisteredProgram = [this](const QString &f) { external << f; };
        win->setCommandLineFiles(args);
        win->show();
        return *win;
    }
    // Separators come back as "-", so an expected list also fixes where the groups divide, and a
    // count of the captions includes them. The menu must exist, as the result of the lookup is
    // used unchecked.
    QStringList menuCaptions(const char *menu) const
    {
        QStringList captions;
        for (QAction *a : win->findChild<QMenu *>(menu)->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return captions;
    }
    std::unique_ptr<TLumview1> win;
    QStringList external; // files handed to the desktop's registered programs
};

TEST_F(MainWindow, FirstStartInAnEmptyFolder)
{
    TLumview1 &w = start();
    EXPECT_EQ(w.windowTitle(), "Lumora 7.9");
    for (const char *sub : {"BackUpOrganizer", "SlideShow", "Temp", "Pictures", "PrintFiles", "HTMLPages",
                            "EMailAttachments", "Help"})
        EXPECT_TRUE(QDir(path(sub)).exists()) << sub;
    const QStringList options = readFile("Options.INI");
    ASSERT_EQ(options.size(), 38);
    EXPECT_EQ(options[0], QDir::cleanPath(home()));
    // Entries 2 to 6, counted from 0, are left, top, height, width and the filter index. Height
    // stands before width, so these defaults describe a window 800 wide and 550 high.
    EXPECT_EQ(options.mid(2, 5), (QStringList{"8", "10", "550", "800", "0"}));
    EXPECT_EQ(options[35], "TRUE");
    EXPECT_EQ(w.PageControl1->currentWidget(), w.PageControl1->TabSheet1);
    EXPECT_EQ(w.PageControl1->tabText(3), "History");
    EXPECT_EQ(w.PageControl1->PTxShList1->folder(), QDir::cleanPath(home()));
    EXPECT_EQ(w.PageControl1->CMBFILTER->count(), 38);
    EXPECT_EQ(w.PageControl1->CMBFILTER->currentIndex(), 0);
    EXPECT_EQ(w.FilterPattern, "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2");
    EXPECT_EQ(w.PageControl1->CMBORGNZ->count(), 38);
    EXPECT_TRUE(w.DeferredFiles.isEmpty());
    EXPECT_FALSE(w.Starting);
    EXPECT_EQ(Globals().TempFolder, home() + "/Temp/");
    EXPECT_TRUE(w.StatusText(4).startsWith("         "));
    EXPECT_GT(w.StatusText(4).trimmed().size(), 5);
}

TEST_F(MainWindow, ControlsCarryTheirNamesAndUnbuiltCommandsAreDisabled)
{
    TLumview1 &w = start();
    // Lookups by objectName give null for a renamed control, and other tests use the result
    // directly. Checking the names here reports which one is missing.
    for (const char *name : {"AdvToolBar1", "TCMBWIN",    "PageControl1", "TabSheet1",  "TabSheet2",
                             "TabSheet3",   "TabSheet4",  "CMBFILTER",    "CMBORGNZ",   "PTxShList1",
                             "TreeView1",   "TreeView2",  "TreeView3",    "StatusBar1", "AdvOfficeMDITabSet1",
                             "ListBox3",    "ListBox4",   "ListBox5",     "PopupMenu1", "Splitter1",
                             "Timer1",      "HistDelBtn", "OrgGoBtn"})
        EXPECT_NE(w.findChild<QObject *>(name), nullptr) << name;

    const char *buttons[] = {"TFindBtn",  "TFindNxtBtn", "TThumbsBtn", "TDistrBtn", "TOrganizeBtn",
                             "TOpenBtn",  "TSaveBtn",    "TPrintBtn",  "TEMailBtn", "TCloseBtn",
                             "TPrevBtn",  "TNextBtn",    "TSlideBtn",  "TURLBtn",   "TTwainBtn",
                             "TColorBtn", "TPrgOptBtn",  "THelpBtn"};
    QStringList order;
    // children() lists the buttons in the order they were added to the tool bar. Unnamed buttons
    // are passed over, and so is the extension button that QToolBar creates for itself.
    for (QObject *o : w.findChild<QObject *>("AdvToolBar1")->children())
        if (qobject_cast<QToolButton *>(o) && !o->objectName().isEmpty() &&
            o->objectName() != "qt_toolbar_ext_button")
            order << o->objectName();
    QStringList expected;
    for (const char *b : buttons)
        expected << b;
    EXPECT_EQ(order, expected);
    auto *open = w.findChild<QToolButton *>("TOpenBtn");
    EXPECT_EQ(open->toolTip(), "Open");
    EXPECT_EQ(open->statusTip(), "Open a file");
    EXPECT_EQ(w.findChild<QToolButton *>("TFindBtn")->text(), "Find");
    EXPECT_EQ(w.TCMBWIN->toolTip(), "Select Picture From List");

    EXPECT_TRUE(w.findChild<QAction *>("FileExitItem1")->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton *>("TColorBtn")->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton *>("TPrintBtn")->isEnabled());
    EXPECT_FALSE(w.findChild<QAction *>("PrintFileItem1")->isEnabled());

    EXPECT_EQ(menuCaptions("Organize1"),
              (QStringList{"Create Albums and Play Lists", "Print Albums and Play Lists",
                           "Save Albums and Play Lists", "Restore Albums and Play Lists", "-",
                           "Organize Entire Disk"}));
    const QStringList file = menuCaptions("File1");
    // Separators are counted too, since menuCaptions() returns an entry for each.
    EXPECT_EQ(file.size(), 28);
    EXPECT_EQ(file.first(), "&Open Picture, Text or Document");
    EXPECT_EQ(file.last(), "E&xit");
    QStringList top;
    for (QAction *a : w.menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, (QStringList{"&File", "&Organize", "&Distribution", "&View", "EMail", "&Slide Show",
                                "&Utilities", "&Window", "&Help"}));
}

TEST_F(MainWindow, SavedPlacementNegativeEdgesAndStartFiles)
{
    QStringList options = optionLines("/no/such/folder", "/old/place/Help/Welcome.htm");
    options[2] = "-20";
    options[3] = "-5";
    options[4] = "500";
    options[5] = "700";
    options[6] = "17";
    options[32] = "TRUE"; // pages as their source: no browser engine for the welcome page
    // The options and the welcome page must both be on disk before start(), which reads the one
    // and opens the other.
    writeFile("Options.INI", options);
    QDir().mkpath(path("Help"));
    writeFile("Help/Welcome.htm", {"<html><body>Welcome</body></html>"});

    TLumview1 &w = start({"/x/one.doc", "/x/two.txt", "/x/three.mp3"});
    // Saved edges of -20 and -5 both come out as 0, so the window does not start beyond the left
    // or top of the screen.
    EXPECT_EQ(w.MainLeft, 0);
    EXPECT_EQ(w.MainTop, 0);
    EXPECT_EQ(w.x(), 0);
    EXPECT_EQ(w.PageControl1->CMBFILTER->currentIndex(), 17);
    EXPECT_EQ(w.FilterPattern, "*.PNG");
    // The welcome page is the one the program ships, wherever it went.
    const QString welcome = path("Help/Welcome.htm");
    // Text files open in text windows and music in the player: nothing is
    // left for the desktop's programs.
    EXPECT_TRUE(w.DeferredFiles.isEmpty());
    QStringList captions;
    // The file remembered in the options comes first, then the command line files in the order
    // given. That leaves three.mp3 as the one shown last, which is what entry 1 of Options.INI
    // names after closing.
    for (QMdiSubWindow *child : w.MDIClient->subWindowList())
        captions << child->windowTitle();
    EXPECT_EQ(captions, (QStringList{welcome, "/x/one.doc", "/x/two.txt", "/x/three.mp3"}));

    w.close();
    EXPECT_EQ(readFile("Options.INI").at(1), "/x/three.mp3") << "the file shown last opens at the next start";
}

// Closing the main window ends the program: a modeless dialog left open
// beside it would otherwise keep it running with no main window.
TEST_F(MainWindow, ClosingTakesTheFetchDialogAlong)
{
    TLumview1 &w = start();
    w.findChild<QToolButton *>("TURLBtn")->click();
    ASSERT_TRUE(w.GetURL1->isVisible());
    // close() does not destroy the window, which the fixture still owns, so its dialog can be
    // examined afterwards.
    w.close();
    EXPECT_FALSE(w.GetURL1->isVisible());
}

TEST_F(MainWindow, CloseTakesPlacementAndEmptiesTemp)
{
    TLumview1 &w = start();
    // Written after the start, so that it is the closing that has to remove it.
    writeFile("Temp/undo1.bmp", {"x"});
    w.move(30, 40);
    w.resize(640, 480);
    w.close();
    const QStringList options = readFile("Options.INI");
    ASSERT_EQ(options.size(), 38);
    // move(30, 40) and resize(640, 480) are stored as left 30, top 40, height 480, width 640.
    EXPECT_EQ(options.mid(2, 4), (QStringList{"30", "40", "480", "640"}));
    EXPECT_TRUE(QDir(path("Temp")).entryList(QDir::Files).isEmpty());
}

TEST_F(MainWindow, EscapeAndClosingRaiseTheStopFlag)
{
    TLumview1 &w = start();
    // Lowered before each step, so that a flag left up by earlier work cannot make the check pass.
    Globals().StopRequested = false;
    QTest::keyClick(w.PageControl1->PTxShList1, Qt::Key_Escape);
    EXPECT_TRUE(Globals().StopRequested);

    Globals().StopRequested = false;
    w.close();
    EXPECT_FALSE(Globals().StopRequested); // nothing was running

    // This destroys the first window, so w is dangling from here on.
    TLumview1 &again = start();
    Globals().OrganizerAutoAdd = true;
    // Set by hand to stand for a search in progress. With work under way, closing has to raise the
    // stop flag, unlike the idle close above.
    Globals().FindRunning = true;
    again.close();
    EXPECT_TRUE(Globals().StopRequested);
    EXPECT_FALSE(Globals().OrganizerAutoAdd);
    // Closing is not relied on to lower it; it was set by hand and is taken back before another
    // test uses the shared record.
    Globals().FindRunning = false;
}

TEST_F(MainWindow, QuickFolderListIsLoaded)
{
    // The 17 that ends the second line is also the filter box index that selects *.PNG.
    writeFile("FldrList.Ini", {"/a - All Picture Files - 31", "/b - PNG - 17"});
    TLumview1 &w = start();
    ASSERT_EQ(w.ListBox2->count(), 2);
    EXPECT_EQ(w.ListBox2->item(1)->text(), "/b - PNG - 17");
}

TEST_F(MainWindow, FilterBoxChoosesTheKind)
{
    TLumview1 &w = start();
    // Lowered first, so that the check at the end shows the new choice raising it.
    Globals().ThumbsOutdated = false;
    QComboBox *filter = w.PageControl1->CMBFILTER;
    filter->setCurrentIndex(26);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit filter->activated(26);
    EXPECT_EQ(w.FilterIndex, 26);
    EXPECT_EQ(w.PageControl1->PTxShList1->wildcards(), "*.SND;*.WAV");
    EXPECT_TRUE(Globals().ThumbsOutdated);
}

} // namespace
