#include "SnapshotStore.h"

#include "codecs/CodecRegistry.h"

#include <QDir>
#include <QFile>

namespace {

// The one format that gives back every pixel as written, alpha included.
bool keepsPixels(const QString &upperExtension)
{
    return upperExtension == QLatin1String(".PNG");
}

// Two windows showing pictures of the same name (from different folders)
// would otherwise write, undo into and delete each other's snapshots.
QHash<QString, int> &claimedStems()
{
    static QHash<QString, int> claimed;
    return claimed;
}

} // namespace

TSnapshotStore::TSnapshotStore(const QString &folder, const QString &pictureName)
{
    m_folder = QDir::fromNativeSeparators(folder);
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    const qsizetype dot = pictureName.lastIndexOf(QLatin1Char('.'));
    m_stem = dot < 0 ? QString() : pictureName.left(dot); // no dot: @1, @2 ...
    m_extension = dot < 0 ? QString() : pictureName.mid(dot);
    if (!keepsPixels(m_extension.toUpper()))
        m_extension += QStringLiteral(".png");

    const QString base = m_stem;
    for (int n = 2;; ++n) {
        m_key = (m_folder + m_stem + m_extension).toLower();
        if (!claimedStems().contains(m_key))
            break;
        m_stem = base + QStringLiteral("(%1)").arg(n);
    }
    claimedStems().insert(m_key, 1);
    m_writer.setMaxThreadCount(1);
}

TSnapshotStore::~TSnapshotStore()
{
    m_writer.waitForDone();
    claimedStems().remove(m_key);
}

QString TSnapshotStore::nameFor(int n) const
{
    return m_stem + QLatin1Char('@') + QString::number(n) + m_extension;
}

bool TSnapshotStore::push(const QImage &picture)
{
    if (m_index >= kMaxSnapshots)
        return false;
    ++m_index;
    ++m_total;
    const QString name = nameFor(m_index);
    m_names[size_t(m_index)] = name;
    m_held[size_t(m_index)] = {picture.format(), picture.colorTable()};
    {
        QMutexLocker lock(&m_pendingLock);
        m_pending.insert(name, picture);
    }
    // The newest snapshot is the picture on show (the same pixels, shared):
    // it is written only once a newer one replaces it, so opening a picture
    // costs no compression at all.
    writeUnwritten(name);
    m_unwritten = name;
    return true;
}

void TSnapshotStore::writeUnwritten(const QString &except)
{
    const QString name = m_unwritten;
    m_unwritten.clear();
    if (name.isEmpty() || name == except)
        return;
    QImage picture;
    {
        QMutexLocker lock(&m_pendingLock);
        picture = m_pending.value(name);
    }
    const QString path = m_folder + name;
    m_writer.start([this, name, path, picture] {
        lumora::codecs::EncodeOptions options;
        options.bitsPerPixel = picture.hasAlphaChannel() ? 32 : 24;
        // A failed write leaves a gap in the history; undo to it finds nothing.
        lumora::codecs::encodeFile(picture, path, options);
        QMutexLocker lock(&m_pendingLock);
        // A newer picture of the same number may have been queued meanwhile.
        auto it = m_pending.find(name);
        if (it != m_pending.end() && it->cacheKey() == picture.cacheKey())
            m_pending.erase(it);
    });
}

QImage TSnapshotStore::load(int n)
{
    const QString name = m_names.at(size_t(n));
    {
        QMutexLocker lock(&m_pendingLock);
        if (auto it = m_pending.constFind(name); it != m_pending.constEnd())
            return *it;
    }
    lumora::codecs::DecodeRequest request;
    request.autoOrient = false;   // the snapshot was written upright
    request.readMetadata = false; // and holds nothing but pixels
    const lumora::codecs::DecodeResult r = lumora::codecs::decodeFile(m_folder + name, request);
    if (!r.ok())
        return {};
    const Held &held = m_held.at(size_t(n));
    if (held.format == QImage::Format_Invalid || r.image.format() == held.format)
        return r.image;
    return held.colorTable.isEmpty() ? r.image.convertToFormat(held.format)
                                     : r.image.convertToFormat(held.format, held.colorTable);
}

QImage TSnapshotStore::undo()
{
    if (m_index <= 0)
        m_index = 1;
    if (m_names.at(size_t(m_index)).trimmed().isEmpty())
        return {};
    m_index = qMax(1, m_index - 1);
    return load(m_index);
}

QImage TSnapshotStore::redo()
{
    // The total keeps counting after the history is full; the newest file
    // is still number 301.
    const int newest = qMin(m_total, kMaxSnapshots);
    if (m_index > newest)
        m_index = newest;
    if (m_names.at(size_t(m_index)).trimmed().isEmpty())
        return {};
    m_index = qMin(newest, m_index + 1);
    return load(m_index);
}

void TSnapshotStore::waitForWrites()
{
    writeUnwritten();
    m_writer.waitForDone();
}

void TSnapshotStore::removeFiles()
{
    m_unwritten.clear(); // going anyway: not worth writing
    m_writer.waitForDone();
    for (const QString &name : m_names)
        if (!name.trimmed().isEmpty())
            QFile::remove(m_folder + name);
}
