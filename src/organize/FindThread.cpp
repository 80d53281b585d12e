#include "FindThread.h"

#include "core/Globals.h"

FindThread::FindThread(FileWalker &walker, const QString &pattern, int kind, QObject *parent)
    : QThread(parent), m_walker(walker), m_pattern(pattern), m_kind(kind)
{
    qRegisterMetaType<FindOutcome>();
}

void FindThread::run()
{
    TGlobals &g = Globals();
    // StopRequested was cleared when the search was asked for; clearing it
    // again here would lose a Stop pressed before the thread got going.
    g.FindRunning = true;
    const FindOutcome outcome = RunFindSearch(m_walker, m_pattern, m_kind, g.StopRequested);
    g.FindRunning = false;
    emit searchFinished(outcome);
}
