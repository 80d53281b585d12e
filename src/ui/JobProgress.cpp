/*
 * Builds the dialog on the GUI thread and wires it to a worker through a shared flag and a queued
 * callback.
 */
#include "JobProgress.h"

#include <QCoreApplication>
#include <QPointer>

TJobProgress startJobProgress(QWidget *parent, const QString &label, int maximum, const QString &objectName,
                              int minimumDurationMs)
{
    auto *progress = new QProgressDialog(label, QStringLiteral("Cancel"), 0, maximum, parent);
    progress->setObjectName(objectName);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(minimumDurationMs);
    // With both off, reaching the maximum neither hides nor resets the window; ending it is left
    // to the caller.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(progress, &QProgressDialog::canceled, progress, [cancel] { *cancel = true; });
    const QPointer<QProgressDialog> bar(progress);
    auto report = [bar](int value) {
        QMetaObject::invokeMethod(
            qApp,
            [bar, value] {
                // Tested in the GUI thread, so a report arriving after the dialog is gone does
                // nothing.
                if (bar)
                    bar->setValue(value);
            },
            Qt::QueuedConnection);
    };
    return {progress, std::move(cancel), std::move(report)};
}
