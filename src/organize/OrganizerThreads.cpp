/*
 * Two workers feed paths to the window through a shared batching helper: one walks the drive and
 * writes the list file on the way, the other reads such a file back. Each polls the stop flag,
 * sends its last partial batch, clears the busy flag and only then signals the end, so a receiver
 * sees all paths first and finds the flag down.
 */
#include "OrganizerThreads.h"

#include "platform/FileWalker.h"
#include "platform/NativePath.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

namespace {

// Paths go to the window in batches: often enough that the list visibly
// grows, seldom enough that the window is not flooded with events.
class BatchSender
{
public:
    explicit BatchSender(std::function<void(const QStringList &)> send) : m_send(std::move(send))
    {
        m_clock.start();
    }
    void add(const QString &path)
    {
        m_batch << path;
        // The clock is looked at only when a path arrives, so the owner must call flush() at the
        // end or the last paths stay behind.
        if (m_batch.size() >= 5000 || m_clock.elapsed() > 100)
            flush();
    }
    void flush()
    {
        if (!m_batch.isEmpty())
            m_send(m_batch);
        m_batch.clear();
        m_clock.restart();
    }

private:
    std::function<void(const QStringList &)> m_send;
    QStringList m_batch;
    QElapsedTimer m_clock;
};

} // namespace

OrganizeThread::OrganizeThread(FileWalker &walker, const QStringList &masks, const QString &listFile,
                               std::atomic<bool> &running, const std::atomic<bool> &stop, QObject *parent)
    : QThread(parent), m_walker(walker), m_masks(masks), m_listFile(listFile), m_running(running),
      m_stop(stop)
{
}

void OrganizeThread::run()
{
    m_running = true;
    m_walker.setMasks(m_masks);
    m_walker.setStopFlag(&m_stop);
    // Once stop is set the walk no longer descends into folders. The callback captures this
    // thread, so it is removed after the pass, as the walker is not owned here.
    m_walker.setProgress([this](FileWalker &w) {
        if (m_stop)
            w.setRecursive(false);
    });
    // The file is replaced whole when the pass ends or is stopped, so a crash
    // midway leaves the previous list rather than a torn one.
    QSaveFile out(m_listFile);
    // If the file cannot be opened, the pass still runs and fills the window.
    const bool writing = out.open(QIODevice::WriteOnly);
    BatchSender sender([this](const QStringList &paths) { emit pathsFound(paths); });
    // The file gets the path bytes as the walker delivers them; decoding is done only for the
    // window.
    m_walker.onePass([&](std::string_view bytes) {
        if (writing) {
            out.write(bytes.data(), static_cast<qint64>(bytes.size()));
            out.write("\r\n", 2);
        }
        sender.add(NativePath::decode(bytes));
    });
    sender.flush();
    if (writing)
        out.commit();
    m_walker.setProgress({});
    m_walker.setRecursive(true);
    const QString current = m_walker.currentPath();
    m_running = false;
    emit passDone(current);
}

LoadOrganizerThread::LoadOrganizerThread(const QString &file, std::atomic<bool> &running,
                                         const std::atomic<bool> &stop, QObject *parent)
    : QThread(parent), m_file(file), m_running(running), m_stop(stop)
{
}

void LoadOrganizerThread::run()
{
    QFile in(m_file);
    // A file that cannot be opened never raises the busy flag, yet loadDone is still emitted.
    if (in.open(QIODevice::ReadOnly)) {
        m_running = true;
        BatchSender sender([this](const QStringList &paths) { emit pathsFound(paths); });
        while (!m_stop && !in.atEnd()) {
            QByteArray line = in.readLine();
            // A read error ends the loop, and the paths read so far are still sent.
            if (line.isEmpty() && in.error() != QFile::NoError)
                break;
            // Strips both CR and LF, so lists with either line ending load alike; blank lines are
            // skipped.
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                sender.add(
                    NativePath::decode(std::string_view(line.constData(), static_cast<size_t>(line.size()))));
        }
        sender.flush();
        m_running = false;
    }
    emit loadDone();
}
