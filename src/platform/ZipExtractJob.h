#pragma once
// An archive extracted on a worker thread, for windows that must keep
// painting and offer a Cancel meanwhile; and the one text that tells the user
// what an extraction did.
//
// Threads: the job object belongs to the thread that made it (the user-
// interface thread). start() makes a worker thread that owns its TZipReader
// for the whole run; the reader polls the job's std::atomic cancel flag, and
// progress and the end reach the owner's thread as queued signals. result()
// may be read once finished() has arrived (or after wait()). Destroying a
// running job cancels it and waits for the worker, which then removes what
// it wrote.

#include "ZipArchive.h"

#include <QObject>
#include <atomic>

class QThread;

class ZipExtractJob : public QObject
{
    Q_OBJECT
public:
    ZipExtractJob(const QString &archive, const QString &destination, QObject *parent = nullptr);
    ~ZipExtractJob() override;

    void start();
    // Asks the worker to stop; finished() still follows once it has
    // cleaned up.
    void cancel();
    void wait();
    bool isRunning() const;
    const ZipResult &result() const { return m_result; }

signals:
    void progress(const ZipProgress &progress);
    void finished();

private:
    void run();

    QString m_archive;
    QString m_destination;
    std::atomic<bool> m_cancel{false};
    QThread *m_thread = nullptr;
    ZipResult m_result; // written by the worker, read after it ended
};

// The message that ends an extraction: how many files went into which
// folder, the entries skipped and renamed with their reasons (at most
// maxLines names in all, then "and N more"), or that the archive was refused,
// stopped or cancelled and why. Names are shown on one line each, their
// control characters escaped.
QString DescribeExtraction(const QString &archive, const QString &destination, const ZipResult &result,
                           int maxLines = 12);
