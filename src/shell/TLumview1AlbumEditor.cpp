// The main window's side of the album editor and of the store's backup: opening
// the one editor, what it takes from the side pane, where its requests go,
// and the backup and restore dialog.
#include "ChildWindows.h"
#include "SidePane.h"
#include "TLumview1.h"
#include "albums/TBkUpRest1.h"
#include "albums/TMDIChild6.h"
#include "core/AlbumStore.h"
#include "core/Globals.h"
#include "media/TMDIChild3.h"
#include "organize/OrganizerListModel.h"
#include "ui/FolderList.h"

#include <QAction>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The rows of the folder list's shown folder, in list order.
QList<QModelIndex> folderRows(TFolderList *list)
{
    // Rows are taken below the view's root index, so only what the list shows now is counted. The
    // indexes belong to the shown model, the one the view's selection model also works with, so
    // they can be passed to isSelected and select unchanged.
    QAbstractItemView *view = list->currentView();
    const QModelIndex root = view->rootIndex();
    QList<QModelIndex> rows;
    for (int r = 0; r < list->shownModel()->rowCount(root); ++r)
        rows << list->shownModel()->index(r, 0, root);
    return rows;
}

// Takes an index of the shown model and gives an empty string for a folder; callers skip empty
// results, so sub-folders do not get into an album.
QString fileAt(TFolderList *list, const QModelIndex &shown)
{
    // The shown model sits on top of the file model, which understands only its own indexes, hence
    // the mapping before isDir and filePath.
    const QModelIndex source = list->shownModel()->mapToSource(shown);
    return list->fileModel()->isDir(source) ? QString() : list->fileModel()->filePath(source);
}

// The path of an entry of the Play Lists page: the page is built from the
// store in its order, so the entry's place names it there.
QString playListEntryPath(QTreeWidgetItem *entry, const TAlbumStore &store)
{
    QTreeWidgetItem *list = entry->parent();
    QTreeWidgetItem *category = list ? list->parent() : nullptr;
    // Only an entry passes: it has a list above it and a category above that, and the category has
    // no parent. Categories and lists give an empty path.
    if (!category || category->parent())
        return {};
    const int c = category->treeWidget()->indexOfTopLevelItem(category);
    // k counts down the lists of this category still to be passed. For the third list of a
    // category k starts at 2: lists of other kinds are skipped without touching k, the first two
    // of this kind bring it to 0, and the third is the one used.
    int k = category->indexOfChild(list);
    for (const TAlbumList &l : store.lists) {
        if (albumCategoryOfKind(l.rec.Kind) != c || k-- > 0)
            continue;
        const int j = list->indexOfChild(entry);
        // The store may have been read after the page was built, so the entry's place is checked
        // against the list's present length.
        return j < l.entries.size() ? l.entries[j].Path : QString();
    }
    return {};
}

} // namespace

void TLumview1::SetupAlbumEditor()
{
    bind({"CreateAlbumsItem1", "TOrganizeBtn"}, [this] { OpenAlbumEditor(); });
    connect(PageControl1->TbNewListBtn, &QPushButton::clicked, this, [this] { OpenAlbumEditor(); });
    PageControl1->TbNewListBtn->setEnabled(true);
    bind({"SaveAlbumsItem1"}, [this] { ShowBackupRestore(false); });
    bind({"RestoreAlbumsItem1"}, [this] { ShowBackupRestore(true); });
}

TMDIChild6 *TLumview1::OpenAlbumEditor()
{
    // AlbumEditor is a QPointer and turns null when the editor is destroyed, so the next call
    // makes a new one.
    if (AlbumEditor) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(AlbumEditor->parentWidget()))
            MDIClient->setActiveSubWindow(frame);
    } else {
        // The hooks let the editor ask for the side pane's state at the moment it needs it; they
        // run the methods below on each call and hold no copy.
        TAlbumEditorHooks hooks;
        hooks.sideSelection = [this] { return AlbumSideSelection(); };
        hooks.folderFiles = [this] { return AlbumFolderFiles(); };
        hooks.advanceFileList = [this] { AdvanceFileList(); };
        auto *editor = new TMDIChild6(Globals().AppFolder, hooks);
        AlbumEditor = editor;
        connect(editor, &TMDIChild6::openFileRequested, this, &TLumview1::OpenFileWindow);
        connect(editor, &TMDIChild6::playListRequested, this, &TLumview1::PlayAlbumList);
        connect(editor, &TMDIChild6::thumbnailsRequested, this, &TLumview1::ShowAlbumThumbnails);
        // The page is rebuilt after each save because playListEntryPath finds an entry by its
        // position, which holds only while page and store have the same order.
        connect(editor, &TMDIChild6::storeSaved, this, [this] { LoadPlayLists(); });
        connect(editor, &TMDIChild6::backupRequested, this, [this] { ShowBackupRestore(false); });
        connect(editor, &TMDIChild6::printRequested, this, [this] {
            // Printing goes through the menu's action, so a missing or disabled command does
            // nothing here too.
            if (QAction *print = Commands.actions.value(QStringLiteral("PrintAlbumsItem1"));
                print && print->isEnabled())
                print->trigger();
        });
        // The function holds a plain pointer to the editor. It is emptied when the editor is
        // destroyed; otherwise automatic mode would call into a deleted object.
        AddOrganizerFile = [editor](const QString &path) { editor->AddOrganizerFile(path); };
        connect(editor, &QObject::destroyed, this, [this] { AddOrganizerFile = nullptr; });
        Children->add(editor, QString::fromLatin1(TMDIChild6::Caption), 6);
    }
    // The folder page comes forward whether the editor is new or was open already, ready for
    // picking files.
    PageControl1->setCurrentWidget(PageControl1->TabSheet1);
    return AlbumEditor;
}

void TLumview1::ShowBackupRestore(bool restore)
{
    // A backup takes the lists as the editor shows them.
    if (AlbumEditor && AlbumEditor->Modified)
        AlbumEditor->SaveOrganizer();
    // The dialog is created after the save above, so a backup made in it finds the editor's latest
    // changes on disk.
    TBkUpRest1 dialog(Globals().AppFolder, this);
    dialog.setRestore(restore);
    // Connected before exec, which returns only once the dialog is closed; the page and the editor
    // are therefore refreshed while the dialog is still open.
    connect(&dialog, &TBkUpRest1::restored, this, [this] {
        LoadPlayLists();
        // The editor shows the restored lists; its older tree would
        // otherwise be written over them at its next save.
        if (AlbumEditor)
            AlbumEditor->ReloadStore();
    });
    dialog.exec();
}

TAlbumSideSelection TLumview1::AlbumSideSelection() const
{
    using Page = TAlbumSideSelection::Page;
    TSidePane *pane = PageControl1;
    TAlbumSideSelection selection;
    QWidget *page = pane->currentWidget();
    if (page == pane->TabSheet1) {
        TFolderList *list = pane->PTxShList1;
        // The rows are walked in list order and tested one by one, so the paths come out in the
        // order shown and not in the order they were clicked.
        const QItemSelectionModel *chosen = list->currentView()->selectionModel();
        for (const QModelIndex &row : folderRows(list))
            if (chosen->isSelected(row))
                if (const QString file = fileAt(list, row); !file.isEmpty())
                    selection.paths << file;
    } else if (page == pane->TabSheet2) {
        selection.page = Page::Organize;
        QModelIndexList rows = pane->TreeView1->selectionModel()->selectedRows();
        // selectedRows promises no order; sorting the indexes puts them in row order before their
        // paths are looked up.
        std::sort(rows.begin(), rows.end());
        for (const QModelIndex &row : rows)
            selection.paths << OrganizerList->pathAt(row.row());
    } else if (page == pane->TabSheet3) {
        selection.page = Page::PlayLists;
        // Read once for the whole selection. Selected categories and lists give an empty path and
        // are left out.
        const TAlbumStore store = albumstore::read(Globals().AppFolder);
        for (QTreeWidgetItem *node : pane->TreeView2->selectedItems())
            if (const QString path = playListEntryPath(node, store); !path.isEmpty())
                selection.paths << path;
    } else if (page == pane->TabSheet4) {
        // Only nodes with a parent count as entries. The cut is at the last separator: "/p/a -
        // b.jpg - 10:15" gives "/p/a - b.jpg". A text without a separator is skipped.
        selection.page = Page::History;
        // A history entry reads "path - time"; a path may hold " - " itself.
        for (const QTreeWidgetItem *node : pane->TreeView3->selectedItems())
            if (const qsizetype gap = node->text(0).lastIndexOf(QStringLiteral(" - "));
                node->parent() && gap > 0)
                selection.paths << node->text(0).left(gap);
    }
    return selection;
}

QStringList TLumview1::AlbumFolderFiles() const
{
    TFolderList *list = PageControl1->PTxShList1;
    const QModelIndex treeFolder = PageControl1->PTxShTree1->currentIndex();
    // When the tree stands on another folder than the list shows, the result is empty, so files of
    // the wrong folder are not added. With no current folder in the tree, the list is taken as it
    // is.
    if (treeFolder.isValid() && m_treeModel->filePath(treeFolder) != list->folder())
        return {};
    QStringList files;
    for (const QModelIndex &row : folderRows(list))
        if (const QString file = fileAt(list, row); !file.isEmpty())
            files << file;
    return files;
}

void TLumview1::AdvanceFileList()
{
    TFolderList *list = PageControl1->PTxShList1;
    QItemSelectionModel *chosen = list->currentView()->selectionModel();
    const QList<QModelIndex> rows = folderRows(list);
    // SelectedIndex is a row number in the shown folder, -1 for none. It can lie past the end once
    // the folder has fewer rows, and then nothing moves.
    if (SelectedIndex < 0 || SelectedIndex >= rows.size())
        return;
    // The highlight is removed first, so on the last row it simply goes out. With 5 rows, row 3
    // moves on to row 4; at row 4 only the highlight is dropped and SelectedIndex stays 4.
    chosen->select(rows[SelectedIndex], QItemSelectionModel::Deselect);
    if (SelectedIndex + 1 < rows.size()) {
        // Counted up before the current row changes, because the selection model signals the
        // change at once and its receivers should find the new number.
        ++SelectedIndex;
        chosen->setCurrentIndex(rows[SelectedIndex], QItemSelectionModel::ClearAndSelect);
    }
}

void TLumview1::ConnectPlayerToAlbums(TMDIChild3 *player)
{
    player->setAddToPlayListEnabled(true);
    connect(player, &TMDIChild3::addToPlayListRequested, this, [this](const QString &file) {
        // A video goes to a video play list, music and sound to a music one:
        // the editor's current list of that kind, else its first.
        Catalog.ClassifyExtension(TFileCatalog::UpperExtension(file));
        // IsVideo is the result of the classification just above; the catalogue keeps one result
        // at a time, so it is read before anything else can classify another file.
        const QString kind = Catalog.IsVideo ? QStringLiteral("V") : QStringLiteral("M");
        // OpenAlbumEditor makes the editor if there is none, so a file can be added from a player
        // without opening the editor first.
        OpenAlbumEditor()->AddToPlayList(file, kind);
    });
}
