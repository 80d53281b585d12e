#pragma once
// How every window asks for a help page: requestHelp("Topic.htm"). The main
// window listens and shows the help window at that page, so the windows and
// dialogs below it never need to know the help window.
#include <QObject>
#include <QString>

class HelpRequests : public QObject
{
    Q_OBJECT
public:
    static HelpRequests &instance();

signals:
    // showIndex: also open the index of topic titles.
    void topicRequested(const QString &topicFile, bool showIndex);
};

void requestHelp(const QString &topicFile, bool showIndex = false);
