// Saving the file of a child window under a name the user chooses.
#include "TLumview1.h"

#include "ChildWindows.h"
#include "SidePane.h"
#include "core/Globals.h"
#include "picture/SaveFormats.h"
#include "picture/TMDIChild1.h"
#include "ui/FolderList.h"
#include "ui/MessageBoxes.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>

void TLumview1::SaveActiveFile(QWidget *child)
{
    TGlobals &g = Globals();
    if (!child) {
        QMdiSubWindow *w = Children->active();
        child = w ? w->widget() : nullptr;
    }
    const QString caption = child ? child->windowTitle() : QString();
    // The window may be closed while a dialog below waits.
    const QPointer<TMDIChild1> picture = qobject_cast<TMDIChild1 *>(child);
    // A picture window is saved as a picture whatever its caption: a picture
    // made in the program ("Picturize - " and its folder) has no extension.
    const bool made = picture && picture->PicturePath.isEmpty();
    if (!made && caption.trimmed().isEmpty() && g.CurrentFile.trimmed().isEmpty())
        return;
    const QString ext =
        TFileCatalog::UpperExtension(caption.trimmed().isEmpty() ? g.CurrentFile : caption).trimmed();
    if (!made && ext.isEmpty())
        return;
    Catalog.ClassifyExtension(ext);

    if (!made && (!Catalog.IsPicture || !picture)) {
        // Anything but a picture is saved as a copy of the file itself: the
        // window's own file, or the current file for a window that names none.
        const QString source = QFileInfo(caption).isFile() ? caption : g.CurrentFile;
        QFileDialog SaveDialog1(this, QStringLiteral("Save As"), source);
        SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1.setOption(QFileDialog::DontUseNativeDialog);
        // An existing file is never replaced; the dialog's own question
        // would only offer what is then refused.
        SaveDialog1.setOption(QFileDialog::DontConfirmOverwrite);
        SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1.setNameFilter(
            QStringLiteral("Same File Type (*.%1 *.%2)").arg(ext.mid(1), ext.mid(1).toLower()));
        SaveDialog1.setDefaultSuffix(QFileInfo(source).suffix());
        if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
            return;
        const QString target = SaveDialog1.selectedFiles().first();
        if (QFileInfo::exists(target))
            Msg::info(this, QStringLiteral("The File - ") + target +
                                QStringLiteral(" - already exists and was not replaced."));
        else if (!QFile::copy(source, target))
            Msg::info(this, Msg::fileProblem(QStringLiteral("The File could not be copied to - ") + target,
                                             QString(), QLatin1StringView(Msg::kSaveAdvice)));
        return;
    }

    // In the picture's folder; a made picture starts in the folder list's.
    const QString folder = QFileInfo(caption).isAbsolute() ? QFileInfo(caption).absolutePath()
                                                           : PageControl1->PTxShList1->folder();
    QFileDialog SaveDialog2(this, QStringLiteral("Save Picture As"), folder);
    SaveDialog2.setObjectName(QStringLiteral("SaveDialog2"));
    SaveDialog2.setOption(QFileDialog::DontUseNativeDialog);
    // The replace question below is the program's own.
    SaveDialog2.setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog2.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = SaveFormats::pictureFilters();
    SaveDialog2.setNameFilters(filters);
    if (SaveDialog2.exec() != QDialog::Accepted || SaveDialog2.selectedFiles().isEmpty())
        return;
    const int format = int(filters.indexOf(SaveDialog2.selectedNameFilter()));
    // The name as it will be written, the filter's extension added, is the
    // one that may already exist: "holiday" with the JPEG filter replaces
    // holiday.jpg.
    const QString target = SaveFormats::withExtension(SaveDialog2.selectedFiles().first(), format);
    if (QFileInfo::exists(target) &&
        !Msg::askYesNo(this, QStringLiteral("Do You want to Replace File - ") + target + QStringLiteral("?")))
        return;
    if (!picture || !picture->ConfirmSaveFormat(format))
        return;
    // The window writes its own picture; this one only says what went wrong.
    if (const QString error = picture->SavePicture(target, format); !error.isEmpty())
        Msg::error(this,
                   Msg::fileProblem(QStringLiteral("Lumora could not save the picture as %1.").arg(target),
                                    error, QLatin1StringView(Msg::kSaveAdvice)));
}
