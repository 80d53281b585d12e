/*
 * Sends help requests through one process-wide signal object, created on first use.
 */
#include "HelpRequests.h"

HelpRequests &HelpRequests::instance()
{
    static HelpRequests requests;
    return requests;
}

void requestHelp(const QString &topicFile, bool showIndex)
{
    emit HelpRequests::instance().topicRequested(topicFile, showIndex);
}
