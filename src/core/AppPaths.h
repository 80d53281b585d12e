#pragma once
// Where the program keeps its data and finds the files it ships.
//
// The application folder is LUMORA_HOME when that is set (tests always set
// it); an installed copy (bin/ beside share/lumora) keeps its data in the
// user's data folder; otherwise it is the folder of the executable.

#include <QString>
#include <QStringList>

namespace AppPaths {

QString resolveAppFolder();

// Folders searched, in order, for the files the program ships.
QStringList shippedRoots(const QString &appFolder);

// Finds a shipped file ("Help/Welcome.htm", "Bmps/search16_h.bmp") without
// regard to case, since its name is spelt several ways. Empty when missing.
QString findShipped(const QString &appFolder, const QString &relative);

// Case-insensitive lookup of relative below root. Empty when missing.
QString findCaseInsensitive(const QString &root, const QString &relative);

// The eight sub-folders created under the application folder, in order.
const QStringList &subFolders();

} // namespace AppPaths
