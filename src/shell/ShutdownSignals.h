#pragma once
// Turns SIGTERM, SIGINT and SIGHUP, and the end of the desktop session, into
// one Qt signal on the user-interface thread, so the main window can close the
// same way as File > Exit (settings saved, Temp emptied).
//
// The POSIX handler only writes one byte to a socket pair; a QSocketNotifier
// on the other end emits shutdownRequested() from the event loop.

#include <QObject>

class QSocketNotifier;

class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

signals:
    void shutdownRequested();

private:
    void onReadable();
    QSocketNotifier *m_notifier = nullptr;
};
