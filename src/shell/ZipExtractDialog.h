#pragma once
// Opening a zip archive: it is extracted into the folder named after it on a
// worker (ZipExtractJob) while a modal progress dialog with a Cancel button
// shows how far it is, and one message box then says what happened. The
// window behind keeps painting all the while.

#include "platform/ZipArchive.h"

#include <QProgressDialog>

class QCloseEvent;

// The progress dialog. Cancel, Escape and closing the dialog only ask the
// worker to stop; the dialog stays (saying so) until the worker has taken
// away what it wrote, so nothing runs on once the dialog is gone.
class ZipProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    explicit ZipProgressDialog(QWidget *parent = nullptr);

    void showProgress(const ZipProgress &progress);

signals:
    void cancelRequested();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void requestCancel();
};

// Extracts archive into ExtractionFolderFor(archive) and shows the report
// box (Msg::). Returns the result; when parent goes away meanwhile (the
// program told to end) the run is cancelled and no box is shown.
ZipResult ExtractArchiveWithProgress(QWidget *parent, const QString &archive);
