/*
 * Checks which files a thumbnail window shows and what it reports about the rest. The files come
 * from a folder and filter or from the organizer list, and the pictures are loaded in the
 * background while events are processed. Tests therefore wait for loading to end and run the
 * remaining events before they read the captions. A picture that cannot be read is left out of the
 * window and counted in its status note.
 */
#include "ScratchHome.h"
#include "core/Globals.h"
#include "organize/OrganizerListModel.h"
#include "picture/TMDIChild5.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"
#include "ui/FolderList.h"
#include "views/ThumbnailGrid.h"

#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

class ThumbnailWindow : public ScratchHome
{
protected:
    void SetUp() override
    {
        // Must come first: home() and path() below refer to the folder it prepares.
        ScratchHome::SetUp();
        QDir(home()).mkpath("pics");
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::green);
        ASSERT_TRUE(img.save(path("pics/a.jpg")));
        ASSERT_TRUE(img.save(path("pics/c.png")));
        writeFile("pics/b.ZIP", {"not really"});
        writeFile("pics/noext", {"x"});
    }
    static QStringList captions(TMDIChild5 *w)
    {
        QStringList out;
        for (int i = 0; i < w->ImageEnMView1->count(); ++i)
            out << w->ImageEnMView1->item(i).caption;
        return out;
    }
};

TEST(ThumbnailSize, CentimetresTimesForty)
{
    EXPECT_EQ(TMDIChild5::ThumbnailPixels(2.2, 2.2), QSize(88, 88));
    // The arguments are height, then width, while QSize takes width first: 3.0 * 40 = 120 wide and
    // 2.2 * 40 = 88 high.
    EXPECT_EQ(TMDIChild5::ThumbnailPixels(2.2, 3.0), QSize(120, 88));
}

TEST_F(ThumbnailWindow, FolderFilesLeaveOutZipAndNamesWithoutExtension)
{
    // Even *.* leaves out b.ZIP and noext.
    EXPECT_EQ(TMDIChild5::FolderFiles(path("pics"), "*.*"),
              (QStringList{path("pics/a.jpg"), path("pics/c.png")}));
    // Case is ignored, so *.JPG finds a.jpg, and the empty piece after the semicolon adds no
    // files.
    EXPECT_EQ(TMDIChild5::FolderFiles(path("pics"), "*.JPG;"), QStringList{path("pics/a.jpg")});
    // Only '*' and '?' are special: brackets in a name are matched as they are.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path("pics/b[1].png")));
    // Under the usual wildcard rules [1] would be a set of characters and the pattern would mean
    // b1.png, which does not exist.
    EXPECT_EQ(TMDIChild5::FolderFiles(path("pics"), "b[1].png"), QStringList{path("pics/b[1].png")});
    // The question mark stands for a single character, so c.png fits and b[1].png does not.
    EXPECT_EQ(TMDIChild5::FolderFiles(path("pics"), "?.PNG"), QStringList{path("pics/c.png")});
}

TEST_F(ThumbnailWindow, ThumbnailsCommandShowsTheFolderAndCanOpenAgain)
{
    writeFile("pics/broken.png", {"not a picture"});
    TLumview1 win;
    win.OpenWithRegisteredProgram = [](const QString &) {};
    win.show();
    win.PageControl1->PTxShList1->setFolder(path("pics"));
    // The filter a fresh start chooses covers JPEG files only; c.png and broken.png need the wider
    // one.
    win.PageControl1->FAllBtn->click();
    win.findChild<QToolButton *>("TThumbsBtn")->click();
    ASSERT_EQ(win.MDIClient->subWindowList().size(), 1);
    auto *thumbs = qobject_cast<TMDIChild5 *>(win.MDIClient->subWindowList().first()->widget());
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->windowTitle(), path("pics"));
    EXPECT_EQ(win.TCMBWIN->findText(path("pics")), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals().ThumbsLoading; }, 10000));
    EXPECT_FALSE(Globals().ThumbsLoading);
    EXPECT_FALSE(Globals().ThumbsOutdated);
    QCoreApplication::processEvents();
    // The file that cannot be read is left out, and the status bar says so.
    EXPECT_EQ(captions(thumbs), (QStringList{"a.jpg", "c.png"}));
    EXPECT_EQ(win.StatusText(3), "1 file could not be read.");
    EXPECT_EQ(thumbs->ImageEnMView1->thumbnailSize(), QSize(88, 88));
    // The window opens maximized, whatever the option for picture windows.
    EXPECT_TRUE(thumbs->parentWidget()->isMaximized());

    win.MDIClient->closeAllSubWindows();
    // Closed sub-windows are deleted through deferred events. Sending those now completes the
    // deletion before the command is tried a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Globals().ThumbsOutdated);
    win.findChild<QToolButton *>("TThumbsBtn")->click();
    EXPECT_EQ(win.MDIClient->subWindowList().size(), 1);
    // Lets the second load finish before the main window goes out of scope.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals().ThumbsLoading; }, 10000));
}

TEST_F(ThumbnailWindow, ShowsTheFolderAndFilterItIsHandedNotTheSharedOnes)
{
    // The shared record names other files; the windows go by what they are handed.
    TGlobals &g = Globals();
    // These shared values would bring in a.jpg as well, so a window that went by them would show
    // one caption too many.
    g.ThumbFolder = path("pics");
    g.ThumbFilter = "*.*";
    g.ThumbMode = "M";
    {
        TMDIChild5 thumbs(path("pics"), "*.png");
        thumbs.show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !g.ThumbsLoading && !thumbs.ImageEnMView1->isLoading(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(captions(&thumbs), QStringList{"c.png"});
    }
    {
        // Given no folder, it must stay empty even though the shared record still names one.
        TMDIChild5 thumbs; // its opener fills it
        thumbs.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(thumbs.ImageEnMView1->count(), 0);
        EXPECT_FALSE(thumbs.ImageEnMView1->isLoading());
    }
}

TEST_F(ThumbnailWindow, OrganizerListThumbnailsStopAtAPathWithoutExtension)
{
    TLumview1 win;
    win.show();
    // a.jpg and c.png are shown. notes.txt is passed over without being counted, gone.png is
    // counted as unreadable, and noext ends the list, so the second a.jpg is not reached.
    win.OrganizerList->append({path("pics/a.jpg"), path("pics/notes.txt"), path("pics/gone.png"),
                               path("pics/c.png"), path("pics/noext"), path("pics/a.jpg")});
    // The list was filled directly through its model, and click() does nothing on a disabled
    // button, so the button is enabled by hand.
    win.PageControl1->OrgThumbBtn->setEnabled(true);
    win.PageControl1->OrgThumbBtn->click();
    ASSERT_EQ(win.MDIClient->subWindowList().size(), 1);
    auto *thumbs = qobject_cast<TMDIChild5 *>(win.MDIClient->subWindowList().first()->widget());
    ASSERT_NE(thumbs, nullptr);
    EXPECT_TRUE(thumbs->windowTitle().startsWith("Organizer List - "));
    // Made in the background; gone.png no longer exists and is left out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !thumbs->ImageEnMView1->isLoading(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(captions(thumbs), (QStringList{"a.jpg", "c.png"}));
    EXPECT_EQ(thumbs->StatusNote(), "1 file could not be read.");
}

} // namespace
