#pragma once
// The album store: photo albums, video play lists and music play lists in two
// text files of the application folder. "Organizer.Ini" holds one line per
// list (name, icon path, description, kind letter) and "OrganizerD.Ini" one
// line per entry (its list's name, file name, full path, description, kind
// letter), fields joined by "|@|", in tree order: all photo albums, then the
// video play lists, then the music play lists, each list's entries in play
// order. Only the album editor writes the store; the Play Lists page, album
// printing, backup and the quick show read it.
//
// The two files are one record: they are written as a pair, so a crash
// leaves the old pair or the new pair, never one of each (see writeAlbumStore).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One list or one entry of a list.
struct TORRec
{
    QString Name;        // list name, or the entry's file name
    QString Path;        // icon path (" " when none), or the entry's full path
    QString Description; // free text
    QString Kind;        // "A", "V" or "M"
    bool operator==(const TORRec &) const = default;
};

struct TAlbumCategory
{
    const char *text;
    const char *kind;
    int stockImage; // image of the editor's and the page's image lists
};

// The three categories in their fixed order.
inline constexpr std::array<TAlbumCategory, 3> AlbumCategories{{
    {"Photo Albums", "A", 1},
    {"Video Play Lists", "V", 2},
    {"Music Play Lists", "M", 3},
}};

// The category of a kind letter (case ignored), or -1.
int albumCategoryOfKind(const QString &kind);
// The category whose text is `text` (case ignored), or -1.
int albumCategoryOfText(const QString &text);

struct TAlbumList
{
    TORRec rec;
    QList<TORRec> entries;
    bool operator==(const TAlbumList &) const = default;
};

struct TAlbumStore
{
    QList<TAlbumList> lists; // in tree order once read or written
    // The first list of `category` named `name` (case ignored), or -1.
    int find(int category, const QString &name) const;
    int entryCount() const;
};

namespace albumstore {

QString listsFile(const QString &appFolder);   // <appFolder>/Organizer.Ini
QString entriesFile(const QString &appFolder); // <appFolder>/OrganizerD.Ini

// Cuts a line at each "|@|": `count` fields, extra ones ignored, missing
// trailing ones empty.
QStringList splitFields(const QString &line, int count);

// Reads the pair after finishing or rolling back a write that was cut off.
// Missing files read as empty. Lines that have no place (a kind other than
// A, V or M; an entry whose list is not in Organizer.Ini) are passed over and
// counted in *skipped.
TAlbumStore read(const QString &appFolder, int *skipped = nullptr);

// Writes both files whole, lists grouped by category in category order
// (their order within a category kept), each list followed by nothing: the
// entries go to OrganizerD.Ini in the same list order. Both new files are
// written and synced beside the old ones, a commit mark is made, then both
// are renamed over the old pair and the mark removed; read() finishes a pair
// whose mark exists and throws away new files without one. Returns false
// with a reason when the pair could not be written (the old pair stays).
bool write(const QString &appFolder, const TAlbumStore &store, QString *error = nullptr);

// Puts the two files' bytes in place as one pair by the same steps as
// write(): a restore's copies are byte for byte those of the backup.
bool replacePair(const QString &appFolder, const QByteArray &listsBytes, const QByteArray &entriesBytes,
                 QString *error = nullptr);

// A backup is the copy of Organizer.Ini under the chosen name (normally
// ".Poz") and the copy of OrganizerD.Ini under the chosen name with its last
// four characters replaced by "D.Pog".
QString backupCompanion(const QString &chosen);

// Finishes or rolls back a pair write that was cut off (read() calls it).
void recoverPair(const QString &appFolder);

// Text a name may not hold: it would not survive a save and a reload.
// Empty when `name` is fine, else the reason for the user.
QString checkName(const QString &name);

} // namespace albumstore
