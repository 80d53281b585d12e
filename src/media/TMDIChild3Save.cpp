// Saving the marked part of the playing file to a new file, on a worker
// with a progress bar and Cancel.
#include "MediaControl.h"
#include "SelectionExport.h"
#include "TMDIChild3.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QtConcurrent>
#include <cmath>

void TMDIChild3::SaveSelection()
{
    QFileDialog dialog(this, QStringLiteral("Save Video File as AVI Format"),
                       QFileInfo(MediaPlayer1->sourcefile()).path(), QStringLiteral("AVI Video (*.avi)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
    const auto startMs = qint64(std::llround(MediaPlayer1->SelectionStart() * 1000));
    const auto endMs = qint64(std::llround(MediaPlayer1->SelectionEnd() * 1000));

    auto *progress = new QProgressDialog(QStringLiteral("Saving %1").arg(QFileInfo(target).fileName()),
                                         QStringLiteral("Cancel"), 0, 100, this);
    progress->setObjectName(QStringLiteral("SaveProgress"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    // Shared with the worker, which may outlive the window.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_exportCancel = cancel;
    connect(progress, &QProgressDialog::canceled, this, [cancel] { *cancel = true; });

    QPointer<QProgressDialog> bar(progress);
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, progress, target] {
        const QString error = watcher->result();
        watcher->deleteLater();
        progress->deleteLater();
        if (!error.isEmpty() && !m_exportCancel->load())
            showMessage(QStringLiteral("%1 was not saved: %2").arg(QDir::toNativeSeparators(target), error));
        emit selectionSaved(target, error);
    });
    watcher->setFuture(QtConcurrent::run([source, target, startMs, endMs, cancel, bar] {
        const auto report = [bar](int percent) {
            QMetaObject::invokeMethod(
                qApp,
                [bar, percent] {
                    if (bar)
                        bar->setValue(percent);
                },
                Qt::QueuedConnection);
        };
        return exportSelection(source, target, startMs, endMs, report, *cancel);
    }));
}
