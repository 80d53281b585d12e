#include "ThumbnailCache.h"

#include "core/AppVersion.h"
#include "imaging/Geometry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora::codecs {
namespace {

const char *const uriKey = "Thumb::URI";
const char *const mtimeKey = "Thumb::MTime";
const char *const sizeKey = "Thumb::Size";
const char *const widthKey = "Thumb::Image::Width";
const char *const heightKey = "Thumb::Image::Height";
const char *const softwareKey = "Software";
// Our own key in a fail entry: what went wrong, for callers that report it.
const char *const errorKey = "X-Lumora::Error";

// Entries written by other programs are read too; a picture this large in
// the cache is not a thumbnail, whatever wrote it.
constexpr int maxEntrySide = 4096;
constexpr qint64 maxEntryBytes = 64 * 1024 * 1024;

struct FileState
{
    bool exists = false;
    qint64 mtime = 0; // whole seconds, as the tags store it
    qint64 size = 0;
};

FileState stateOf(const QString &path)
{
    FileState s;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        s.exists = true;
        s.mtime = qint64(st.st_mtim.tv_sec);
        s.size = qint64(st.st_size);
    }
    return s;
}

QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// --- reading PNG text chunks -------------------------------------------------

quint32 be32(const uchar *p)
{
    return qFromBigEndian<quint32>(p);
}

using Tags = QList<std::pair<QByteArray, QByteArray>>;

// The text chunks of a PNG file (tEXt, zTXt, iTXt), read from the chunk list
// without decoding any pixels. False when the data is not a PNG.
bool readTags(const QByteArray &data, Tags &tags)
{
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qint64 n = data.size();
    if (n < 8 || std::memcmp(p, signature, 8) != 0)
        return false;
    qint64 at = 8;
    while (at + 12 <= n) {
        const qint64 length = be32(p + at);
        const QByteArray type(reinterpret_cast<const char *>(p + at + 4), 4);
        if (length > n - at - 12)
            return false;
        const qint64 bodyAt = at + 8;
        at += 12 + length;
        if (type == "IEND")
            break;
        if (type != "tEXt" && type != "zTXt" && type != "iTXt")
            continue;
        const QByteArray body(reinterpret_cast<const char *>(p + bodyAt), length);
        const qsizetype nul = body.indexOf('\0');
        if (nul <= 0)
            continue;
        const QByteArray key = body.left(nul);
        if (type == "tEXt") {
            tags.append({key, body.mid(nul + 1)});
        } else if (type == "zTXt" && body.size() > nul + 2 && body[nul + 1] == 0) {
            // qUncompress wants the size in front; it grows its buffer when
            // the guess is short.
            QByteArray z(4, '\0');
            qToBigEndian<quint32>(1024, z.data());
            z += body.mid(nul + 2);
            tags.append({key, qUncompress(z)});
        } else if (type == "iTXt" && body.size() > nul + 3) {
            const bool compressed = body[nul + 1] != 0;
            qsizetype rest = nul + 3;
            const qsizetype langEnd = body.indexOf('\0', rest);
            const qsizetype transEnd = langEnd < 0 ? -1 : body.indexOf('\0', langEnd + 1);
            if (transEnd < 0)
                continue;
            QByteArray text = body.mid(transEnd + 1);
            if (compressed) {
                QByteArray z(4, '\0');
                qToBigEndian<quint32>(1024, z.data());
                text = qUncompress(z + text);
            }
            tags.append({key, text});
        }
    }
    return true;
}

QByteArray tag(const Tags &tags, const char *key)
{
    for (const auto &[k, v] : tags)
        if (k == key)
            return v;
    return {};
}

bool hasTag(const Tags &tags, const char *key)
{
    for (const auto &kv : tags)
        if (kv.first == key)
            return true;
    return false;
}

// The standard's validity rule: the URI and the modification time match the
// file, and so does its size when the entry records one.
bool matches(const Tags &tags, const QByteArray &uri, const FileState &file)
{
    if (tag(tags, uriKey) != uri)
        return false;
    bool ok = false;
    const QByteArray mtimeText = tag(tags, mtimeKey).trimmed();
    qint64 mtime = mtimeText.toLongLong(&ok);
    if (!ok) {
        // A few writers store fractional seconds.
        const double seconds = mtimeText.toDouble(&ok);
        mtime = qint64(seconds);
    }
    if (!ok || mtime != file.mtime)
        return false;
    if (hasTag(tags, sizeKey) && tag(tags, sizeKey).trimmed().toLongLong(&ok) != file.size)
        return false;
    return true;
}

QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxEntryBytes)
        return {};
    return f.readAll();
}

QImage decodePng(const QByteArray &data)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), size_t(data.size())))
        return {};
    if (png.width == 0 || png.height == 0 || png.width > maxEntrySide || png.height > maxEntrySide) {
        png_image_free(&png);
        return {};
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // BGRA bytes are QImage's 32-bit layout on a little-endian machine.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(int(png.width), int(png.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        png_image_free(&png);
        return {};
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
}

// --- writing -----------------------------------------------------------------

quint32 crc32Of(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes)
        c = table[(c ^ uchar(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray textChunk(const char *key, const QByteArray &value)
{
    QByteArray typeAndBody = QByteArray("tEXt") + key + '\0' + value;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(typeAndBody.size() - 4), chunk.data());
    chunk += typeAndBody;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32Of(typeAndBody), crc.data());
    return chunk + crc;
}

// The picture as PNG with the tags as tEXt chunks right after the header,
// where readers find them without inflating any pixels.
QByteArray encodePng(const QImage &picture, const QList<std::pair<const char *, QByteArray>> &tags)
{
    const bool alpha = picture.hasAlphaChannel();
    const QImage image = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // libpng's setting for files read back again and again: a quarter
    // larger, written several times and read about twice as fast.
    png.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, image.constBits(), png_int_32(image.bytesPerLine()),
                                         nullptr))
        return {};
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.constBits(),
                                   png_int_32(image.bytesPerLine()), nullptr))
        return {};
    out.truncate(qsizetype(size));
    constexpr qsizetype afterHeader = 8 + 25; // signature, IHDR chunk
    if (out.size() < afterHeader)
        return {};
    QByteArray chunks;
    for (const auto &[key, value] : tags)
        chunks += textChunk(key, value);
    out.insert(afterHeader, chunks);
    return out;
}

// mkdir -p with the standard's 0700 for every folder made.
bool makeFolders(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makeFolders(parent))
        return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// Written beside the entry and renamed over it: readers see the old entry or
// the new one. mkstemp makes the file 0600, as the standard asks.
bool writeAtomically(const QString &target, const QByteArray &data)
{
    const QString folder = QFileInfo(target).path();
    if (!makeFolders(folder))
        return false;
    QByteArray temp = QFile::encodeName(folder) + "/.lumora-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = written == data.size() && ::fchmod(fd, 0600) == 0;
    if (::close(fd) != 0 || !ok || ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// A thumbnail already filtered down to its class's size, taken the rest of
// the way to the box. Qt's smooth scaling is enough for this last short step
// and costs a fraction of the long filter, which would otherwise be most of
// the time a folder seen before takes to show.
QImage toBox(const QImage &thumbnail, const ThumbnailRequest &request)
{
    const QSize target = imaging::fitSize(thumbnail.size(), request.box, request.allowEnlarge);
    if (target.isEmpty() || target == thumbnail.size())
        return thumbnail;
    return thumbnail.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QList<std::pair<const char *, QByteArray>> fileTags(const QByteArray &uri, const FileState &file)
{
    return {{uriKey, uri},
            {mtimeKey, QByteArray::number(file.mtime)},
            {sizeKey, QByteArray::number(file.size)},
            {softwareKey, QByteArrayLiteral(LUMORA_NAME_AND_VERSION)}};
}

} // namespace

ThumbnailCache::ThumbnailCache() : m_root(defaultRoot()) {}

ThumbnailCache::ThumbnailCache(const QString &root) : m_root(absolutePath(root)) {}

QString ThumbnailCache::defaultRoot()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // The base directory specification: a relative path is to be ignored.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return absolutePath(base + QStringLiteral("/thumbnails"));
}

QByteArray ThumbnailCache::fileUri(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(absolutePath(path));
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri("file://");
    uri.reserve(bytes.size() + 16);
    for (const char ch : bytes) {
        const auto c = uchar(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::strchr("!$&'()*+,-./:=@_~", c) != nullptr;
        if (plain && c != 0) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

QString ThumbnailCache::entryName(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(fileUri(path), QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

int ThumbnailCache::classFor(int size)
{
    for (int i = 0; i < int(std::size(classPixels)); ++i)
        if (size <= classPixels[i])
            return i;
    return -1;
}

QString ThumbnailCache::entryPath(const QString &path, int sizeClass) const
{
    return m_root + QLatin1Char('/') + QLatin1String(classFolders[sizeClass]) + QLatin1Char('/') +
           entryName(path);
}

QString ThumbnailCache::failPath(const QString &path) const
{
    return m_root + QStringLiteral("/fail/lumora-") + QStringLiteral(LUMORA_VERSION) + QLatin1Char('/') +
           entryName(path);
}

bool ThumbnailCache::accepts(const QString &path) const
{
    return !absolutePath(path).startsWith(m_root + QLatin1Char('/'));
}

QImage ThumbnailCache::lookup(const QString &path, int size) const
{
    const int first = classFor(size);
    if (first < 0 || !accepts(path))
        return {};
    const FileState file = stateOf(path);
    if (!file.exists)
        return {};
    const QByteArray uri = fileUri(path);
    const QString name = entryName(path);
    for (int c = first; c < int(std::size(classPixels)); ++c) {
        const QByteArray data = readSmallFile(m_root + QLatin1Char('/') + QLatin1String(classFolders[c]) +
                                              QLatin1Char('/') + name);
        Tags tags;
        if (data.isEmpty() || !readTags(data, tags) || !matches(tags, uri, file))
            continue;
        QImage image = decodePng(data);
        if (image.isNull())
            continue;
        for (const auto &[k, v] : tags)
            image.setText(QString::fromLatin1(k), QString::fromUtf8(v));
        return image;
    }
    return {};
}

bool ThumbnailCache::store(const QString &path, const QImage &image, int size, QSize original) const
{
    if (image.isNull() || !accepts(path))
        return false;
    const int sizeClass = classFor(size > 0 ? size : qMax(image.width(), image.height()));
    if (sizeClass < 0)
        return false;
    const FileState file = stateOf(path);
    if (!file.exists)
        return false;
    auto tags = fileTags(fileUri(path), file);
    if (original.isValid() && !original.isEmpty()) {
        tags.append({widthKey, QByteArray::number(original.width())});
        tags.append({heightKey, QByteArray::number(original.height())});
    }
    const QByteArray png = encodePng(image, tags);
    return !png.isEmpty() && writeAtomically(entryPath(path, sizeClass), png);
}

bool ThumbnailCache::markFailed(const QString &path, const QString &reason) const
{
    if (!accepts(path))
        return false;
    const FileState file = stateOf(path);
    if (!file.exists)
        return false;
    auto tags = fileTags(fileUri(path), file);
    if (!reason.isEmpty())
        tags.append({errorKey, reason.toUtf8()});
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    const QByteArray png = encodePng(blank, tags);
    return !png.isEmpty() && writeAtomically(failPath(path), png);
}

QString ThumbnailCache::failure(const QString &path) const
{
    if (!accepts(path))
        return {};
    const FileState file = stateOf(path);
    if (!file.exists)
        return {};
    const QByteArray data = readSmallFile(failPath(path));
    Tags tags;
    if (data.isEmpty() || !readTags(data, tags) || !matches(tags, fileUri(path), file))
        return {};
    const QString reason = QString::fromUtf8(tag(tags, errorKey));
    return reason.isEmpty() ? QStringLiteral("%1 could not be read.").arg(QFileInfo(path).fileName())
                            : reason;
}

Thumbnail cachedThumbnail(const QString &path, const ThumbnailRequest &request, const ThumbnailCache &cache)
{
    const int sizeClass = ThumbnailCache::classFor(qMax(request.box.width(), request.box.height()));
    if (sizeClass < 0 || !cache.accepts(path))
        return makeThumbnail(path, request);
    const int pixels = ThumbnailCache::classPixels[sizeClass];
    Thumbnail t;
    t.path = path;
    if (const QImage hit = cache.lookup(path, pixels); !hit.isNull()) {
        t.facts.size =
            QSize(hit.text(QLatin1String(widthKey)).toInt(), hit.text(QLatin1String(heightKey)).toInt());
        t.image = toBox(hit, request);
        if (t.image.isNull())
            t.error = QStringLiteral("Not enough memory for the thumbnail.");
        return t;
    }
    if (const QString failed = cache.failure(path); !failed.isEmpty()) {
        t.error = failed;
        return t;
    }
    // Made at the size class's size, so the entry serves every program
    // asking for that class, then shrunk to the box.
    ThumbnailRequest classRequest = request;
    classRequest.box = QSize(pixels, pixels);
    classRequest.allowEnlarge = false;
    t = makeThumbnail(path, classRequest);
    if (!t.ok()) {
        cache.markFailed(path, t.error);
        return t;
    }
    // A file read only in part may still be being written; its thumbnail is
    // not kept.
    if (t.warning.isEmpty())
        cache.store(path, t.image, pixels, t.facts.size);
    t.image = toBox(t.image, request);
    return t;
}

} // namespace lumora::codecs
