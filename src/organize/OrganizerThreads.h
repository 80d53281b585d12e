#pragma once
// The organizer workers. OrganizeThread walks the whole drive once with the
// main window's second walker, writing OrgnFile.Txt as it goes;
// LoadOrganizerThread reads a saved OrgnFile.Txt back. Both run on their own
// thread, poll StopRequested, set their busy flag (std::atomic in the shared
// state) and hand paths to the user-interface thread in batches through
// queued signals; they never touch a widget. The files they write or read
// are named on the user-interface thread when they are made, so a worker
// never reads the shared state's strings.

#include <QStringList>
#include <QThread>

class FileWalker;

class OrganizeThread : public QThread
{
    Q_OBJECT
public:
    // listFile: where the list is written (OrganizerListPath() in the window).
    OrganizeThread(FileWalker &walker, const QStringList &masks, const QString &listFile,
                   QObject *parent = nullptr);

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
};

class LoadOrganizerThread : public QThread
{
    Q_OBJECT
public:
    explicit LoadOrganizerThread(const QString &file, QObject *parent = nullptr);

signals:
    void pathsFound(const QStringList &paths);
    void loadDone();

protected:
    void run() override;

private:
    QString m_file;
};
