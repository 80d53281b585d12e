#pragma once
// The undo history of a picture window: every state of the picture is kept
// as a numbered snapshot file (Beach@1.jpg, Beach@2.jpg ... for Beach.jpg)
// in the scratch folder. Undo and redo walk the numbers; a change after an
// undo overwrites the files above the current number, while the total keeps
// counting, so a redo can still reach files written before the undo.
//
// Snapshots must give back exactly the pixels they were taken from, so a
// picture in any format but PNG (JPEG and GIF lose pixels, others may drop
// alpha or depth) keeps its snapshots as PNG, with ".png" added to the name.
// Files are written on a worker thread (a 24-megapixel picture takes a second
// to compress), and the newest snapshot, which is the picture on show, only
// when a newer one comes; until a file is on disk its picture stays in memory
// and undo takes it from there.
//
// No widgets; UI thread only (the worker touches nothing but the file).

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <array>

class TSnapshotStore
{
public:
    static constexpr int kMaxSnapshots = 301;

    // folder: where snapshot files go (with or without a trailing separator).
    TSnapshotStore(const QString &folder, const QString &pictureName);
    ~TSnapshotStore();
    TSnapshotStore(const TSnapshotStore &) = delete;
    TSnapshotStore &operator=(const TSnapshotStore &) = delete;

    // The file name of snapshot n (no folder).
    QString nameFor(int n) const;

    // Keeps `picture` as the next snapshot; false when the history is full
    // (301 snapshots) and nothing was kept.
    bool push(const QImage &picture);
    // The picture of the previous / next snapshot, or a null picture when
    // there is none to go to (its slot is blank).
    QImage undo();
    QImage redo();

    int index() const { return m_index; }
    int total() const { return m_total; }
    const QString &slot(int n) const { return m_names.at(size_t(n)); }
    QString folder() const { return m_folder; }

    // Blocks until every snapshot is on disk.
    void waitForWrites();
    // Deletes every snapshot file this store wrote.
    void removeFiles();

private:
    QImage load(int n);
    // Queues the file of the snapshot kept only in memory so far.
    void writeUnwritten(const QString &except = QString());

    QString m_key;    // claims the stem among the open windows
    QString m_folder; // with trailing separator
    QString m_stem;
    QString m_extension; // with its dot, may be empty
    int m_index = 0;
    int m_total = 0;
    std::array<QString, kMaxSnapshots + 1> m_names; // slot 0 stays blank
    struct Held                                     // how the picture was held, to give it back the same way
    {
        QImage::Format format = QImage::Format_Invalid;
        QList<QRgb> colorTable;
    };
    std::array<Held, kMaxSnapshots + 1> m_held;

    QThreadPool m_writer; // one thread: writes land in the order taken
    QMutex m_pendingLock;
    QHash<QString, QImage> m_pending; // file name -> picture not yet on disk
    QString m_unwritten;              // the newest snapshot, not queued for writing yet
};
