// Saving the marked part of the playing file to a new file, on a worker
// with a progress bar and Cancel.
#include "MediaControl.h"
#include "SelectionExport.h"
#include "TMDIChild3.h"
#include "ui/JobProgress.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QtConcurrent>
#include <cmath>

// Asks for a target name and hands it to SaveSelectionAs(); a cancelled dialog leaves playback
// untouched, because stopping happens there.
void TMDIChild3::SaveSelection()
{
    QFileDialog dialog(this, QStringLiteral("Save Video File as AVI Format"),
                       QFileInfo(MediaPlayer1->sourcefile()).path(), QStringLiteral("AVI Video (*.avi)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: "clip" is saved as "clip.AVI".
    dialog.setDefaultSuffix(QStringLiteral("AVI"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveSelectionAs(dialog.selectedFiles().constFirst());
}

void TMDIChild3::SaveSelectionAs(const QString &target)
{
    MediaPlayer1->Stop();
    const QString source = MediaPlayer1->sourcefile();
    // Positions are turned into whole milliseconds by rounding, so 2.0006 becomes 2001 rather than
    // being cut to 2000.
    const auto startMs = qint64(std::llround(MediaPlayer1->SelectionStart() * 1000));
    const auto endMs = qint64(std::llround(MediaPlayer1->SelectionEnd() * 1000));

    const TJobProgress progress =
        startJobProgress(this, QStringLiteral("Saving %1").arg(QFileInfo(target).fileName()), 100,
                         QStringLiteral("SaveProgress"), 300);
    const auto cancel = progress.cancel;
    // The worker reads the cancel flag through its own copy of the handle, the finished handler
    // through this member.
    m_exportCancel = cancel;
    auto *watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture(), so that a very short export cannot finish unnoticed. With this
    // window as context, the handler runs on its thread and not on the worker.
    connect(watcher, &QFutureWatcher<QString>::finished, this,
            [this, watcher, dialog = progress.dialog, target] {
                const QString error = watcher->result();
                watcher->deleteLater();
                dialog->deleteLater();
                // A cancelled export shows no message, but selectionSaved still goes out with
                // whatever error text came back.
                if (!error.isEmpty() && !m_exportCancel->load())
                    showMessage(
                        QStringLiteral("%1 was not saved: %2").arg(QDir::toNativeSeparators(target), error));
                emit selectionSaved(target, error);
            });
    watcher->setFuture(QtConcurrent::run([source, target, startMs, endMs, cancel, report = progress.report] {
        return exportSelection(source, target, startMs, endMs, report, *cancel);
    }));
}
