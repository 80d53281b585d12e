#pragma once
// The disk search worker. It runs one search step on its own thread with the
// main window's walker and hands the outcome to the user-interface thread
// through a queued signal; it never touches a widget. It sets FindRunning
// while it runs and polls StopRequested (both std::atomic in the shared state).
//
// The walker belongs to the main window and keeps its place for the whole
// run; at most one FindThread uses it at a time, because a second Find stops
// the first before a new thread starts.

#include "FindSearch.h"

#include <QThread>

class FileWalker;

class FindThread : public QThread
{
    Q_OBJECT
public:
    FindThread(FileWalker &walker, const QString &pattern, int kind, QObject *parent = nullptr);

signals:
    // Emitted from the worker; connect with a queued connection.
    void searchFinished(const FindOutcome &outcome);

protected:
    void run() override;

private:
    FileWalker &m_walker;
    QString m_pattern;
    int m_kind;
};

Q_DECLARE_METATYPE(FindOutcome)
