/*
 * Loads and saves the lists and their entries as two text files that must change together. Saving
 * turns the store into two byte blocks and passes them to replacePair, which writes pending files,
 * sets a commit mark, renames and then clears the mark. Loading first calls recoverPair, which
 * uses that mark to decide whether pending files are finished or dropped, then rebuilds the lists
 * and attaches each entry by category and name. The state shared between these steps is on disk:
 * the pending files and the mark.
 */
#include "AlbumStore.h"

#include "TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSeparator = QStringLiteral("|@|");

QString commitMark(const QString &appFolder)
{
    return appFolder + QStringLiteral("/Organizer.commit");
}

// The pending file sits in the same folder as its target, so the rename stays within one file
// system and can replace it in one step.
QString pending(const QString &file)
{
    return file + QStringLiteral(".new");
}

// Writes the bytes and makes them durable before returning.
bool writeSynced(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The order matters: flush hands Qt's buffer to the system, and only then can fsync push it to
    // the disk. A short write stops the chain.
    const bool ok = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

// A rename or a new file is durable only once its folder is synced as well. This is best effort: a
// folder that cannot be opened is passed over silently.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// rename(2) replaces the target in one step; QFile::rename refuses to.
bool replaceWith(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// Surrounding blanks are ignored, so " v " gives 1. An empty kind gives -1.
int albumCategoryOfKind(const QString &kind)
{
    for (int i = 0; i < int(AlbumCategories.size()); ++i)
        if (kind.trimmed().compare(QLatin1String(AlbumCategories[i].kind), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int albumCategoryOfText(const QString &text)
{
    for (int i = 0; i < int(AlbumCategories.size()); ++i)
        if (text.trimmed().compare(QLatin1String(AlbumCategories[i].text), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Both category and name must match, so a photo album and a music list may share a name. Unlike
// the kind, the name is compared without trimming.
int TAlbumStore::find(int category, const QString &name) const
{
    for (int i = 0; i < lists.size(); ++i)
        if (albumCategoryOfKind(lists[i].rec.Kind) == category &&
            lists[i].rec.Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TAlbumStore::entryCount() const
{
    int n = 0;
    for (const TAlbumList &list : lists)
        n += int(list.entries.size());
    return n;
}

namespace albumstore {

QString listsFile(const QString &appFolder)
{
    return appFolder + QStringLiteral("/Organizer.Ini");
}

QString entriesFile(const QString &appFolder)
{
    return appFolder + QStringLiteral("/OrganizerD.Ini");
}

// The result has exactly `count` fields, so callers may index it unchecked. With a count of 4,
// "a|@|b" gives "a", "b" and two empty fields; with a count of 2, "a|@|b|@|c" gives "a" and "b".
QStringList splitFields(const QString &line, int count)
{
    QStringList fields;
    fields.reserve(count);
    qsizetype from = 0;
    while (fields.size() < count) {
        const qsizetype at = line.indexOf(kSeparator, from);
        if (at < 0) {
            fields << line.mid(from);
            break;
        }
        fields << line.mid(from, at - from);
        from = at + kSeparator.size();
    }
    while (fields.size() < count)
        fields << QString();
    return fields;
}

void recoverPair(const QString &appFolder)
{
    const QString files[] = {listsFile(appFolder), entriesFile(appFolder)};
    // The existence of the mark is the whole message; its content is not read. A pending file may
    // already be gone if the cut came between the two renames, hence the check for each file.
    if (QFileInfo::exists(commitMark(appFolder))) {
        // Both new files were complete when the mark was made: finish.
        for (const QString &file : files)
            if (QFileInfo::exists(pending(file)))
                replaceWith(pending(file), file);
        // The renames are synced before the mark goes. Otherwise a crash could lose a rename along
        // with the mark that calls for repeating it.
        syncFolder(appFolder);
        QFile::remove(commitMark(appFolder));
    } else {
        for (const QString &file : files)
            QFile::remove(pending(file));
    }
}

TAlbumStore read(const QString &appFolder, int *skipped)
{
    recoverPair(appFolder);
    TAlbumStore store;
    int passedOver = 0;
    QStringList lines;
    // Lists are read in file order and put in category order, as the tree shows them.
    std::array<QList<TAlbumList>, AlbumCategories.size()> byCategory;
    if (readTextLines(listsFile(appFolder), lines)) {
        for (const QString &line : lines) {
            const QStringList f = splitFields(line, 4);
            const int category = albumCategoryOfKind(f[3]);
            // A blank line ends up here too, since its kind field is empty.
            if (category < 0) {
                ++passedOver;
                continue;
            }
            byCategory[category].append({TORRec{f[0], f[1], f[2], f[3]}, {}});
        }
    }
    for (auto &lists : byCategory)
        store.lists.append(lists);
    // Without any list no entry could find a place, so the entries file is not read and its lines
    // are not counted as skipped.
    if (!store.lists.isEmpty() && readTextLines(entriesFile(appFolder), lines)) {
        // Entries come grouped by list: the list of the line before is tried first.
        int at = -1;
        for (const QString &line : lines) {
            const QStringList f = splitFields(line, 5);
            const int category = albumCategoryOfKind(f[4]);
            const bool sameList = at >= 0 && albumCategoryOfKind(store.lists[at].rec.Kind) == category &&
                                  store.lists[at].rec.Name.compare(f[0], Qt::CaseInsensitive) == 0;
            // An unknown kind has category -1, which no loaded list has, so both the shortcut and
            // find() miss and the line is counted below.
            if (!sameList)
                at = store.find(category, f[0]);
            if (at < 0) {
                ++passedOver;
                continue;
            }
            store.lists[at].entries.append(TORRec{f[1], f[2], f[3], f[4]});
        }
    }
    if (skipped)
        *skipped = passedOver;
    return store;
}

// Each entry line carries its list's name but its own kind. Reading looks the list up by both, so
// an entry's kind must be of its list's category. A list of unknown kind matches no pass of the
// loop and is left out with its entries.
bool write(const QString &appFolder, const TAlbumStore &store, QString *error)
{
    QByteArray listBytes, entryBytes;
    const auto line = [](QByteArray &to, const QStringList &fields) {
        to += fields.join(kSeparator).toUtf8() + "\r\n";
    };
    for (int category = 0; category < int(AlbumCategories.size()); ++category) {
        for (const TAlbumList &list : store.lists) {
            if (albumCategoryOfKind(list.rec.Kind) != category)
                continue;
            const TORRec &r = list.rec;
            line(listBytes, {r.Name, r.Path, r.Description, r.Kind});
            for (const TORRec &e : list.entries)
                line(entryBytes, {r.Name, e.Name, e.Path, e.Description, e.Kind});
        }
    }
    return replacePair(appFolder, listBytes, entryBytes, error);
}

bool replacePair(const QString &appFolder, const QByteArray &listsBytes, const QByteArray &entriesBytes,
                 QString *error)
{
    const QString lists = listsFile(appFolder), entries = entriesFile(appFolder);
    // Settles an earlier write first. A leftover mark would make the pending files written next
    // count as complete while they are still partial.
    recoverPair(appFolder);
    if (!writeSynced(pending(lists), listsBytes, error) ||
        !writeSynced(pending(entries), entriesBytes, error)) {
        QFile::remove(pending(lists));
        QFile::remove(pending(entries));
        return false;
    }
    // Made only after both pending files are synced, because recovery takes the mark as proof that
    // they are whole.
    if (!writeSynced(commitMark(appFolder), QByteArray(), error)) {
        QFile::remove(commitMark(appFolder));
        QFile::remove(pending(lists));
        QFile::remove(pending(entries));
        return false;
    }
    syncFolder(appFolder);
    // From here on the new pair wins: a crash is finished by the next read.
    const bool ok = replaceWith(pending(lists), lists) && replaceWith(pending(entries), entries);
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    // If a rename fails the mark stays, so the next recoverPair tries again with whatever is still
    // pending.
    if (ok) {
        syncFolder(appFolder);
        QFile::remove(commitMark(appFolder));
    }
    return ok;
}

// "Trip.Poz" keeps its first four characters and becomes "TripD.Pog".
QString backupCompanion(const QString &chosen)
{
    return chosen.left(chosen.size() - 4) + QStringLiteral("D.Pog");
}

QString checkName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Please Enter a Name.");
    // Fields are written without escaping, so a separator inside a name would shift the fields
    // after it on reload.
    if (name.contains(kSeparator) || name.contains(QStringLiteral(" - ")))
        return QStringLiteral("A Name cannot hold \"|@|\" or \" - \".");
    return {};
}

} // namespace albumstore
