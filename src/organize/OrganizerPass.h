#pragma once
// The whole-drive organizer list: which masks a kind walks with and which
// icon a listed file gets. Plain rules, no widgets.

#include <QString>
#include <QStringList>

class TFileCatalog;

// The kind's wildcard list split into masks; "All Files" also walks "*.*".
// An empty list (all multimedia) gives no masks: every file matches.
QStringList OrganizerMasks(const TFileCatalog &catalog, int kind);

// The list icon of a path by its kind: picture 1, sounds 7, music 3, video 2,
// text 4, database 6; 0 when none is set (CDA, DIVX, VOB, MP4, FLV, unknown
// extensions, no extension).
int OrganizerIcon(TFileCatalog &catalog, const QString &path);

// The organizer list file in the application folder.
QString OrganizerListPath();
