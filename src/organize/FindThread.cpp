#include "FindThread.h"

FindThread::FindThread(FileWalker &walker, const QString &pattern, int kind, std::atomic<bool> &running,
                       const std::atomic<bool> &stop, QObject *parent)
    : QThread(parent), m_walker(walker), m_pattern(pattern), m_kind(kind), m_running(running), m_stop(stop)
{
    qRegisterMetaType<FindOutcome>();
    qRegisterMetaType<FindProgress>();
}

void FindThread::run()
{
    // The stop flag was cleared when the search was asked for; clearing it
    // again here would lose a Stop pressed before the thread got going.
    m_running = true;
    const FindOutcome outcome = RunFindSearch(m_walker, m_pattern, m_kind, m_stop,
                                              [this](const FindProgress &p) { emit searchProgress(p); });
    m_running = false;
    emit searchFinished(outcome);
}
