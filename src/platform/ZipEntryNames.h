#pragma once
// Gives entries of a finished archive new names of the same length, in place.
//
// Why: libzip refuses two entries of the same name, but an archive of bare
// file names must hold one entry per file even when two files in different
// folders share a name. The writer stores the later ones under unique
// stand-in names of the same byte length and swaps the real names in here, in
// the central directory and in each entry's local header. Nothing moves, so
// no offset or checksum changes (the CRC covers the data, not the name).

#include <QByteArray>
#include <QString>
#include <map>

struct ZipEntryRename
{
    QByteArray name;   // same length as the stand-in it replaces
    bool utf8 = false; // sets the "name is UTF-8" flag, as libzip does for such names
};

// Returns false with a reason when the archive cannot be read as written or
// a stand-in name is not found in it.
bool RenameZipEntriesInPlace(const QString &archivePath, const std::map<QByteArray, ZipEntryRename> &renames,
                             QString *error);
