/*
 * Reads file paths out of the list as it is shown, and sorts paths into pictures and multimedia
 * files by extension.
 */
#include "ShowSources.h"

#include "core/FileCatalog.h"
#include "ui/FolderList.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

namespace lumora::slideshow {

QStringList listedFiles(const TFolderList &list, bool selectedOnly)
{
    QAbstractItemView *view = list.currentView();
    const QSortFilterProxyModel *shown = list.shownModel();
    const QFileSystemModel *files = list.fileModel();
    const QModelIndex root = view->rootIndex();
    QStringList paths;
    // Rows are counted under the view's root, so only the shown folder's direct children are
    // taken, in the proxy's order.
    for (int row = 0; row < shown->rowCount(root); ++row) {
        const QModelIndex item = shown->index(row, 0, root);
        if (selectedOnly && !view->selectionModel()->isSelected(item))
            continue;
        // The view works in proxy indexes, while the file model understands only its own.
        const QModelIndex source = shown->mapToSource(item);
        if (!files->isDir(source))
            paths << files->filePath(source);
    }
    return paths;
}

void collectFolderShow(const QStringList &paths, TFileCatalog &catalog, QStringList &pictures,
                       QStringList &audio)
{
    for (const QString &path : paths) {
        // The answer is left in the catalog's flags, so they must be read before the next call.
        catalog.ClassifyExtension(TFileCatalog::UpperExtension(path));
        if (catalog.IsPicture)
            pictures << path;
        else if (catalog.IsMedia)
            audio << path;
    }
}

} // namespace lumora::slideshow
