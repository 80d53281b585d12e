/*
 * Runs the backup dialog against a scratch home holding the two store files, Organizer.Ini for the
 * lists and OrganizerD.Ini for their entries. A backup is a pair as well: a .Poz file under the
 * chosen name and a .Pog file whose name has a D added. The tests go through the buttons, with the
 * modal dialog's answer arranged beforehand, or call Backup and Restore directly, then compare
 * bytes. The restored signal ties the dialog to an open editor, which must reload.
 */
#include "ModalAnswer.h"
#include "ScratchHome.h"
#include "albums/TBkUpRest1.h"
#include "albums/TMDIChild6.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

class BackupRestore : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        dlg = std::make_unique<TBkUpRest1>(home());
        dlg->show();
    }
    void TearDown() override
    {
        // The dialog works on the scratch home, so it goes before the base class tears that down.
        dlg.reset();
        ScratchHome::TearDown();
    }
    QByteArray bytes(const QString &file) const
    {
        QFile f(file);
        // A file that cannot be opened yields a marker, which keeps it distinct from a file that
        // exists but is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Overwrites both store files with one list and one entry, so a second call makes a store that
    // a restore visibly has to replace.
    void writeStore(const QString &list, const QString &entry)
    {
        writeFile("Organizer.Ini", {list + "|@| |@|notes|@|A"});
        writeFile("OrganizerD.Ini", {list + "|@|" + entry + "|@|" + path(entry) + "|@|x|@|A"});
    }
    // Answers the file dialog with `name`, checking its title.
    std::shared_ptr<ModalAnswer> choose(const QString &name)
    {
        // Must be called before the click that opens the dialog, because the click does not return
        // until the modal dialog closes.
        return answerNextModal([name](QWidget *w) {
            auto *files = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->nameFilters(), QStringList{"Lumora Organizer File (*.Poz *.poz *.POZ)"});
            EXPECT_EQ(files->defaultSuffix(), "Poz");
            files->selectFile(name);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(files)->accept();
        });
    }
    QString folder() const { return path("BackUpOrganizer"); }

    std::unique_ptr<TBkUpRest1> dlg;
};

TEST_F(BackupRestore, BackupWritesTheNamedPairAndRestoreBringsItBack)
{
    writeStore("Trip", "a.jpg");
    EXPECT_TRUE(dlg->RDOPTION1->isChecked());
    auto asked = choose(folder() + "/Holiday"); // typed without its extension
    dlg->OKBtn1->click();
    EXPECT_EQ(asked->seenTitle, "Save Organizer File - Enter Name");
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(bytes(folder() + "/Holiday.Poz"), bytes(path("Organizer.Ini")));
    EXPECT_EQ(bytes(folder() + "/HolidayD.Pog"), bytes(path("OrganizerD.Ini")));
    EXPECT_TRUE(dlg->isVisible()); // the dialog stays open

    writeStore("Other", "b.jpg");
    QSignalSpy restored(dlg.get(), &TBkUpRest1::restored);
    dlg->setRestore(true);
    EXPECT_FALSE(dlg->RDOPTION1->isChecked());
    auto opened = choose(folder() + "/Holiday.Poz");
    dlg->OKBtn1->click();
    EXPECT_EQ(opened->seenTitle, "Open Lumora Organizer File to Restore");
    EXPECT_EQ(restored.count(), 1);
    EXPECT_EQ(bytes(path("Organizer.Ini")), bytes(folder() + "/Holiday.Poz"));
    EXPECT_EQ(bytes(path("OrganizerD.Ini")), bytes(folder() + "/HolidayD.Pog"));
}

TEST_F(BackupRestore, AnEarlierBackupIsReplacedOnlyWhenTheUserSaysSo)
{
    writeStore("Trip", "a.jpg");
    const QString chosen = dlg->backupFolder() + "/Old.Poz";
    // Just the companion exists, not the .Poz itself. That alone must bring up the question, since
    // the backup would overwrite it.
    writeFile("BackUpOrganizer/OldD.Pog", {"earlier"});
    const QByteArray earlier = bytes(dlg->backupFolder() + "/OldD.Pog");
    auto no = pressInNextMessageBox("&No");
    EXPECT_FALSE(dlg->Backup(chosen));
    EXPECT_EQ(no->seenText, "Do You want to Replace the Backup - " + chosen + "?");
    EXPECT_EQ(bytes(dlg->backupFolder() + "/OldD.Pog"), earlier);
    // Answering No leaves neither half written, so the old companion is not paired with a new
    // .Poz.
    EXPECT_FALSE(QFileInfo::exists(chosen));
    auto yes = pressInNextMessageBox("&Yes");
    EXPECT_TRUE(dlg->Backup(chosen));
    EXPECT_EQ(bytes(dlg->backupFolder() + "/OldD.Pog"), bytes(path("OrganizerD.Ini")));
}

TEST_F(BackupRestore, WithoutItsCompanionTheListsComeBackEmpty)
{
    writeFile("lonely.Poz", {"Trip|@| |@|notes|@|A"});
    writeStore("Other", "b.jpg");
    ASSERT_TRUE(dlg->Restore(path("lonely.Poz")));
    EXPECT_EQ(readFile("Organizer.Ini"), QStringList{"Trip|@| |@|notes|@|A"});
    // The entries file must exist and be empty; were the old one kept, entries of "Other" would
    // stay beside the restored list.
    EXPECT_EQ(bytes(path("OrganizerD.Ini")), QByteArray());
    const TAlbumStore store = albumstore::read(home());
    ASSERT_EQ(store.lists.size(), 1);
    EXPECT_TRUE(store.lists[0].entries.isEmpty());
}

TEST_F(BackupRestore, AnOpenEditorShowsTheRestoredStoreAndDoesNotWriteOverIt)
{
    writeStore("Trip", "a.jpg");
    ASSERT_TRUE(dlg->Backup(dlg->backupFolder() + "/Trip.Poz"));
    writeStore("Other", "b.jpg");
    TMDIChild6 editor(home(), {});
    editor.show();
    // This connection makes the editor drop its unsaved deletion and read the restored files.
    QObject::connect(dlg.get(), &TBkUpRest1::restored, &editor, &TMDIChild6::ReloadStore);
    editor.ORDelAllBtnClick(); // an unsaved change to the store shown
    ASSERT_TRUE(editor.Modified);
    ASSERT_TRUE(dlg->Restore(dlg->backupFolder() + "/Trip.Poz"));
    EXPECT_FALSE(editor.Modified);
    QTreeWidgetItem *albums = editor.TreeView1->topLevelItem(0);
    ASSERT_EQ(albums->childCount(), 1);
    EXPECT_EQ(albums->child(0)->text(0), "Trip - notes");
    // With Modified cleared by the reload, closing must leave the restored list on disk.
    editor.close();
    EXPECT_EQ(readFile("Organizer.Ini"), QStringList{"Trip|@| |@|notes|@|A"});
}

} // namespace
