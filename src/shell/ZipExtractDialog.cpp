#include "ZipExtractDialog.h"

#include "core/Globals.h"
#include "platform/ZipExtractJob.h"
#include "ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kSteps = 1000;

} // namespace

ZipProgressDialog::ZipProgressDialog(QWidget *parent) : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("ZipProgress"));
    setWindowTitle(Globals().AppTitle);
    setRange(0, kSteps);
    setMinimumDuration(0);
    // The dialog ends when the worker does, not when the bar is full or
    // Cancel is pressed.
    setAutoReset(false);
    setAutoClose(false);
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &ZipProgressDialog::requestCancel);
}

void ZipProgressDialog::showProgress(const ZipProgress &p)
{
    // Bytes tell best how far a run is; an archive of empty files has none.
    const double part = p.bytesTotal > 0     ? double(p.bytesDone) / double(p.bytesTotal)
                        : p.entriesTotal > 0 ? double(p.entriesDone) / double(p.entriesTotal)
                                             : 0.0;
    setValue(qBound(0, int(part * kSteps), kSteps));
}

void ZipProgressDialog::reject()
{
    requestCancel();
}

void ZipProgressDialog::closeEvent(QCloseEvent *e)
{
    e->ignore();
    requestCancel();
}

void ZipProgressDialog::requestCancel()
{
    setLabelText(QStringLiteral("Cancelling - removing the files written so far ..."));
    if (auto *button = findChild<QPushButton *>())
        button->setEnabled(false);
    emit cancelRequested();
}

ZipResult ExtractArchiveWithProgress(QWidget *parent, const QString &archive)
{
    const QString destination = ExtractionFolderFor(archive);
    QPointer<QWidget> owner = parent;
    ZipExtractJob job(archive, destination);
    // On the heap behind a guard: the parent may be destroyed while the
    // dialog runs, and takes its children with it.
    QPointer<ZipProgressDialog> dialog = new ZipProgressDialog(parent);
    dialog->setLabelText(
        QStringLiteral("Extracting %1\ninto %2 ...").arg(QFileInfo(archive).fileName(), destination));
    bool ended = false;
    QObject::connect(&job, &ZipExtractJob::progress, dialog, &ZipProgressDialog::showProgress);
    QObject::connect(dialog, &ZipProgressDialog::cancelRequested, &job, &ZipExtractJob::cancel);
    QObject::connect(&job, &ZipExtractJob::finished, dialog, [&ended, dialog] {
        ended = true;
        dialog->accept();
    });
    job.start();
    dialog->exec();
    if (dialog)
        delete dialog.data();
    if (!ended)
        job.cancel(); // the dialog went with its parent
    job.wait();
    const ZipResult result = job.result();
    if (!owner)
        return result;
    const QString text = DescribeExtraction(archive, destination, result);
    if (result.ok || result.cancelled)
        Msg::info(owner, text);
    else
        Msg::error(owner, text);
    return result;
}
