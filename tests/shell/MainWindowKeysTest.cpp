// The main window's keys: the desktop's standard keys on its entries and
// buttons, the window keys working on the child windows, and a picture
// window going through its folder with the main window's lists following.
#include "PictureWindows.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "shell/TLumview1.h"

#include "picture/TMDIChild1.h"
#include "views/PictureView.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// Gives the tests a shown, active main window and a folder of three small pictures. Their names
// sort as a, b, c, so the neighbour of a picture is known.
class MainWindowKeys : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        win = std::make_unique<TLumview1>();
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
        win->activateWindow();
        // Shortcuts work only in the active window, and activation may come later than the
        // request. If it fails here, the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        QDir().mkpath(path("photos"));
        for (const auto &[name, colour] :
             {std::pair{"a.png", Qt::red}, {"b.png", Qt::green}, {"c.png", Qt::blue}}) {
            QImage img(30, 20, QImage::Format_RGB32);
            img.fill(colour);
            ASSERT_TRUE(img.save(path(QStringLiteral("photos/") + name)));
        }
    }
    void TearDown() override
    {
        // Destroyed before the base tear-down, while the picture folder is still there.
        win.reset();
        ScratchHome::TearDown();
    }
    // Null when no child window is current or when the current one holds something other than a
    // picture.
    TMDIChild1 *activePicture() const
    {
        QMdiSubWindow *w = win->MDIClient->currentSubWindow();
        return w ? qobject_cast<TMDIChild1 *>(w->widget()) : nullptr;
    }
    // Keys are sent where a real key press would go. keyClick needs a widget, so the main window
    // stands in when nothing has the focus.
    QWidget *focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : win.get(); }
    std::unique_ptr<TLumview1> win;
};

TEST_F(MainWindowKeys, StandardKeysOnTheEntriesThatHaveOne)
{
    struct Case
    {
        const char *entry;
        QKeySequence key;
        const char *caption;
    };
    const Case entries[] = {
        {"FileOpenItem1", QKeySequence(Qt::CTRL | Qt::Key_O), "&Open Picture, Text or Document"},
        {"FileSaveAsItem1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "Save &As..."},
        {"FileCloseItem1", QKeySequence(Qt::CTRL | Qt::Key_W), "&Close File"},
        {"DeleteFileItem1", QKeySequence(Qt::Key_Delete), "Delete File"},
        {"HelpContentsItem1", QKeySequence(Qt::Key_F1), "Help Table of Contents"},
    };
    for (const Case &c : entries) {
        QAction *a = win->Commands.actions.value(c.entry);
        // An unknown name yields null from the lookup, so this must stop the test before the
        // pointer is used.
        ASSERT_TRUE(a) << c.entry;
        EXPECT_TRUE(a->shortcuts().contains(c.key)) << c.entry;
        EXPECT_EQ(a->text(), c.caption) << "captions stay";
    }
    const std::pair<const char *, QKeySequence> buttons[] = {
        {"TSaveBtn", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"TNextBtn", QKeySequence(Qt::CTRL | Qt::Key_Tab)},
    };
    for (const auto &[name, key] : buttons)
        EXPECT_EQ(win->Commands.buttons.value(name)->shortcut(), key) << name;
}

TEST_F(MainWindowKeys, WindowKeysWorkOnTheChildWindows)
{
    win->OpenFileWindow(path("photos/a.png"));
    win->OpenFileWindow(path("photos/b.png"));
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 2);
    // The test remembers the current window instead of naming one: with two open, Ctrl+Tab has to
    // make the other current, whichever came first.
    QMdiSubWindow *before = win->MDIClient->currentSubWindow();
    QTest::keyClick(focused(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->MDIClient->currentSubWindow() != before; }));

    // Escape keeps its meaning in the main window: the stop flag.
    Globals().StopRequested = false;
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(Globals().StopRequested);
    // Cleared again because the flag is global and would otherwise stay set for whatever runs
    // next.
    Globals().StopRequested = false;

    QTest::keyClick(focused(), Qt::Key_W, Qt::ControlModifier);
    // Polled, since a closed child window may leave the list only once the event loop has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->MDIClient->subWindowList().size() == 1; }));
}

TEST_F(MainWindowKeys, GoingThroughTheFolderKeepsTheListsInStep)
{
    win->OpenFileWindow(path("photos/a.png"));
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    TMDIChild1 *picture = activePicture();
    ASSERT_TRUE(picture);
    picture->Image1->setFocus();
    // One step to the right goes from a.png to b.png within the same window.
    QTest::keyClick(picture->Image1, Qt::Key_Right);
    ASSERT_TRUE(waitForPicture(picture));
    EXPECT_EQ(picture->PicturePath, path("photos/b.png"));
    EXPECT_EQ(win->MDIClient->currentSubWindow()->windowTitle(), path("photos/b.png"));
    EXPECT_EQ(win->AdvOfficeMDITabSet1->tabText(0), path("photos/b.png"));
    // findText gives -1 for a missing text. The new path has to be there and the old one gone, so
    // the entry was renamed and not added beside it.
    EXPECT_GE(win->TCMBWIN->findText(path("photos/b.png")), 0);
    EXPECT_LT(win->TCMBWIN->findText(path("photos/a.png")), 0);
    EXPECT_EQ(win->StatusText(0), "b.png");
    EXPECT_EQ(win->StartFile, path("photos/b.png"));
    // Closing still finds the window's entries.
    win->MDIClient->currentSubWindow()->close();
    // Closing only schedules the deletion, so the pending deletes are carried out here before the
    // lists are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win->MDIClient->subWindowList().isEmpty());
    // Had the entry kept the path the window was opened with, closing under the new path would
    // miss it.
    EXPECT_LT(win->TCMBWIN->findText(path("photos/b.png")), 0);
}

} // namespace
