/*
 * Paints a print job on its own thread while a local event loop holds the caller here and keeps
 * the windows alive. Two atomics join the threads: Cancel or the 100 ms timer sets the stop flag,
 * and the worker writes the step counter that the timer shows.
 */
#include "AlbumPrintRun.h"

#include "core/Globals.h"

#include <QApplication>
#include <QEventLoop>
#include <QPrinter>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <memory>

bool runAlbumPrint(QWidget *parent, QPrinter *printer, const albumprint::Job &job)
{
    TGlobals &g = Globals();
    const bool report = job.kind == albumprint::Job::Kind::Report;
    std::atomic<bool> &running = report ? g.OrganizerPrintRunning : g.AlbumPrintRunning;
    running = true;

    // Shared with the worker, which may outlive nothing here: the loop below
    // waits for it.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<int>>(0);
    bool whole = false;
    // The job is captured by copy but `whole` by reference, which holds because this function
    // waits for the worker before it returns.
    QThread *worker = QThread::create([printer, job, stop, done, &whole] {
        whole = albumprint::paint(*printer, job, *stop, [done](int steps) { *done = steps; });
    });
    worker->setObjectName(QStringLiteral("AlbumPrint"));

    // A job of 0 steps gets the range 0 to 1, since 0 to 0 would show a busy bar.
    const int total = std::max(1, albumprint::stepCount(job));
    QProgressDialog progress(report ? QStringLiteral("Printing Photo Albums and Play Lists")
                                    : QStringLiteral("Printing Pictures in Photo Album - ") + job.album,
                             QStringLiteral("Cancel"), 0, total, parent);
    progress.setObjectName(QStringLiteral("AlbumPrintProgress"));
    progress.setWindowTitle(g.AppTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [stop] { *stop = true; });

    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        progress.setValue(std::min(total - 1, done->load()));
        // The program is closing: the job ends at its next step.
        if (g.StopRequested)
            *stop = true;
    });
    QEventLoop loop;
    // The signal comes from the worker's thread, so quit is queued: a job that ends before exec
    // starts still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    worker->start();
    poll.start();
    loop.exec();
    // The signal is sent just before the thread ends, and a running QThread must not be deleted.
    worker->wait();
    delete worker;
    QApplication::restoreOverrideCursor();
    running = false;
    return whole && !*stop;
}
