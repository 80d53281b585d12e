#pragma once
// The disk search worker. It runs one search step on its own thread with the
// main window's walker and hands the outcome to the user-interface thread
// through a queued signal; it never touches a widget nor the shared state.
// It is handed everything at start: the pattern and kind, the busy flag it
// sets while it runs and the stop flag it polls (both std::atomic).
//
// The walker belongs to the main window and keeps its place for the whole
// run; at most one FindThread uses it at a time, because a second Find stops
// the first before a new thread starts.

#include "FindSearch.h"

#include <QThread>

#include <atomic>

class FileWalker;

class FindThread : public QThread
{
    Q_OBJECT
public:
    FindThread(FileWalker &walker, const QString &pattern, int kind, std::atomic<bool> &running,
               const std::atomic<bool> &stop, QObject *parent = nullptr);

signals:
    // Emitted from the worker; connect with a queued connection.
    void searchFinished(const FindOutcome &outcome);
    // A few times a second while the walk goes on; queued as well.
    void searchProgress(const FindProgress &progress);

protected:
    void run() override;

private:
    FileWalker &m_walker;
    QString m_pattern;
    int m_kind;
    std::atomic<bool> &m_running;
    const std::atomic<bool> &m_stop;
};

Q_DECLARE_METATYPE(FindOutcome)
Q_DECLARE_METATYPE(FindProgress)
