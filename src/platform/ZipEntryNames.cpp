/*
 * Overwrites entry names inside a finished zip archive without moving any other byte. The end
 * record at the file's tail leads to the central directory, which is read into memory and walked
 * record by record; each record whose name is in the map leads on to its local header, and name
 * and flags are rewritten in both places. Lengths and offsets stay as they are, so a new name must
 * have exactly as many bytes as the old one.
 */
#include "ZipEntryNames.h"

#include "NativePath.h"

#include <QFile>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kMaxCommentSize = 0xFFFF;

std::uint16_t le16(const char *p)
{
    // Read as unsigned, since a plain char of 0x80 or more could turn negative and spoil the upper
    // bits. The bytes 34 12 give 0x1234.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint16_t(u[0] | (u[1] << 8));
}

std::uint32_t le32(const char *p)
{
    return std::uint32_t(le16(p)) | (std::uint32_t(le16(p + 2)) << 16);
}

std::uint64_t le64(const char *p)
{
    return std::uint64_t(le32(p)) | (std::uint64_t(le32(p + 4)) << 32);
}

bool readAt(QFile &file, qint64 offset, qint64 size, QByteArray *out)
{
    if (!file.seek(offset))
        return false;
    *out = file.read(size);
    // A short read counts as failure, so after success callers may index up to the size they asked
    // for.
    return out->size() == size;
}

bool writeAt(QFile &file, qint64 offset, const QByteArray &bytes)
{
    return file.seek(offset) && file.write(bytes) == bytes.size();
}

struct CentralDirectory
{
    qint64 offset = 0;
    qint64 size = 0;
};

bool findCentralDirectory(QFile &file, CentralDirectory *cd)
{
    const qint64 fileSize = file.size();
    // The end record is followed only by a comment, so it starts within the last 22 + 65535 =
    // 65557 bytes.
    const qint64 tailSize = qMin(fileSize, kEndRecordSize + kMaxCommentSize);
    QByteArray tail;
    if (tailSize < kEndRecordSize || !readAt(file, fileSize - tailSize, tailSize, &tail))
        return false;
    qint64 end = -1;
    for (qint64 p = tailSize - kEndRecordSize; p >= 0; --p) {
        const char *r = tail.constData() + p;
        // The signature could also occur inside the comment, so the record's comment length must
        // reach exactly to the end of the file. With a 10-byte comment the match is at tailSize -
        // 32.
        if (std::memcmp(r, "PK\5\6", 4) == 0 && p + kEndRecordSize + le16(r + 20) == tailSize) {
            end = p;
            break;
        }
    }
    if (end < 0)
        return false;
    const char *r = tail.constData() + end;
    cd->size = le32(r + 12);
    cd->offset = le32(r + 16);
    // One saturated field, be it size, offset or entry count, means that the real values are in
    // the zip64 record.
    if (le32(r + 12) != kMax32 && le32(r + 16) != kMax32 && le16(r + 10) != 0xFFFF)
        return true;
    // Zip64: the locator just before the end record points at the real one.
    const qint64 locator = fileSize - tailSize + end - 20;
    QByteArray loc;
    QByteArray rec;
    if (locator < 0 || !readAt(file, locator, 20, &loc) || std::memcmp(loc.constData(), "PK\6\7", 4) != 0)
        return false;
    if (!readAt(file, qint64(le64(loc.constData() + 8)), 56, &rec) ||
        std::memcmp(rec.constData(), "PK\6\6", 4) != 0)
        return false;
    cd->size = qint64(le64(rec.constData() + 40));
    cd->offset = qint64(le64(rec.constData() + 48));
    return true;
}

// The local header offset of a central record, from its zip64 extra field
// when the 32-bit field is saturated.
bool localHeaderOffset(const char *rec, qint64 *offset)
{
    *offset = le32(rec + 42);
    if (std::uint32_t(*offset) != kMax32)
        return true;
    const char *extra = rec + 46 + le16(rec + 28);
    const char *extraEnd = extra + le16(rec + 30);
    while (extra + 4 <= extraEnd) {
        const std::uint16_t id = le16(extra);
        const std::uint16_t len = le16(extra + 2);
        if (id == 0x0001) {
            qint64 skip = 0;
            // The zip64 field holds only values whose 32-bit fields are saturated, in fixed order.
            // With both sizes saturated the offset comes after 16 bytes, with neither it comes
            // first.
            skip += le32(rec + 24) == kMax32 ? 8 : 0; // uncompressed size
            skip += le32(rec + 20) == kMax32 ? 8 : 0; // compressed size
            if (skip + 8 > len)
                return false;
            *offset = qint64(le64(extra + 4 + skip));
            return true;
        }
        extra += 4 + len;
    }
    return false;
}

} // namespace

// Entries are changed one after another with no way back, so after a false return some may already
// carry their new names. error is written only on failure.
bool RenameZipEntriesInPlace(const QString &archivePath, const std::map<QByteArray, ZipEntryRename> &renames,
                             QString *error)
{
    QFile file;
    CentralDirectory cd;
    QByteArray dir;
    if (!NativePath::open(file, archivePath, QIODevice::ReadWrite) || !findCentralDirectory(file, &cd) ||
        !readAt(file, cd.offset, cd.size, &dir)) {
        *error = QStringLiteral("cannot read the archive just written");
        return false;
    }
    std::size_t renamed = 0;
    qint64 p = 0;
    while (p + 46 <= dir.size() && std::memcmp(dir.constData() + p, "PK\1\2", 4) == 0) {
        const char *rec = dir.constData() + p;
        // The fixed part is followed by name, extra field and comment; an 8-byte name alone makes
        // a record of 54 bytes.
        const qint64 recSize = 46 + le16(rec + 28) + le16(rec + 30) + le16(rec + 32);
        if (p + recSize > dir.size())
            break;
        const QByteArray name(rec + 46, le16(rec + 28));
        const auto it = renames.find(name);
        if (it != renames.end()) {
            qint64 local = 0;
            QByteArray header;
            // The local header must repeat the signature and the old name before anything of this
            // entry is written, so a wrong offset cannot overwrite file data.
            if (!localHeaderOffset(rec, &local) || !readAt(file, local, 30 + name.size(), &header) ||
                std::memcmp(header.constData(), "PK\3\4", 4) != 0 || header.mid(30) != name) {
                *error = QStringLiteral("entry header not where the archive says");
                return false;
            }
            // The UTF-8 bit is only added, and other flags are kept: 0x0002 becomes 0x0802, stored
            // as 02 08.
            const std::uint16_t flags = le16(rec + 8) | (it->second.utf8 ? kUtf8NameFlag : 0);
            const QByteArray flagBytes{char(flags & 0xFF), char(flags >> 8)};
            if (!writeAt(file, cd.offset + p + 46, it->second.name) ||
                !writeAt(file, local + 30, it->second.name) || !writeAt(file, cd.offset + p + 8, flagBytes) ||
                !writeAt(file, local + 6, flagBytes)) {
                *error = file.errorString();
                return false;
            }
            ++renamed;
        }
        p += recSize;
    }
    // Counts entries against map keys, so a name that was not found, or one key matching two
    // entries, is reported.
    if (renamed != renames.size()) {
        *error = QStringLiteral("stand-in entry names missing from the archive");
        return false;
    }
    // Writes are buffered, so a full disk may show only here.
    if (!file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
