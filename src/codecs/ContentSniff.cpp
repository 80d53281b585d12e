/*
 * Guesses a picture's extension from its first bytes by trying sources in turn, and the first
 * answer wins. Fixed signatures come first, then the two container formats whose kind is named a
 * few bytes in, and last Qt's MIME database, whose suffixes count only if the codec registry can
 * read them. An empty string means no step recognised the bytes.
 */
#include "ContentSniff.h"

#include "CodecRegistry.h"

#include <QMimeDatabase>
#include <algorithm>
#include <cstring>

namespace lumora::codecs {
namespace {

// The length is stored because some signatures contain zero bytes, where strlen would stop early:
// "II*\0" must match all 4 bytes.
struct Signature
{
    const char *extension;
    qsizetype offset;
    const char *bytes;
    qsizetype length;
};

// The formats people meet misnamed, checked first because they are certain
// and cost nothing; Qt's MIME database covers the long tail.
// clang-format off
const Signature signatures[] = {
    {".JPG", 0, "\xFF\xD8\xFF", 3},
    {".PNG", 0, "\x89PNG\r\n\x1A\n", 8},
    {".GIF", 0, "GIF87a", 6},
    {".GIF", 0, "GIF89a", 6},
    {".TIF", 0, "II*\0", 4},
    {".TIF", 0, "MM\0*", 4},
    {".HDP", 0, "II\xBC\x01", 4},
    {".HDP", 0, "II\xBC\x00", 4},
    {".JP2", 0, "\0\0\0\x0CjP  \r\n\x87\n", 12},
    {".J2K", 0, "\xFF\x4F\xFF\x51", 4},
    {".PSD", 0, "8BPS", 4},
    {".BMP", 0, "BM", 2},
    {".WMF", 0, "\xD7\xCD\xC6\x9A", 4},
    {".DIC", 128, "DICM", 4},
};
// clang-format on

bool startsWith(std::span<const unsigned char> head, const Signature &s)
{
    // The size test must come first, as it keeps memcmp inside the buffer. DICM at offset 128
    // needs at least 132 bytes.
    return qsizetype(head.size()) >= s.offset + s.length &&
           std::memcmp(head.data() + s.offset, s.bytes, size_t(s.length)) == 0;
}

// ISO base media files (HEIF, AVIF) name their kind in the "ftyp" box.
QString isoMediaExtension(std::span<const unsigned char> head)
{
    // Bytes 0 to 3 hold the box's size and are not checked; the type is at 4 and the main brand at
    // 8, hence the minimum of 12.
    if (head.size() < 12 || std::memcmp(head.data() + 4, "ftyp", 4) != 0)
        return {};
    const QByteArray brand(reinterpret_cast<const char *>(head.data() + 8), 4);
    if (brand == "avif" || brand == "avis")
        return QStringLiteral(".AVIF");
    if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "mif1" ||
        brand == "msf1")
        return QStringLiteral(".HEIC");
    return {};
}

// RIFF holds WebP pictures but also AVI videos and WAVE sounds.
QString riffExtension(std::span<const unsigned char> head)
{
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
        std::memcmp(head.data() + 8, "WEBP", 4) == 0)
        return QStringLiteral(".WEBP");
    return {};
}

bool reachesGhostscript(const QString &extension)
{
    return extension == QLatin1String(".PS") || extension == QLatin1String(".EPS") ||
           extension == QLatin1String(".PDF");
}

QString fromMimeDatabase(std::span<const unsigned char> head)
{
    static const QMimeDatabase database;
    // fromRawData does not copy, so the array is valid only while `head` is; here it lasts just
    // for this call.
    const QMimeType type = database.mimeTypeForData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(head.data()), qsizetype(head.size())));
    if (!type.isValid() || type.isDefault())
        return {};
    for (const QString &suffix : type.suffixes()) {
        const QString extension = QLatin1Char('.') + suffix.toUpper();
        // Gives up on the whole type instead of trying its next suffix. The comparison is
        // case-sensitive and relies on the toUpper() above.
        if (reachesGhostscript(extension))
            return {};
        if (canRead(extension))
            return extension;
    }
    return {};
}

} // namespace

QString sniffExtension(std::span<const unsigned char> head)
{
    for (const Signature &s : signatures)
        if (startsWith(head, s))
            return QLatin1StringView(s.extension);
    if (QString e = isoMediaExtension(head); !e.isEmpty())
        return e;
    if (QString e = riffExtension(head); !e.isEmpty())
        return e;
    return fromMimeDatabase(head);
}

} // namespace lumora::codecs
