#pragma once
// The organizer workers. OrganizeThread walks the whole drive once with the
// main window's second walker, writing OrgnFile.Txt as it goes;
// LoadOrganizerThread reads a saved OrgnFile.Txt back. Both run on their own
// thread and hand paths to the user-interface thread in batches through
// queued signals; they never touch a widget nor the shared state. Everything
// is handed to them when they are made on the user-interface thread: the
// file they write or read, the busy flag they set and the stop flag they
// poll (both std::atomic).

#include <QStringList>
#include <QThread>

#include <atomic>

class FileWalker;

class OrganizeThread : public QThread
{
    Q_OBJECT
public:
    // listFile: where the list is written (OrganizerListPath() in the window).
    OrganizeThread(FileWalker &walker, const QStringList &masks, const QString &listFile,
                   std::atomic<bool> &running, const std::atomic<bool> &stop, QObject *parent = nullptr);

signals:
    void pathsFound(const QStringList &paths);
    // The walker's current path at the end of the pass.
    void passDone(const QString &currentPath);

protected:
    void run() override;

private:
    FileWalker &m_walker;
    QStringList m_masks;
    QString m_listFile;
    std::atomic<bool> &m_running;
    const std::atomic<bool> &m_stop;
};

class LoadOrganizerThread : public QThread
{
    Q_OBJECT
public:
    LoadOrganizerThread(const QString &file, std::atomic<bool> &running, const std::atomic<bool> &stop,
                        QObject *parent = nullptr);

signals:
    void pathsFound(const QStringList &paths);
    void loadDone();

protected:
    void run() override;

private:
    QString m_file;
    std::atomic<bool> &m_running;
    const std::atomic<bool> &m_stop;
};
