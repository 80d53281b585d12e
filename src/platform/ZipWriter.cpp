// Building an archive (the writer's action): libzip writes it to a private
// name beside the target, stand-in names are swapped for repeated ones, and
// the finished file is renamed over the target in one step.

#include "NativePath.h"
#include "ZipArchive.h"
#include "ZipEntryNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

struct Entry
{
    QString path;      // the item as the caller gave it
    QByteArray source; // its native path, empty for a folder entry
    QByteArray name;   // the entry name the reader will see
};

QByteArray bareName(const QByteArray &native)
{
    return native.mid(native.lastIndexOf('/') + 1);
}

// The path without its leading "/", as zip tools store paths.
QByteArray storedPath(const QString &path)
{
    QByteArray clean = NativePath::encode(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    while (clean.startsWith('/'))
        clean.remove(0, 1);
    return clean;
}

bool isUtf8Beyond7Bit(const QByteArray &name)
{
    bool wide = false;
    for (const char c : name)
        wide = wide || (static_cast<unsigned char>(c) & 0x80);
    if (!wide)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(name);
    return !decoder.hasError();
}

// A name of the given length that is in none of the taken names; empty when
// the length leaves no room for another one.
QByteArray standInName(qsizetype length, const std::set<QByteArray> &taken)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (unsigned k = 0;; ++k) {
        QByteArray s;
        for (unsigned v = k;; v /= 62) {
            s.prepend(kDigits[v % 62]);
            if (v < 62)
                break;
        }
        if (s.size() > length)
            return {};
        s = QByteArray(length - s.size(), '_') + s;
        if (!taken.count(s))
            return s;
    }
}

std::vector<Entry> plannedEntries(const QStringList &paths, bool noDirectoryEntries, bool noDirectoryNames,
                                  ZipResult *result)
{
    std::vector<Entry> entries;
    std::set<QByteArray> folders;
    for (const QString &path : paths) {
        const QByteArray native = NativePath::encode(path);
        struct stat st;
        if (::stat(native.constData(), &st) != 0) {
            result->skipped.append({path, QStringLiteral("no such file")});
            continue;
        }
        const bool isFolder = S_ISDIR(st.st_mode);
        if (!isFolder && !S_ISREG(st.st_mode)) {
            result->skipped.append({path, QStringLiteral("not a regular file")});
            continue;
        }
        if (isFolder && (noDirectoryEntries || noDirectoryNames)) {
            result->skipped.append({path, QStringLiteral("a folder")});
            continue;
        }
        if (!isFolder && ::access(native.constData(), R_OK) != 0) {
            result->skipped.append({path, QStringLiteral("cannot be read")});
            continue;
        }
        const QByteArray name = noDirectoryNames ? bareName(native) : storedPath(path);
        if (!noDirectoryEntries) {
            // Folder entries for every folder above the file, once each.
            for (qsizetype slash = name.indexOf('/'); slash >= 0; slash = name.indexOf('/', slash + 1)) {
                const QByteArray folder = name.left(slash + 1);
                if (folders.insert(folder).second)
                    entries.push_back({path, {}, folder});
            }
        }
        if (isFolder) {
            if (folders.insert(name + '/').second)
                entries.push_back({path, {}, name + '/'});
        } else {
            entries.push_back({path, native, name});
        }
    }
    return entries;
}

QString uniqueSiblingName(const QString &archivePath)
{
    for (;;) {
        const QString candidate =
            archivePath +
            QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        struct stat st;
        if (::lstat(NativePath::encode(candidate).constData(), &st) != 0)
            return candidate;
    }
}

} // namespace

ZipResult WriteZipArchive(const QString &archivePath, const QStringList &paths, bool noDirectoryEntries,
                          bool noDirectoryNames)
{
    ZipResult result;
    if (archivePath.isEmpty()) {
        result.stopReason = QStringLiteral("no archive path");
        return result;
    }
    std::vector<Entry> entries = plannedEntries(paths, noDirectoryEntries, noDirectoryNames, &result);
    if (entries.empty()) {
        result.stopReason = QStringLiteral("nothing to store");
        return result;
    }

    // Repeated names go in under stand-ins of the same length and get their
    // real names back once libzip has written the file.
    std::set<QByteArray> taken;
    for (const Entry &e : entries)
        taken.insert(e.name);
    std::set<QByteArray> used;
    std::map<QByteArray, ZipEntryRename> renames;

    const QString partPath = uniqueSiblingName(archivePath);
    const QByteArray partNative = NativePath::encode(partPath);
    int zipError = 0;
    zip_t *zip = zip_open(partNative.constData(), ZIP_CREATE | ZIP_EXCL, &zipError);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, zipError);
        result.stopReason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return result;
    }
    for (const Entry &e : entries) {
        QByteArray name = e.name;
        if (!used.insert(name).second) {
            name = standInName(name.size(), taken);
            if (name.isEmpty()) {
                result.skipped.append({e.path, QStringLiteral("too many entries of that name")});
                continue;
            }
            taken.insert(name);
            renames[name] = {e.name, isUtf8Beyond7Bit(e.name)};
        }
        zip_int64_t index = -1;
        if (e.source.isEmpty()) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_GUESS);
        } else if (zip_source_t *source = zip_source_file(zip, e.source.constData(), 0, -1)) {
            index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_GUESS);
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            renames.erase(name);
            result.skipped.append({e.path, QString::fromUtf8(zip_strerror(zip))});
            continue;
        }
        result.done << NativePath::decode(e.name.toStdString());
    }
    if (result.done.isEmpty()) {
        zip_discard(zip);
        result.stopReason = QStringLiteral("nothing to store");
        return result;
    }
    // libzip reads the files only now; a file that vanished or cannot be
    // read since fails the whole archive, and the target is left alone.
    if (zip_close(zip) != 0) {
        result.stopReason = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        ::unlink(partNative.constData());
        result.done.clear();
        return result;
    }
    QString error;
    if (!renames.empty() && !RenameZipEntriesInPlace(partPath, renames, &error)) {
        result.stopReason = error;
        ::unlink(partNative.constData());
        result.done.clear();
        return result;
    }
    if (::rename(partNative.constData(), NativePath::encode(archivePath).constData()) != 0) {
        result.stopReason = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(partNative.constData());
        result.done.clear();
        return result;
    }
    result.ok = true;
    return result;
}
