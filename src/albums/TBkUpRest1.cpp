/*
 * Lets the user copy the album store to a backup pair or put such a pair back. The two radio
 * buttons choose the direction, OK asks for one file name, and that name goes to Backup or
 * Restore, which work out the companion's name from it. Both can also be called directly with a
 * path, and both report failures in a message box and through their result. A successful restore
 * is announced by a signal, so that views can reload.
 */
#include "TBkUpRest1.h"

#include "core/AlbumStore.h"
#include "ui/HelpRequests.h"
#include "ui/MessageBoxes.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// A file's bytes; a missing file reads as empty (an empty store).
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QSaveFile writes to a temporary file and puts it under the real name at commit, so a failed
// write leaves an earlier file of that name as it was. `error` is set on failure only.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

} // namespace

TBkUpRest1::TBkUpRest1(const QString &appFolder, QWidget *parent) : QDialog(parent), m_appFolder(appFolder)
{
    setObjectName(QStringLiteral("TBkUpRest1"));
    setWindowTitle(QStringLiteral("BackUp and Restore Organizer"));
    RDOPTION1 = new QRadioButton(QStringLiteral("Backup Database Information"), this);
    RDOPTION1->setObjectName(QStringLiteral("RDOPTION1"));
    RDOPTION2 = new QRadioButton(QStringLiteral("Restore Database Information"), this);
    RDOPTION2->setObjectName(QStringLiteral("RDOPTION2"));
    RDOPTION1->setChecked(true); // the two are one exclusive group
    OKBtn1 = pushButton(this, "OKBtn1", "OK", "Backup or Restore  Multimedia Organizer");
    CancelBtn =
        pushButton(this, "CancelBtn", "Cancel", "Close Backup or Restore Multimedia Organizer Window");
    HelpBtn = pushButton(this, "HelpBtn", "Help", "Help with Backup or Restore Multimedia Organizer Window");
    OKBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RDOPTION1);
    layout->addWidget(RDOPTION2);
    layout->addLayout(buttons);
    connect(OKBtn1, &QPushButton::clicked, this, &TBkUpRest1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Backup and Restore Organizer.htm")); });
}

// The scheme is applied at each show rather than once in the constructor, before the base class
// handles the event.
void TBkUpRest1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button});
    QDialog::showEvent(e);
}

void TBkUpRest1::setRestore(bool restore)
{
    (restore ? RDOPTION2 : RDOPTION1)->setChecked(true);
}

// mkpath also succeeds when the folder is already there, so this can be called before every file
// dialog.
QString TBkUpRest1::backupFolder() const
{
    const QString folder = m_appFolder + QStringLiteral("/BackUpOrganizer");
    QDir().mkpath(folder);
    return folder;
}

// Gives the chosen path, or an empty string when the dialog is cancelled, which OKBtn1Click takes
// as nothing to do.
QString TBkUpRest1::chooseFile(bool save)
{
    QFileDialog dialog(this,
                       save ? QStringLiteral("Save Organizer File - Enter Name")
                            : QStringLiteral("Open Lumora Organizer File to Restore"),
                       backupFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The replace question covers both files of the pair; it is asked by Backup.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Lumora Organizer File (*.Poz *.poz *.POZ)"));
    // A name typed without an extension gets this one: "Trip" becomes "Trip.Poz".
    dialog.setDefaultSuffix(QStringLiteral("Poz"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The dialog is not closed by either action, so another backup or restore can follow; Cancel
// closes it.
void TBkUpRest1::OKBtn1Click()
{
    const bool restore = RDOPTION2->isChecked();
    const QString chosen = chooseFile(!restore);
    if (chosen.isEmpty())
        return;
    if (restore)
        Restore(chosen);
    else
        Backup(chosen);
}

bool TBkUpRest1::Backup(const QString &chosen)
{
    const QString companion = albumstore::backupCompanion(chosen);
    // Either file is enough to ask: a companion left without its lists file would be overwritten
    // just the same.
    if ((QFileInfo::exists(chosen) || QFileInfo::exists(companion)) &&
        !Msg::askYesNo(this,
                       QStringLiteral("Do You want to Replace the Backup - ") + chosen + QStringLiteral("?")))
        return false;
    // A save cut off earlier is finished first, so the copies are one pair.
    albumstore::recoverPair(m_appFolder);
    // The companion is written only after the lists file succeeded, so `reason` belongs to the one
    // write that failed. A store file that does not exist yet is backed up as an empty file.
    QString reason;
    if (writeBytes(chosen, bytesOf(albumstore::listsFile(m_appFolder)), &reason) &&
        writeBytes(companion, bytesOf(albumstore::entriesFile(m_appFolder)), &reason))
        return true;
    Msg::error(this, Msg::fileProblem(
                         QStringLiteral("The backup ") + chosen + QStringLiteral(" could not be written."),
                         reason, QStringLiteral("Choose another folder or name and try again.")));
    return false;
}

bool TBkUpRest1::Restore(const QString &chosen)
{
    // Opened here rather than through bytesOf, which turns an unreadable file into empty bytes:
    // that would replace the store with nothing instead of reporting the problem.
    QFile lists(chosen);
    if (!lists.open(QIODevice::ReadOnly)) {
        Msg::error(this, Msg::fileProblem(QStringLiteral("The backup ") + chosen +
                                              QStringLiteral(" could not be read."),
                                          lists.errorString(), QStringLiteral("Choose another backup.")));
        return false;
    }
    // Without its companion the lists come back empty, as a restore of the
    // lists file alone would leave them.
    QString reason;
    // Both files go in through one call, so lists and entries are replaced together and not one by
    // one.
    if (!albumstore::replacePair(m_appFolder, lists.readAll(), bytesOf(albumstore::backupCompanion(chosen)),
                                 &reason)) {
        Msg::error(this, Msg::fileProblem(QStringLiteral("The albums and play lists could not be restored."),
                                          reason,
                                          QStringLiteral("The lists are as they were. Check that the "
                                                         "application folder can be written to.")));
        return false;
    }
    // Sent only after the replacement succeeded, because receivers read the store again from disk.
    emit restored();
    return true;
}
