/*
 * Drives the album editor through its real widgets and public methods, then checks the tree, the
 * message texts, the signals and the two store files. Each test writes its store lines before
 * open(), selects a node through click(), and acts on whatever list that made current. A message
 * box holds up the call that raised it, so its answer is always set up before the action. The
 * tests share nothing but the fixture, which gives each one fresh files and its own editor.
 */
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "albums/TMDIChild6.h"
#include "core/Globals.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

const char *const kSelectList = "Please Select Photo Album or Play List, then Click Add to List button";

class AlbumEditor : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        // Every file holds only "x", so no picture or media here can be decoded; the tests rely on
        // names, extensions and the files being there.
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "song.mp3", "clip.avi"})
            writeFile(name, {"x"});
    }
    void TearDown() override
    {
        // The editor goes before the base fixture is torn down, in the reverse order of their
        // making.
        editor.reset();
        ScratchHome::TearDown();
    }
    // Opens the editor on the store as it is now.
    void open()
    {
        TAlbumEditorHooks hooks;
        // The hook reads `selection` when it is called, not when the editor is made, so a test can
        // change the selection after open().
        hooks.sideSelection = [this] { return selection; };
        editor = std::make_unique<TMDIChild6>(home(), hooks);
        editor->show();
    }
    // Categories are 0 for albums, 1 for video and 2 for music lists, so list(2, 0) is the first
    // music list. An `i` past the end gives null; a category out of range would be dereferenced.
    QTreeWidgetItem *list(int category, int i) const
    {
        return editor->TreeView1->topLevelItem(category)->child(i);
    }
    // Making an item current in code does not send Qt's click signal, so the handler is called by
    // hand after it.
    void click(QTreeWidgetItem *node)
    {
        editor->TreeView1->setCurrentItem(node);
        editor->NodeClicked(node);
    }
    QStringList childLabels(const QTreeWidgetItem *node) const
    {
        QStringList labels;
        for (int i = 0; i < node->childCount(); ++i)
            labels << node->child(i)->text(0);
        return labels;
    }
    // Album "Trip" holding a, b, c and the music list "Tunes" with one song.
    void writeStore()
    {
        // A list line holds name, icon path, description and kind, separated by "|@|"; the icon is
        // a single space here. An entry line in OrganizerD.Ini starts with the name of its list,
        // which ties the two files together, then has file name, full path, description and kind.
        writeFile("Organizer.Ini", {"Trip|@| |@|Summer|@|A", "Tunes|@| |@|Loud|@|M"});
        writeFile("OrganizerD.Ini", {"Trip|@|a.jpg|@|" + path("a.jpg") + "|@|first|@|A",
                                     "Trip|@|b.jpg|@|" + path("b.jpg") + "|@|second|@|A",
                                     "Trip|@|c.jpg|@|" + path("c.jpg") + "|@|third|@|A",
                                     "Tunes|@|song.mp3|@|" + path("song.mp3") + "|@|song|@|M"});
    }

    // Declared before `editor` so that it outlives the editor, whose hook reads it.
    TAlbumSideSelection selection;
    std::unique_ptr<TMDIChild6> editor;
};

TEST_F(AlbumEditor, EmptyStoreShowsTheCategoriesAndAsksForAList)
{
    open();
    EXPECT_EQ(editor->windowTitle(), "Create and Maintain Photo Albums and Play Lists");
    EXPECT_EQ(editor->NodeCount(), 3);
    QStringList top;
    for (int i = 0; i < editor->TreeView1->topLevelItemCount(); ++i)
        top << editor->TreeView1->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"Photo Albums", "Video Play Lists", "Music Play Lists"}));
    EXPECT_EQ(editor->EditMode, 0);
    EXPECT_EQ(editor->findChild<QToolButton *>("ORRunBtn")->toolTip(), "Run Play List");

    selection.paths = {path("a.jpg")};
    auto answer = pressInNextMessageBox("OK");
    QTest::mouseClick(editor->findChild<QToolButton *>("ORAddBtn"), Qt::LeftButton);
    EXPECT_EQ(answer->seenText, kSelectList);
    EXPECT_EQ(editor->NodeCount(), 3);
}

TEST_F(AlbumEditor, ANewListIsNotCurrentUntilClicked)
{
    open();
    editor->findChild<QLineEdit *>("ORText1")->setText("Holiday");
    editor->findChild<QLineEdit *>("ORText3")->setText("by the sea");
    QTest::mouseClick(editor->findChild<QPushButton *>("ORSaveBtn"), Qt::LeftButton);
    // Three categories and the new list make 4. The check is an ASSERT because the next line
    // dereferences that list.
    ASSERT_EQ(editor->NodeCount(), 4);
    EXPECT_EQ(list(0, 0)->text(0), "Holiday - by the sea");
    EXPECT_EQ(editor->CurrentList, "Photo Albums");
    EXPECT_TRUE(editor->Modified);

    selection.paths = {path("a.jpg")};
    auto refused = pressInNextMessageBox("OK");
    editor->ORAddSource();
    EXPECT_EQ(refused->seenText, kSelectList);
    EXPECT_EQ(list(0, 0)->childCount(), 0);

    click(list(0, 0));
    editor->ORAddSource();
    ASSERT_EQ(list(0, 0)->childCount(), 1);
    // A freshly added entry shows its path after the name, though its record already holds a
    // default description; entries read from the store show their description there.
    EXPECT_EQ(list(0, 0)->child(0)->text(0), "a.jpg - " + path("a.jpg"));
    EXPECT_EQ(TMDIChild6::recordOf(list(0, 0)->child(0)),
              (TORRec{"a.jpg", path("a.jpg"), "a.jpg Description Entry", "A"}));
}

TEST_F(AlbumEditor, RefusesWrongKindsAndNamesThatWouldNotReload)
{
    writeStore();
    open();
    click(list(0, 0)); // the album
    auto wrongKind = pressInNextMessageBox("OK");
    EXPECT_FALSE(editor->AddOrganizerFile(path("clip.avi")));
    EXPECT_EQ(wrongKind->seenText, "Cannot Add Picture to a PlayList or Media File to a Photo Album.");
    click(list(2, 0)); // the music list
    auto wrongKind2 = pressInNextMessageBox("OK");
    EXPECT_FALSE(editor->AddOrganizerFile(path("b.jpg")));
    EXPECT_TRUE(wrongKind2->answered);
    EXPECT_TRUE(editor->AddOrganizerFile(path("clip.avi"))); // video and sound alike
    // The stored song and the clip make 2; the refused picture added nothing.
    EXPECT_EQ(list(2, 0)->childCount(), 2);

    editor->findChild<QPushButton *>("ORAdd")->click();
    // The name contains " - ", the same text that labels put between name and description.
    editor->findChild<QLineEdit *>("ORText1")->setText("Rock - Pop");
    auto badName = pressInNextMessageBox("OK");
    editor->ORSaveBtnClick();
    EXPECT_TRUE(badName->seenText.contains("|@|"));
    EXPECT_EQ(editor->TreeView1->topLevelItem(0)->childCount(), 1);
}

TEST_F(AlbumEditor, MovesStayWithinTheListAndSaveKeepsTreeOrder)
{
    writeStore();
    open();
    QTreeWidgetItem *trip = list(0, 0);
    QSignalSpy saved(editor.get(), &TMDIChild6::storeSaved);
    struct Move
    {
        int entry;
        bool up;
        QStringList order;
    };
    // Each move starts from the order the one before left, and `entry` is the position before the
    // move. From b, c, a, moving entry 1 up gives c, b, a.
    const Move moves[] = {
        {0, true, {"a.jpg - first", "b.jpg - second", "c.jpg - third"}},  // first child up: stays
        {2, false, {"a.jpg - first", "b.jpg - second", "c.jpg - third"}}, // last child down: stays
        {0, false, {"b.jpg - second", "a.jpg - first", "c.jpg - third"}},
        {1, false, {"b.jpg - second", "c.jpg - third", "a.jpg - first"}},
        {1, true, {"c.jpg - third", "b.jpg - second", "a.jpg - first"}},
    };
    for (const Move &m : moves) {
        click(trip->child(m.entry));
        QTest::mouseClick(editor->findChild<QToolButton *>(m.up ? "ORUpBtn" : "ORDownBtn"), Qt::LeftButton);
        EXPECT_EQ(childLabels(trip), m.order);
    }
    EXPECT_TRUE(editor->Modified);
    ASSERT_TRUE(editor->SaveOrganizer());
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(editor->Modified);
    // Moving entries leaves the list file as it was; only the entry file follows the new order.
    EXPECT_EQ(readFile("Organizer.Ini"), (QStringList{"Trip|@| |@|Summer|@|A", "Tunes|@| |@|Loud|@|M"}));
    EXPECT_EQ(readFile("OrganizerD.Ini"),
              (QStringList{"Trip|@|c.jpg|@|" + path("c.jpg") + "|@|third|@|A",
                           "Trip|@|b.jpg|@|" + path("b.jpg") + "|@|second|@|A",
                           "Trip|@|a.jpg|@|" + path("a.jpg") + "|@|first|@|A",
                           "Tunes|@|song.mp3|@|" + path("song.mp3") + "|@|song|@|M"}));
}

TEST_F(AlbumEditor, ListsSharingAnIconLoadItOnceAndMissingFilesStay)
{
    QImage sun(16, 16, QImage::Format_RGB32);
    sun.fill(Qt::yellow);
    ASSERT_TRUE(sun.save(path("sun.bmp"), "BMP"));
    writeFile("Organizer.Ini",
              {"One|@|" + path("sun.bmp") + "|@||@|A", "Two|@|" + path("sun.bmp") + "|@||@|A"});
    writeFile("OrganizerD.Ini", {"One|@|gone.jpg|@|" + path("gone.jpg") + "|@|gone|@|A"});
    open();
    // Copies of one QIcon share a cache key, while two separate loads of the same file would get
    // different ones.
    EXPECT_EQ(list(0, 0)->icon(0).cacheKey(), list(0, 1)->icon(0).cacheKey());
    EXPECT_EQ(editor->ChkDupIcon(path("sun.bmp")), 1);
    EXPECT_EQ(editor->ChkDupIcon(" "), -1);
    QTreeWidgetItem *gone = list(0, 0)->child(0);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->toolTip(0), path("gone.jpg") + " (missing)");
}

TEST_F(AlbumEditor, DeleteKeyAsksAndDesktopDropsAdd)
{
    writeStore();
    open();
    click(list(0, 0)->child(1));
    auto no = pressInNextMessageBox("&No");
    QTest::keyClick(editor->TreeView1, Qt::Key_Delete);
    EXPECT_EQ(no->seenText, "Do You want to Delete the File from the Organizer Play Lists - b.jpg - second?");
    EXPECT_EQ(list(0, 0)->childCount(), 3);
    // After the "No" the same entry is still current, so the second key press asks about b.jpg
    // again and the count goes from 3 to 2.
    auto yes = pressInNextMessageBox("&Yes");
    QTest::keyClick(editor->TreeView1, Qt::Key_Delete);
    EXPECT_EQ(list(0, 0)->childCount(), 2);

    // Files dragged from the file manager go to the current list.
    click(list(0, 0));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path("b.jpg"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Item views get drag and drop events through their viewport, so both events are sent there,
    // the enter before the drop.
    QApplication::sendEvent(editor->TreeView1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->TreeView1->viewport(), &drop);
    // The entry deleted above comes back at the end, now labelled with its path instead of
    // "second".
    EXPECT_EQ(childLabels(list(0, 0)).last(), "b.jpg - " + path("b.jpg"));
}

TEST_F(AlbumEditor, RunAndThumbnailsHandOverTheCurrentList)
{
    writeStore();
    open();
    QSignalSpy played(editor.get(), &TMDIChild6::playListRequested);
    QSignalSpy shown(editor.get(), &TMDIChild6::thumbnailsRequested);
    click(list(0, 0));
    editor->ORRunBtnClick(); // an album is no play list
    EXPECT_EQ(played.count(), 0);
    editor->ORViewBtnClick();
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), "Photo Album - Trip - Summer");
    // The paths come in tree order, which here is still the order of the store.
    EXPECT_EQ(shown[0][1].toStringList(), (QStringList{path("a.jpg"), path("b.jpg"), path("c.jpg")}));
    click(list(2, 0));
    editor->ORRunBtnClick();
    ASSERT_EQ(played.count(), 1);
    EXPECT_TRUE(played[0][0].toBool());
    EXPECT_EQ(played[0][1].toStringList(), QStringList{path("song.mp3")});
}

} // namespace
