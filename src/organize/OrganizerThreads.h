#pragma once
// The organizer workers. OrganizeThread walks the whole drive once with the
// main window's second walker, writing OrgnFile.Txt as it goes;
// LoadOrganizerThread reads a saved OrgnFile.Txt back. Both run on their own
// thread, poll StopRequested, set their busy flag (std::atomic in the shared
// state) and hand paths to the user-interface thread in batches through
// queued signals; they never touch a widget.

#include <QStringList>
#include <QThread>

class FileWalker;

class OrganizeThread : public QThread
{
    Q_OBJECT
public:
    OrganizeThread(FileWalker &walker, const QStringList &masks, QObject *parent = nullptr);

signals:
    void pathsFound(const QStringList &paths);
    // The walker's current path at the end of the pass.
    void passDone(const QString &currentPath);

protected:
    void run() override;

private:
    FileWalker &m_walker;
    QStringList m_masks;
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
