#pragma once
// Where a show's files come from: the main window's file list, and a
// folder's pictures and multimedia files run as a show.

#include <QStringList>

class TFileCatalog;
class TFolderList;

namespace lumora::slideshow {

// The files of the list in list order: every one, or the selected ones.
QStringList listedFiles(const TFolderList &list, bool selectedOnly);

// Sorts paths, in order, into the pictures and the multimedia files of a
// show; other files are left out.
void collectFolderShow(const QStringList &paths, TFileCatalog &catalog, QStringList &pictures,
                       QStringList &audio);

} // namespace lumora::slideshow
