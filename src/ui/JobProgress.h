#pragma once
// The progress window of a job run on a worker: window-modal, with Cancel
// raising a flag the worker polls. The flag is shared, since the worker may
// outlive the window, and `report` may be called from the worker's thread.
#include <QProgressDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QWidget;

struct TJobProgress
{
    QProgressDialog *dialog = nullptr; // owned by the parent; deleteLater when done
    std::shared_ptr<std::atomic<bool>> cancel;
    std::function<void(int)> report; // sets the bar's value, from any thread
};

TJobProgress startJobProgress(QWidget *parent, const QString &label, int maximum, const QString &objectName,
                              int minimumDurationMs);
