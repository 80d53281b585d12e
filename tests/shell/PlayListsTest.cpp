/*
 * Checks the play list page against a real album store: how the tree is built from it, and what
 * clicks, double clicks and the browse button do. The store and its files are written before the
 * window is made, because the window reads them when it starts. Tests address tree items by their
 * position in PlayListNodes, which runs through categories, lists and entries from top to bottom.
 * Double-clicking a music list passes through two modal dialogs before the player opens, so their
 * answers are armed beforehand.
 */
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "core/AlbumStore.h"
#include "core/Globals.h"
#include "media/FittedPicture.h"
#include "media/TMDIChild3.h"
#include "picture/TMDIChild5.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"
#include "views/ThumbnailGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// One album of two pictures and a sound file, one music list of three songs
// (the last one gone from the disk), nothing under the video lists.
class PlayLists : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        QImage img(32, 24, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        ASSERT_TRUE(img.save(path("a.jpg")));
        ASSERT_TRUE(img.save(path("c.png")));
        // Plain text is enough, because no test decodes this file. It is there as an album entry
        // that is not a picture.
        writeFile("ring.wav", {"not really"});
        writeFile("s1.mp3", {"x"});
        writeFile("s2.mp3", {"x"});
        // The closing letter picks the category: A puts a list under the photo albums, M under the
        // music lists.
        TAlbumList album{{"Trip", " ", "summer", "A"}, {}};
        for (const char *name : {"a.jpg", "ring.wav", "c.png"})
            album.entries << TORRec{name, path(name), QString::fromLatin1(name) + " Description Entry", "A"};
        TAlbumList songs{{"Songs", " ", "best", "M"}, {}};
        // s3.mp3 is listed but never created, which gives the tree its missing file.
        for (const char *name : {"s1.mp3", "s2.mp3", "s3.mp3"})
            songs.entries << TORRec{name, path(name), "song", "M"};
        ASSERT_TRUE(albumstore::write(home(), {{album, songs}}));

        win = std::make_unique<TLumview1>();
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
        win->PageControl1->setCurrentWidget(win->PageControl1->TabSheet3);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        // Opens all branches and lets the page settle before a test touches the items.
        tree()->expandAll();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        win.reset();
        ScratchHome::TearDown();
    }
    QTreeWidget *tree() const { return win->PageControl1->TreeView2; }
    QTreeWidgetItem *node(int position) const { return win->PlayListNodes().at(position); }
    // Sends the signals in the order a real double click does, the single click first, since that
    // is what selects the list.
    void doubleClick(QTreeWidgetItem *item)
    {
        tree()->setCurrentItem(item);
        emit tree()->itemClicked(item, 0);
        emit tree()->itemDoubleClicked(item, 0);
    }
    std::unique_ptr<TLumview1> win;
};

TEST_F(PlayLists, TreeShowsCategoriesListsAndEntriesWithMissingFilesMarked)
{
    QStringList labels;
    for (QTreeWidgetItem *item : win->PlayListNodes())
        labels << item->text(0);
    // The place in this list is the number the tests pass to node(): 1 is the album Trip, 7 the
    // list Songs, 10 the missing song.
    EXPECT_EQ(labels, (QStringList{"Photo Albums", "Trip - summer", "a.jpg - a.jpg Description Entry",
                                   "ring.wav - ring.wav Description Entry", "c.png - c.png Description Entry",
                                   "Video Play Lists", "Music Play Lists", "Songs - best", "s1.mp3 - song",
                                   "s2.mp3 - song", "s3.mp3 - song"}));
    EXPECT_EQ(win->PageControl1->Label10->text(), "Trip");
    EXPECT_EQ(win->SelectedList, "Trip");
    EXPECT_EQ(win->SelectedCategory, "Photo Albums");
    // Names are matched without regard to capitals and without the description that the label
    // shows after them.
    EXPECT_EQ(win->FindOrganizeIndex("songs", "MUSIC PLAY LISTS"), 7);
    EXPECT_EQ(win->FindOrganizeIndex("c.png", "Trip"), 4);
    // A category has no parent, so the second argument does not matter here.
    EXPECT_EQ(win->FindOrganizeIndex("Video Play Lists", "anything"), 5);
    // The list exists, but under another category, so it is not found.
    EXPECT_EQ(win->FindOrganizeIndex("Songs", "Photo Albums"), -1);
    EXPECT_TRUE(node(10)->toolTip(0).startsWith("File not found - "));
    EXPECT_TRUE(node(10)->font(0).italic());
    // A file that exists gets no tool tip, so the warning marks missing ones only.
    EXPECT_TRUE(node(9)->toolTip(0).isEmpty());

    // Clicking an entry selects its list and makes it the file to print.
    win->TreeView2Click(node(9));
    EXPECT_EQ(win->SelectedList, "Songs");
    EXPECT_EQ(win->SelectedCategory, "Music Play Lists");
    EXPECT_EQ(Globals().PrintFile, path("s2.mp3"));
    EXPECT_EQ(win->PageControl1->Label10->text(), "s2.mp3 - song");

    // The refresh button reads the store again.
    ASSERT_TRUE(albumstore::write(home(), {}));
    win->PageControl1->TRefreshBtn->click();
    EXPECT_EQ(tree()->topLevelItemCount(), 3);
    // With an empty store the three categories remain, and nothing below them.
    EXPECT_EQ(win->PlayListNodes().size(), 3);
}

TEST_F(PlayLists, DoubleClickedMusicListAsksShowsTheQuickShowAndPlaysTheQueue)
{
    // Shared with the handlers, so the flag stays valid for as long as one of them holds it.
    auto quickShow = std::make_shared<bool>(false);
    auto question = answerNextModal([quickShow](QWidget *box) {
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
            if (b->text().remove('&') == "Yes")
                b->click();
        // The second answer is armed a little later, once the question has closed; armed at once,
        // it could catch the same question again.
        QTimer::singleShot(50, [quickShow] {
            answerNextModal([quickShow](QWidget *dialog) {
                *quickShow = dialog->objectName() == "TQuikShow1";
                dialog->findChild<QPushButton *>("OKBtn1")->click();
            });
        });
    });
    // Returns only after both dialogs have been answered, so the results can be checked straight
    // away.
    doubleClick(node(7));
    EXPECT_EQ(question->seenText, "Do you want Play the entire List - Songs ?");
    EXPECT_TRUE(*quickShow);
    ASSERT_EQ(win->ListBox5->count(), 3);
    // The missing song is queued as well; the queue does not look at the disk.
    EXPECT_EQ(win->ListBox5->item(2)->text(), path("s3.mp3"));
    EXPECT_TRUE(Globals().PlayListRunning);
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    auto *player = qobject_cast<TMDIChild3 *>(win->MDIClient->subWindowList().first()->widget());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CurrentFile(), path("s1.mp3"));
    EXPECT_EQ(player->PlayListPosition(), 0);
    // The album chosen first in the quick show comes up over the music.
    EXPECT_EQ(Globals().QuickShowAlbum, "Trip");
    EXPECT_EQ(player->Image1->file(), path("a.jpg"));
}

TEST_F(PlayLists, DoubleClickedAlbumDoesNothing)
{
    auto asked = std::make_shared<bool>(false);
    // Were a question to appear, the double click would not return. The timer notes any dialog and
    // dismisses it, so the test fails instead of hanging.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [asked] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *asked = true;
            modal->reject();
        }
    });
    guard.start(50);
    doubleClick(node(1));
    // Leaves time for several ticks of the 50 ms timer, so a dialog that comes late is noticed
    // too.
    QTest::qWait(200);
    EXPECT_FALSE(*asked);
    EXPECT_EQ(win->ListBox5->count(), 0);
    EXPECT_TRUE(win->MDIClient->subWindowList().isEmpty());
    EXPECT_FALSE(Globals().PlayListRunning);
}

TEST_F(PlayLists, BrowsedAlbumShowsItsPicturesWithoutATab)
{
    tree()->setCurrentItem(node(1));
    emit tree()->itemClicked(node(1), 0);
    win->PageControl1->TbBrowse->click();
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
    auto *thumbs = qobject_cast<TMDIChild5 *>(win->MDIClient->subWindowList().first()->widget());
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->windowTitle(), "Photo Album - Trip - summer");
    // The album has three entries, but the sound file gets no thumbnail.
    EXPECT_TRUE(QTest::qWaitFor([thumbs] { return thumbs->ImageEnMView1->count() == 2; }, 10000));
    // Waits a little longer and counts again, in case a third item arrives late.
    QTest::qWait(100);
    ASSERT_EQ(thumbs->ImageEnMView1->count(), 2);
    EXPECT_EQ(thumbs->ImageEnMView1->item(0).caption, "a.jpg");
    EXPECT_EQ(thumbs->ImageEnMView1->item(1).caption, "c.png");
    EXPECT_EQ(win->AdvOfficeMDITabSet1->count(), 0);
    // Without a tab, the window can still be reached through the window box.
    EXPECT_GE(win->TCMBWIN->findText("Photo Album - Trip - summer"), 0);
}

} // namespace
