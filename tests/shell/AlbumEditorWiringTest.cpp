/*
 * Drives the album editor through the main window's own actions and buttons, against album files
 * in a scratch home. The files are written before the window is built, so it starts with a known
 * album. The tests then follow an album from file to tree and back: one adds a picture and reads
 * the saved file after closing, the other restores a backup while the editor is open. Dialog
 * answers are set up before the action that opens the dialog, since that call returns only once
 * the dialog is closed.
 */
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "albums/TBkUpRest1.h"
#include "albums/TMDIChild6.h"
#include "core/Globals.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

namespace {

class AlbumEditorWiring : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        // Fields are separated by |@|. An album whose last field is A shows under the tree's first
        // top item, one with V under the second, as the restore test expects.
        writeFile("Organizer.Ini", {"Trip|@| |@|Summer|@|A"});
        writeFile("OrganizerD.Ini", {});
        writeFile("a.jpg", {"x"});
        win = std::make_unique<TLumview1>();
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
    }
    void TearDown() override
    {
        // The window goes first, while the scratch home it works in is still set up.
        win.reset();
        ScratchHome::TearDown();
    }
    int editors() const
    {
        // The cast gives null for other kinds of child window, so each editor adds 1 and the rest
        // add 0.
        int n = 0;
        for (QMdiSubWindow *w : win->MDIClient->subWindowList())
            n += qobject_cast<TMDIChild6 *>(w->widget()) != nullptr;
        return n;
    }
    std::unique_ptr<TLumview1> win;
};

TEST_F(AlbumEditorWiring, OneEditorTakesTheSelectedFilesInAutomaticMode)
{
    win->PageControl1->setCurrentWidget(win->PageControl1->TabSheet4);
    win->Commands.actions.value("CreateAlbumsItem1")->trigger();
    // The button asks for an editor a second time; the one already open has to serve both
    // requests.
    win->PageControl1->TbNewListBtn->click();
    EXPECT_EQ(editors(), 1);
    EXPECT_EQ(win->AdvOfficeMDITabSet1->count(), 1);
    EXPECT_TRUE(Globals().OrganizerOpen);
    EXPECT_EQ(win->PageControl1->currentWidget(), win->PageControl1->TabSheet1);

    TMDIChild6 *editor = win->AlbumEditor;
    ASSERT_NE(editor, nullptr);
    Globals().OrganizerAutoAdd = true;
    win->AutoAddSelected(path("a.jpg"));
    QTreeWidgetItem *trip = editor->TreeView1->topLevelItem(0)->child(0);
    ASSERT_EQ(trip->childCount(), 1);
    EXPECT_EQ(TMDIChild6::recordOf(trip->child(0)).Path, path("a.jpg"));

    win->MDIClient->closeAllSubWindows();
    // Deletions queued with deleteLater() wait for an event loop, and none is running here, so
    // they are carried out by hand before the flags are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Globals().OrganizerOpen);
    EXPECT_FALSE(Globals().OrganizerAutoAdd);
    EXPECT_FALSE(win->AddOrganizerFile);
    // Closing saved the added file.
    EXPECT_EQ(readFile("OrganizerD.Ini"),
              QStringList{"Trip|@|a.jpg|@|" + path("a.jpg") + "|@|a.jpg Description Entry|@|A"});
}

TEST_F(AlbumEditorWiring, ARestoreReachesTheOpenEditor)
{
    TMDIChild6 *editor = win->OpenAlbumEditor();
    const QString backup = home() + "/BackUpOrganizer/Other.Poz";
    QDir().mkpath(home() + "/BackUpOrganizer");
    writeFile("BackUpOrganizer/Other.Poz", {"Other|@| |@|Winter|@|V"});
    std::shared_ptr<ModalAnswer> chosen;
    auto dialog = answerNextModal([&](QWidget *w) {
        auto *d = qobject_cast<TBkUpRest1 *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->RDOPTION2->isChecked());
        // The file dialog's answer is prepared before OKBtn1 is clicked, because that click opens
        // the dialog and waits for it.
        chosen = answerNextModal([&](QWidget *f) {
            auto *files = qobject_cast<QFileDialog *>(f);
            ASSERT_NE(files, nullptr);
            files->selectFile(backup);
            // QFileDialog makes accept() protected; through QDialog it is public and still reaches
            // the override.
            static_cast<QDialog *>(files)->accept();
        });
        d->OKBtn1->click();
        d->reject();
    });
    win->Commands.actions.value("RestoreAlbumsItem1")->trigger();
    EXPECT_TRUE(dialog->answered);
    ASSERT_TRUE(chosen && chosen->answered);
    // The restore replaces the albums and does not merge them: Trip is gone from the first branch.
    EXPECT_EQ(editor->TreeView1->topLevelItem(0)->childCount(), 0);
    ASSERT_EQ(editor->TreeView1->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(editor->TreeView1->topLevelItem(1)->child(0)->text(0), "Other - Winter");
}

} // namespace
