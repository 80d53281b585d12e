/*
 * Opens files through the real main window and checks everything that should follow: the child
 * window, the window box, the hidden menu, the tabs, the history tree and the status panels. The
 * fixture builds the window inside a scratch home and replaces the hand-off to registered programs
 * with a recorder, so a test can read which paths were passed on. Most tests call OpenFileWindow
 * directly, while others reach it through the open button, a drop or a history entry. Pictures
 * load after that call returns, so tests wait for them before reading sizes or pixels. Answers to
 * message boxes and dialogs have to be armed before the action that raises them.
 */
#include "CaseName.h"
#include "CutShortPicture.h"
#include "ModalAnswer.h"
#include "PictureWindows.h"
#include "ReportBoxAnswer.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "media/TMDIChild3.h"
#include "shell/ChildWindows.h"
#include "shell/HistoryPage.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"
#include "slideshow/TMDIChild4.h"
#include "ui/KindIcons.h"

#include "documents/TGetURL1.h"
#include "picture/TMDIChild1.h"
#include "picture/TNewImage1.h"
#include "views/PictureView.h"
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Each test gets its own main window. Tests may destroy it and build another halfway through, as
// the history test does by calling SetUp a second time.
class Opener : public ScratchHome
{
protected:
    // The scratch home comes first, because the window reads files such as History.Ini from it
    // while it starts.
    void SetUp() override
    {
        ScratchHome::SetUp();
        win = std::make_unique<TLumview1>();
        // Replaced before any file is opened, so a handed-on path lands in the list and no real
        // program is started.
        win->OpenWithRegisteredProgram = [this](const QString &f) { external << f; };
        win->show();
    }
    // The window goes before the scratch home does, since closing it can still write files there.
    // Resetting an already empty pointer does no harm.
    void TearDown() override
    {
        win.reset();
        ScratchHome::TearDown();
    }
    // Looks the node up afresh on each call. The item belongs to the tree, so a pointer kept from
    // here is dead once the window is reset.
    QTreeWidgetItem *today() const
    {
        return win->PageControl1->TreeView3->topLevelItem(win->History->TodayNode);
    }
    std::unique_ptr<TLumview1> win;
    // Paths in the order they were handed on. Tests compare the whole list, so an unexpected
    // second hand-off fails as well.
    QStringList external;
};

// What one path is expected to cause. The defaults describe a file that leaves no trace at all,
// which is why the entry for /x/readme names nothing but its path.
struct OpenCase
{
    const char *path;
    bool recorded = false; // window box, hidden menu and history
    // Compared only when recorded is set, so its value means nothing for the other cases.
    int historyImage = 0;  // icon index of the history entry
    bool external = false; // handed to the registered program
    bool cdAudio = false;
    bool loadError = false; // a picture window that cannot read its file says so
    bool player = false;    // shown in the player window
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages; without
// it the struct would be shown as raw bytes.
void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.path
        << (c.recorded ? " recorded, history icon " + std::to_string(c.historyImage) : " not recorded")
        << (c.external ? ", handed on" : "") << (c.cdAudio ? ", CD audio" : "")
        << (c.loadError ? ", load error" : "");
}

// Joins the window fixture with the parameter. The fixture is already a test class, so only the
// parameter interface is added.
class OpenerCases : public Opener, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(OpenerCases, RecordsAndHandsOnByKind)
{
    const OpenCase &c = GetParam();
    // Also the index at which a new entry must appear, because entries are appended below today's
    // node.
    const int entriesBefore = today()->childCount();
    std::shared_ptr<ModalAnswer> error;
    // Armed before the open, so that the answer is waiting when the box appears.
    if (c.loadError)
        error = pressInNextMessageBox("OK");
    win->OpenFileWindow(QString::fromLatin1(c.path));
    if (c.loadError) {
        // The box comes once the window's show is over; then it closes itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return error->answered; }, 5000));
        EXPECT_EQ(error->seenTitle, "Error! ");
        // The window that could not read its file has to disappear by itself once the box is
        // answered.
        EXPECT_TRUE(QTest::qWaitFor([this] { return win->MDIClient->subWindowList().isEmpty(); }, 5000));
    }
    // After a load error the window is gone again, so the window box and the menu are left out of
    // the check. The history entry is still expected.
    if (!c.loadError) {
        EXPECT_EQ(win->TCMBWIN->count(), c.recorded ? 1 : 0);
        EXPECT_EQ(win->PopupMenu1->actions().size(), c.recorded ? 1 : 0);
    }
    // Stops the test here on a wrong count, since child(entriesBefore) below would otherwise be
    // null.
    ASSERT_EQ(today()->childCount(), entriesBefore + (c.recorded ? 1 : 0));
    if (c.recorded) {
        // Only the start of the label is compared; what follows the separator is not fixed by the
        // test.
        EXPECT_TRUE(today()->child(entriesBefore)->text(0).startsWith(QString::fromLatin1(c.path) + " - "));
        // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and compared as
        // images.
        EXPECT_EQ(today()->child(entriesBefore)->icon(0).pixmap(16).toImage(),
                  kindIcon(c.historyImage).pixmap(16).toImage());
        if (!c.loadError) {
            EXPECT_TRUE(win->PopupMenu1->actions().first()->isChecked());
            EXPECT_EQ(win->TCMBWIN->itemText(0), c.path);
        }
    }
    EXPECT_EQ(external, c.external ? QStringList{c.path} : QStringList{});
    // Checked for each case, so the flag must be up for the .cda path and down for all the others.
    EXPECT_EQ(Globals().CdAudio, c.cdAudio);
    if (c.player) {
        ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
        EXPECT_TRUE(qobject_cast<TMDIChild3 *>(win->MDIClient->subWindowList().first()->widget()));
    }
}

// No file is made for these paths, so the outcome rests on the name. /x/other.xyz is handed on
// unrecorded, yet /x.company/page.xyz, with the same ending, is expected to be treated like
// /x/prog.com. The .mdb path is both recorded and handed on, and photo.JPG shows that capital
// letters do not matter.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenerCases,
    ::testing::Values(
        OpenCase{.path = "/x/photo.JPG", .recorded = true, .historyImage = 1, .loadError = true},
        OpenCase{.path = "/x/song.mp3", .recorded = true, .historyImage = 2, .player = true},
        OpenCase{
            .path = "/x/track01.cda", .recorded = true, .historyImage = 2, .cdAudio = true, .player = true},
        OpenCase{.path = "/x/data.dat", .recorded = true, .historyImage = 4},
        OpenCase{.path = "/x/prog.com", .recorded = true, .historyImage = 4},
        OpenCase{.path = "/x.company/page.xyz", .recorded = true, .historyImage = 4},
        OpenCase{.path = "/x/table.mdb", .recorded = true, .historyImage = 6, .external = true},
        OpenCase{.path = "/x/other.xyz", .external = true}, OpenCase{.path = "/x/readme"}),
    [](const auto &p) { return lumora::testing::caseName(p.param.path); });

TEST_F(Opener, PictureWindowOpensAtActualSizeOrAsLargeAsTheAreaAllows)
{
    // A fixed size puts the two pictures on either side of the limit: 200 x 150 fits well inside,
    // 2600 x 1900 is larger than the whole main window.
    win->resize(1100, 760);
    QImage small(200, 150, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    ASSERT_TRUE(small.save(path("small.png")));
    QImage big(2600, 1900, QImage::Format_RGB32);
    big.fill(Qt::darkBlue);
    ASSERT_TRUE(big.save(path("big.png")));
    // The first window stays open while the second is made, which the cascade check after the loop
    // needs.
    for (const char *name : {"small.png", "big.png"}) {
        SCOPED_TRACE(name);
        win->OpenFileWindow(path(name));
        ASSERT_TRUE(waitForPictures(win->MDIClient));
        // Measured now: the status bar's picture panels came with the window.
        const QRect room(QPoint(0, 0), win->MDIClient->viewport()->size());
        // The list is in order of creation, so the last frame belongs to the file just opened.
        QMdiSubWindow *frame = win->MDIClient->subWindowList().last();
        auto *child = qobject_cast<TMDIChild1 *>(frame->widget());
        ASSERT_NE(child, nullptr);
        // The whole window inside the area, the view filling it below the
        // toolbars.
        EXPECT_TRUE(room.contains(frame->geometry())) << frame->geometry().x() << "," << frame->geometry().y()
                                                      << " " << frame->width() << "x" << frame->height();
        // Equal bottom edges mean that no strip is left unused under the view.
        EXPECT_EQ(child->Image1->geometry().bottom(), child->rect().bottom());
        const QSize view = child->Image1->viewport()->size();
        if (QLatin1String(name) == QLatin1String("small.png")) {
            EXPECT_GE(view.width(), 200);
            EXPECT_GE(view.height(), 150);
        } else {
            // As much of the area as the cascade leaves.
            EXPECT_GE(frame->width(), room.width() - frame->x() - 1);
            // One pixel of slack is allowed: in an area 600 high, a frame at y = 30 must be at
            // least 569 high.
            EXPECT_GE(frame->height(), room.height() - frame->y() - 1);
            // Makes sure the large picture gets real room inside the frame, and not just a tall
            // frame filled with toolbars.
            EXPECT_GT(view.height(), room.height() / 2);
        }
    }
    // The second window is cascaded, not on top of the first.
    const QList<QMdiSubWindow *> frames = win->MDIClient->subWindowList();
    EXPECT_NE(frames[0]->pos(), frames[1]->pos());
    // Clears the flag on both pictures before TearDown destroys their windows.
    for (QMdiSubWindow *w : frames)
        qobject_cast<TMDIChild1 *>(w->widget())->Modified = false;
}

// A picture that can be read only partly counts as opened: its window stays, no message box is
// answered here, and the remark goes to the last status panel.
TEST_F(Opener, PictureReadOnlyInPartSaysSoInTheStatusBar)
{
    QFile cut(path("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(cutShortJpeg());
    cut.close();

    win->OpenFileWindow(path("cut.jpg"));
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    // Height comes first, so this is a picture 160 wide and 120 high.
    EXPECT_EQ(win->StatusText(1), "120 x 160");
    EXPECT_TRUE(win->StatusText(3).contains("incomplete")) << win->StatusText(3).toStdString();
}

TEST_F(Opener, MisnamedPictureOpensAndTheStatusBarSaysWhatItIs)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The format argument overrides the ending, so the file holds PNG data under a .jpg name.
    ASSERT_TRUE(picture.save(path("holiday.jpg"), "PNG"));

    win->OpenFileWindow(path("holiday.jpg"));
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    EXPECT_EQ(win->StatusText(1), "30 x 40"); // height x width, as the bar shows it
    // The remark has to give both the real format and the file's name.
    EXPECT_TRUE(win->StatusText(3).contains("PNG") && win->StatusText(3).contains("holiday.jpg"))
        << win->StatusText(3).toStdString();
}

TEST_F(Opener, MaximizedPictureWindowLeavesTheMainCaptionAsItIs)
{
    // Set before the open, because the new window is expected to come up maximized.
    Globals().MaximizeWindows = true;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path("red.png")));
    win->OpenFileWindow(path("red.png"));
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    ASSERT_TRUE(win->MDIClient->subWindowList().first()->isMaximized());
    // Qt by itself adds the title of a maximized child in brackets to the main window's caption.
    // The caption here must carry the path once, without that addition.
    EXPECT_EQ(win->windowTitle(), "Lumora 7.9 - " + path("red.png"));
    // Going back to normal size is a second moment at which Qt may rewrite the caption, so it is
    // checked again.
    win->MDIClient->subWindowList().first()->showNormal();
    EXPECT_EQ(win->windowTitle(), "Lumora 7.9 - " + path("red.png"));
    Globals().MaximizeWindows = false;
}

TEST_F(Opener, PictureWindowShowsThePictureAndKeepsTheListsInStep)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path("red.png")));
    win->OpenFileWindow(path("red.png"));
    // The window exists as soon as the call returns. Only its picture arrives later, hence the
    // wait further down.
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    auto *child = qobject_cast<TMDIChild1 *>(win->MDIClient->subWindowList().first()->widget());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    EXPECT_EQ(child->windowTitle(), path("red.png"));
    EXPECT_EQ(child->Image1->image().size(), QSize(40, 30));
    EXPECT_EQ(win->AdvOfficeMDITabSet1->count(), 1);
    // StartFile, the tab, the status panels and the caption all have to follow the same open.
    EXPECT_EQ(win->StartFile, path("red.png"));
    EXPECT_EQ(win->StatusText(1), "30 x 40");
    EXPECT_EQ(win->StatusText(0), "red.png");
    EXPECT_EQ(win->windowTitle(), "Lumora 7.9 - " + path("red.png"));

    win->findChild<QToolButton *>("TCloseBtn")->click();
    // Windows closed with deleteLater are removed only when their deferred delete event is
    // delivered. No event loop runs here, so it is delivered by hand before the lists are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(win->MDIClient->subWindowList().size(), 0);
    EXPECT_EQ(win->TCMBWIN->count(), 0);
    EXPECT_TRUE(win->PopupMenu1->actions().isEmpty());
    EXPECT_EQ(win->AdvOfficeMDITabSet1->count(), 0);
    EXPECT_EQ(today()->childCount(), 1); // the history entry stays
}

// A text window's status: its name, and its size only when it has one.
TEST_F(Opener, TextWindowShowsItsNameAndSizeInTheStatusBar)
{
    // Five letters and a line end of two bytes make the 7 that the panel must show.
    writeFile("notes.txt", {"hello"}); // 7 bytes with the line end
    writeFile("empty.txt", {});
    win->OpenFileWindow(path("notes.txt"));
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    EXPECT_EQ(win->StatusText(0), "notes.txt");
    EXPECT_EQ(win->StatusText(2), "7 Bytes");
    EXPECT_GE(win->StatusPanels[2]->width(), 100);
    // Panel 1 holds a picture's dimensions, so for a text file it is shut by giving it no width.
    EXPECT_EQ(win->StatusPanels[1]->width(), 0);
    EXPECT_EQ(win->StatusPanels[3]->width(), 400);

    win->OpenFileWindow(path("empty.txt"));
    EXPECT_EQ(win->StatusText(0), "empty.txt");
    // An empty file closes the size panel, which the file before it had opened, instead of showing
    // a zero.
    EXPECT_EQ(win->StatusPanels[2]->width(), 0);
}

TEST_F(Opener, OpenDialogHandsTheChosenFileToTheOpener)
{
    writeFile("notes.txt", {"hello"});
    // The click below returns only after the dialog has finished, so the handler that fills it in
    // must be armed first.
    answerNextModal([this](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dlg, nullptr);
        // Compares just the beginning of the first filter, so endings can be added at its end
        // without touching this test.
        EXPECT_TRUE(dlg->nameFilters().first().startsWith("Common Graphic Files (*.tif;*.gif;*.jpg;"));
        dlg->selectFile(path("notes.txt"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    win->findChild<QToolButton *>("TOpenBtn")->click();
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    EXPECT_EQ(win->MDIClient->subWindowList().first()->windowTitle(), path("notes.txt"));
    EXPECT_TRUE(external.isEmpty());
    EXPECT_EQ(Globals().CurrentFile, path("notes.txt"));

    answerNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    win->findChild<QToolButton *>("TOpenBtn")->click();
    // The path from the first round was still stored, so an empty value shows that cancelling
    // clears it.
    EXPECT_TRUE(Globals().CurrentFile.isEmpty()); // cancelled
}

// Files dragged from a file manager arrive as text/uri-list; each opens
// through the opener, in a window of its own, and what is not a local file
// is left alone.
TEST_F(Opener, DroppedFilesOpenEachInItsOwnWindow)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path("one.png")));
    ASSERT_TRUE(picture.save(path("two.png")));
    writeFile("notes.txt", {"hello"});
    QMimeData data;
    // Three local files and one web address: the address must open no window and must not keep the
    // others from opening.
    data.setUrls({QUrl::fromLocalFile(path("one.png")), QUrl::fromLocalFile(path("two.png")),
                  QUrl::fromLocalFile(path("notes.txt")), QUrl("https://example.org/remote.png")});
    QWidget *target = win->MDIClient->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the main window, so no real drag by the window system is needed.
    QApplication::sendEvent(win.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The windows may appear after the drop event has returned, so their number is waited for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return win->MDIClient->subWindowList().size() == 3; }, 5000));
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    QStringList titles;
    for (QMdiSubWindow *frame : win->MDIClient->subWindowList())
        titles << frame->widget()->windowTitle();
    // The order of creation must match the order of the dragged addresses.
    EXPECT_EQ(titles, (QStringList{path("one.png"), path("two.png"), path("notes.txt")}));
    EXPECT_TRUE(external.isEmpty());

    // A drag holding no local file is not taken.
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/remote.png")});
    QDragEnterEvent refused(at, Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    // Cleared by hand, so the flag can be up afterwards only if the window itself accepted the
    // drag.
    refused.setAccepted(false);
    QApplication::sendEvent(win.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// A copy started by the desktop for a file another copy handed on (Lumora
// being the default program of its kind) says so instead of handing it on
// again: two copies must not start each other without end.
TEST_F(Opener, FileHandedBackIsNotHandedOnAgain)
{
    writeFile("table.mdb", {"db"});
    // Must be set before the second window is built, because the constructor takes the value over
    // and empties the variable. Programs started later by this process then do not inherit it.
    qputenv("LUMORA_HANDED_ON", path("table.mdb").toUtf8());
    TLumview1 second; // keeps its own hand-off, which must not be reached
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("LUMORA_HANDED_ON"));
    // Armed before the open, as the report box has to be answered for the call to return.
    const auto box = pressOkInReportBox();
    second.OpenFileWindow(path("table.mdb"));
    EXPECT_TRUE(box->answered);
    EXPECT_TRUE(box->seenText.contains("No program other than Lumora")) << box->seenText.toStdString();
}

TEST_F(Opener, ZipAsksAndNoLeavesEverythingAlone)
{
    // The archive is never created, so the question must be asked on the strength of the name
    // alone, before anything is read.
    auto answer = pressInNextMessageBox("No");
    win->OpenFileWindow(path("pics.zip"));
    EXPECT_EQ(answer->seenText, "Do You want to UnZip the File - " + path("pics.zip") + "?");
    EXPECT_EQ(answer->seenTitle, "Lumora 7.9");
    // A refusal leaves no window entry, no history entry and no hand-off.
    EXPECT_EQ(win->TCMBWIN->count(), 0);
    EXPECT_EQ(today()->childCount(), 0);
    EXPECT_TRUE(external.isEmpty());
}

TEST_F(Opener, ZipYesExtractsBesideTheArchive)
{
    writeFile("holiday.2013.txt", {"sun"});
    QProcess zip;
    // Running inside the scratch home stores the bare file name in the archive, without folders in
    // front of it.
    zip.setWorkingDirectory(home());
    // Needs the zip program on the machine; the two checks below end the test if it is absent or
    // fails.
    zip.start("zip", {"-q", "holiday.2013.zip", "holiday.2013.txt"});
    ASSERT_TRUE(zip.waitForFinished(10000));
    ASSERT_EQ(zip.exitCode(), 0);
    // Two boxes follow one another: this answers the question, the next line the report after
    // unpacking.
    pressInNextMessageBox("Yes");
    auto report = pressOkInReportBox();
    win->OpenFileWindow(path("holiday.2013.zip"));
    // The folder's name ends at the first dot of the archive's name: holiday.2013.zip is unpacked
    // into holiday, not into holiday.2013.
    EXPECT_EQ(readFile("holiday/holiday.2013.txt"), QStringList{"sun"});
    EXPECT_EQ(report->seenText, "Extracted 1 file into " + path("holiday") + ".");
}

TEST_F(Opener, HistoryLoadsSavesAndAsksAboveElevenHundred)
{
    // The first window must be gone before History.Ini is written, so that it cannot save its own
    // history over it.
    win.reset();
    // An entry before any date line stays at the root; labels are cut at
    // their first " - " when opened.
    QStringList lines{"/root/first.txt - 1/1/20 10:00", "## 1/2/20", "/a - b/photo.png - 1/2/20 11:00"};
    // With the three lines above this makes 1099 lines. The node for today, added by the window,
    // brings the count to exactly 1100.
    for (int i = 0; i < 1096; ++i)
        lines << QStringLiteral("/many/%1.jpg - 1/2/20 12:00").arg(i);
    writeFile("History.Ini", lines);
    // Builds a new window over the same scratch home, so it starts by reading the file just
    // written.
    SetUp();
    QTreeWidget *tree = win->PageControl1->TreeView3;
    ASSERT_EQ(tree->topLevelItemCount(), 3); // root entry, date, today
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "/root/first.txt - 1/1/20 10:00");
    // One root entry, one date, 1097 entries below that date and today's node.
    EXPECT_EQ(win->History->NodeCount(), 1100);

    // Deleting a date node is refused; an entry goes.
    tree->setCurrentItem(tree->topLevelItem(1));
    // The current item is the date node, so the count must not change.
    win->PageControl1->HistDelBtn->click();
    EXPECT_EQ(win->History->NodeCount(), 1100);

    win->close(); // exactly 1100: no question
    QStringList saved = readFile("History.Ini");
    // Dates are saved as lines too, so 1100 nodes give 1100 lines, with today's date last.
    ASSERT_EQ(saved.size(), 1100);
    EXPECT_EQ(saved[0], lines[0]);
    EXPECT_EQ(saved[1], "## 1/2/20");
    EXPECT_EQ(saved.last(), "## " + THistoryPage::TodayLabel());

    win.reset();
    SetUp();
    // One more entry on top of the 1100 that were loaded takes the history over the limit.
    win->OpenFileWindow("/one/more.txt");
    // Armed before close(), since the question is asked while the window closes.
    auto answer = pressInNextMessageBox("Yes");
    win->close();
    EXPECT_EQ(answer->seenText, "More than 1,000 History Log Entries - Do you want to Delete the History ?");
    // Yes removes the whole history, including the line for today.
    EXPECT_TRUE(readFile("History.Ini").isEmpty());
}

TEST_F(Opener, DoubleClickedHistoryEntryOpensTheTextBeforeTheFirstSeparator)
{
    // The label holds a separator inside its path. Cutting at a later one would give a name ending
    // in .png, which would open a picture window.
    win->History->AddEntry("/x/table.mdb - old/photo.png", 6);
    QTreeWidgetItem *entry = today()->child(0);
    // Emitting the signal avoids having to hit the item with the mouse. The .mdb kind is handed
    // on, so the opened path can be read from the recorder.
    emit win->PageControl1->TreeView3->itemDoubleClicked(entry, 0);
    EXPECT_EQ(external, QStringList{"/x/table.mdb"});
}

} // namespace

namespace {

TEST_F(Opener, NewImageCaptureIsTrimmedAndScaledInItsWindow)
{
    // A capture whose margins (70 left and right, 45 top and bottom) are red.
    QImage capture(740, 620, QImage::Format_RGB32);
    capture.fill(Qt::red);
    // Paints columns 70 to 669 and rows 45 to 574 blue, an inner area of 600 x 530.
    for (int y = 45; y < 620 - 45; ++y)
        for (int x = 70; x < 740 - 70; ++x)
            capture.setPixel(x, y, 0xff0000ff);
    ASSERT_TRUE(capture.save(path("Sky.png")));
    const TGlobals &g = Globals();
    auto *dialog = win->findChild<TNewImage1 *>();
    ASSERT_NE(dialog, nullptr);
    // Stands in for the dialog finishing a capture: the file, the two margins and the wanted size.
    emit dialog->imageCreated(path("Sky.png"), {70, 45, QSize(640, 480)});

    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    auto *child = qobject_cast<TMDIChild1 *>(win->MDIClient->subWindowList().first()->widget());
    const QImage made = child->Image1->image();
    // The 600 x 530 area is stretched to the size asked for, so its proportions are not kept.
    EXPECT_EQ(made.size(), QSize(640, 480));
    // Opposite corners are compared exactly, so a single row or column of red margin would be
    // noticed.
    EXPECT_EQ(made.pixel(0, 0), 0xff0000ffu) << "no margin left";
    EXPECT_EQ(made.pixel(639, 479), 0xff0000ffu);
    // The trimmed image differs from the capture on disk, so it has to count as unsaved.
    EXPECT_TRUE(child->Modified);
    EXPECT_FALSE(g.AreaCapturePending);
    // The status bar shows the new image, not the capture it was cut from.
    EXPECT_EQ(win->StatusText(1), "480 x 640");
    child->Modified = false;
}

TEST_F(Opener, AddressFromTheFetchDialogShowsItsPictureAndJoinsTheList)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    QTcpServer server;
    // No port is given, so the system picks a free one and tests running side by side do not
    // collide.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket *s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, png] {
            // The request is thrown away unread: whatever path is asked for, the answer is the
            // same picture.
            s->readAll();
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(png.size()) +
                     "\r\nConnection: close\r\n\r\n" + png);
            // Closes only after the pending bytes have been written, so the picture is not cut
            // off.
            s->disconnectFromHost();
        });
    });
    const QString address = QStringLiteral("http://127.0.0.1:%1/red.png").arg(server.serverPort());

    // As in the program, the main window is made before it knows its folder.
    win.reset();
    Globals().AppFolder.clear();
    win = std::make_unique<TLumview1>();
    // The recorder was tied to the window just destroyed, so the new one needs it again.
    win->OpenWithRegisteredProgram = [this](const QString &f) { external << f; };
    win->show();
    win->GetURL1->show();
    win->GetURL1->Text1->setText(address);
    QTest::mouseClick(win->GetURL1->OKBtn1, Qt::LeftButton);
    TMDIChild1 *picture = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Until the picture window appears there may be no current window, or one of another
            // kind, so both steps are tested on each try.
            QMdiSubWindow *w = win->MDIClient->currentSubWindow();
            picture = w ? qobject_cast<TMDIChild1 *>(w->widget()) : nullptr;
            return picture && !picture->Image1->image().isNull();
        },
        10000));
    EXPECT_EQ(picture->Image1->image().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_TRUE(win->GetURL1->knowsAddress(address));
    EXPECT_TRUE(external.isEmpty());
    win->GetURL1->close();
    // The list has to end up in the scratch home although AppFolder was empty when the window was
    // made.
    EXPECT_EQ(readFile("PictList.Ini"), QStringList{address}) << "kept in the application folder";
}

} // namespace

namespace {

TEST_F(Opener, AShowFileOpensInTheOneShowEditor)
{
    const QString show = path("Music.Sls");
    // One line of settings comes first, then one line for each sound file of the show.
    writeFile("Music.Sls", {"1,1000,5,10,10,0,2,0,0,256,1,32768,32768,0,255,16711680,255,16711680,255,32768,"
                            "16711680,8421504,16777215,0,0,0,0,FALSE,FALSE,FALSE,TRUE",
                            "/m/a.mp3", "/m/b.mp3"});
    win->OpenFileWindow(show);
    win->OpenFileWindow(show);
    // The third request, after two opens of the same file. All three must end in the same editor.
    win->Commands.actions.value("CreateSlideShowItem1")->trigger();
    const QList<TMDIChild4 *> editors = win->MDIClient->findChildren<TMDIChild4 *>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0]->currentShow().audio, QStringList({"/m/a.mp3", "/m/b.mp3"}));
    EXPECT_EQ(Globals().Slides.SlideShowFile, show);
    // In automatic mode the side pane's selections reach it.
    QTest::mouseClick(editors[0]->SlideAutoBtn, Qt::LeftButton);
    // Returns true when an editor takes the file; the picture must then be in that editor's show.
    EXPECT_TRUE(win->AutoAddSelected(path("x.jpg")));
    EXPECT_EQ(editors[0]->currentShow().pictures, QStringList{path("x.jpg")});
}

} // namespace
