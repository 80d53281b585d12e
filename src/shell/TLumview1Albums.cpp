// The main window's "Play Lists" page: the album store shown read-only as a
// tree of categories, lists and entries; playing a list, browsing an album as
// thumbnails, the quick show before a music list, and album printing.
#include "ChildWindows.h"
#include "SidePane.h"
#include "TLumview1.h"
#include "albums/TORPrint1.h"
#include "albums/TQuikShow1.h"
#include "core/AlbumStore.h"
#include "core/Globals.h"
#include "picture/TMDIChild5.h"
#include "ui/KindIcons.h"
#include "ui/MessageBoxes.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// What a node of levels 1 and 2 owns: its record.
enum Role
{
    // Starting at Qt::UserRole keeps these clear of the roles Qt uses for text, icon and font.
    // Category nodes carry none of them, so their text is read instead.
    NameRole = Qt::UserRole,
    PathRole,
    DescriptionRole,
    KindRole
};

// The stock images come first; list icons are appended after them, so an
// icon in slot n gets image n + 8.
constexpr int StockImages = 9;

// Counts the parents: 0 is a category, 1 a list, 2 an entry. The walks over PlayListNodes rely on
// these numbers to see where a list ends.
int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

// A label up to its first " - " (a list's or an entry's name); the whole
// label when it has none.
QString nameOfLabel(const QString &label)
{
    const qsizetype cut = label.indexOf(QLatin1String(" - "));
    return cut > 0 ? label.left(cut) : label;
}

QString categoryText(const QString &kind)
{
    // A kind that belongs to no category gives a negative number, which must not be used as an
    // index; the text is then empty.
    const int category = albumCategoryOfKind(kind);
    return category < 0 ? QString() : QString::fromLatin1(AlbumCategories[size_t(category)].text);
}

QString pathOf(const QTreeWidgetItem *item)
{
    return item->data(0, PathRole).toString().trimmed();
}

} // namespace

void TLumview1::SetupPlayLists()
{
    TSidePane *pane = PageControl1;
    // The stock images take positions 0 to 8, which the stockImage numbers of AlbumCategories
    // refer to, so they must be in place before any list icon is added.
    for (int i = 0; i < StockImages; ++i)
        m_playListImages << kindIcon(i);
    // The table passes each icon to this function, which appends it and returns its position in
    // m_playListImages. That is the number LoadPlayLists looks icons up by.
    m_playListIcons = std::make_unique<TAlbumIconTable>([this](const QIcon &icon) {
        m_playListImages << icon;
        return int(m_playListImages.size()) - 1;
    });
    pane->Label10->setWordWrap(true);
    // The label stays hidden until the first click in the tree; TreeView2Click shows it.
    pane->Label10->hide();
    for (QPushButton *b : {pane->TbBrowse, pane->TORSdeShwBtn, pane->TRefreshBtn})
        b->setEnabled(true);
    connect(pane->TreeView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { TreeView2Click(item); });
    connect(pane->TreeView2, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { TreeView2DblClick(item); });
    connect(pane->TORSdeShwBtn, &QPushButton::clicked, this, &TLumview1::PlaySelectedList);
    connect(pane->TRefreshBtn, &QPushButton::clicked, this, &TLumview1::LoadPlayLists);
    connect(pane->TbBrowse, &QPushButton::clicked, this, &TLumview1::TbBrowseClick);
    bind({"PrintAlbumsItem1"}, [this] { PrintAlbumsClick(); });
}

bool TLumview1::LoadPlayLists()
{
    QTreeWidget *tree = PageControl1->TreeView2;
    const QString folder = Globals().AppFolder;
    // The result tells only whether both files exist. The page is built either way, with just the
    // categories when the store has no lists.
    const bool bothFiles = QFileInfo::exists(albumstore::listsFile(folder)) &&
                           QFileInfo::exists(albumstore::entriesFile(folder));
    // This deletes the nodes, so node pointers kept from before a reload are no longer valid.
    tree->clear();
    // The list icons of the previous load are cut off and the icon table is emptied with them. If
    // only one were reset, the table's numbers would point at wrong or missing images.
    m_playListImages = m_playListImages.mid(0, StockImages);
    m_playListIcons->clear();
    std::array<QTreeWidgetItem *, AlbumCategories.size()> categories{};
    for (size_t c = 0; c < AlbumCategories.size(); ++c) {
        // Categories are added in the order of AlbumCategories, even when empty, so a category's
        // place in the tree equals its index there. PhotoAlbumNames and the album editor's side
        // depend on that.
        categories[c] = new QTreeWidgetItem(tree, {QString::fromLatin1(AlbumCategories[c].text)});
        categories[c]->setIcon(0, m_playListImages.at(AlbumCategories[c].stockImage));
    }
    const auto fill = [](QTreeWidgetItem *item, const TORRec &rec) {
        // The label gets its separator even when the description is empty ("Trip - "), so
        // nameOfLabel can cut the name from any list or entry.
        item->setText(0, rec.Name + QStringLiteral(" - ") + rec.Description);
        item->setData(0, NameRole, rec.Name);
        item->setData(0, PathRole, rec.Path);
        item->setData(0, DescriptionRole, rec.Description);
        item->setData(0, KindRole, rec.Kind);
    };

    const TAlbumStore store = albumstore::read(folder);
    // Cleared so that the first list of the store becomes the selection; a list selected before
    // the reload is not kept.
    SelectedList.clear();
    SelectedCategory.clear();
    for (const TAlbumList &list : store.lists) {
        const int c = albumCategoryOfKind(list.rec.Kind);
        // -1 stands for no icon of its own. It remains when the list names no icon file and is
        // also what a failed load is tested for; the category's stock image is used then.
        int image = -1;
        if (!list.rec.Path.trimmed().isEmpty())
            image = m_playListIcons->SetOrganizerIcon(list.rec.Path.trimmed());
        if (image < 0)
            image = AlbumCategories[size_t(c)].stockImage;
        auto *node = new QTreeWidgetItem(categories[size_t(c)]);
        fill(node, list.rec);
        node->setIcon(0, m_playListImages.value(image));
        if (SelectedList.isEmpty()) {
            SelectedList = list.rec.Name;
            SelectedCategory = categories[size_t(c)]->text(0);
        }
        for (const TORRec &entry : list.entries) {
            auto *leaf = new QTreeWidgetItem(node);
            fill(leaf, entry);
            leaf->setIcon(0, m_playListImages.at(AlbumCategories[size_t(c)].stockImage));
            // A file moved or deleted since it was added stays in its list,
            // marked, so the user sees what the list lost.
            if (!QFileInfo::exists(entry.Path.trimmed())) {
                // The marking changes only the look: the leaf keeps its path and is still returned
                // with the list's other files.
                QFont font = leaf->font(0);
                font.setItalic(true);
                leaf->setFont(0, font);
                leaf->setForeground(0, tree->palette().brush(QPalette::Disabled, QPalette::Text));
                leaf->setToolTip(0, QStringLiteral("File not found - ") + entry.Path);
            }
        }
    }
    // With no lists the label keeps its old text.
    if (!store.lists.isEmpty())
        PageControl1->Label10->setText(SelectedList);
    // The lists show at once; their entries open on demand.
    tree->expandToDepth(0);
    return bothFiles;
}

// The iterator goes depth first and includes collapsed nodes: a category, its first list, that
// list's entries, then the next list. A list's entries are therefore the nodes right after it, up
// to the first node that is not at level 2.
QList<QTreeWidgetItem *> TLumview1::PlayListNodes() const
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(PageControl1->TreeView2); *it; ++it)
        nodes << *it;
    return nodes;
}

int TLumview1::FindOrganizeIndex(const QString &name, const QString &parent) const
{
    const QList<QTreeWidgetItem *> nodes = PlayListNodes();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QTreeWidgetItem *node = nodes.at(i);
        if (!node->parent()) {
            // A category matches by its text alone; the parent argument plays no part at this
            // level.
            if (node->text(0).compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
            continue;
        }
        if (node->data(0, NameRole).toString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A category's label is its plain text, but a list's label also holds the description. For
        // an entry under "Trip - Summer" the label is cut to "Trip" before it is compared with the
        // parent asked for.
        QString above = node->parent()->text(0).trimmed();
        if (levelOf(node) == 2)
            above = nameOfLabel(above);
        if (above.compare(parent, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QStringList TLumview1::PhotoAlbumNames() const
{
    QStringList names;
    QTreeWidget *tree = PageControl1->TreeView2;
    // The photo albums are the first category. Before the page is first filled there is no
    // top-level item, and the result is empty.
    if (QTreeWidgetItem *albums = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr)
        for (int i = 0; i < albums->childCount(); ++i)
            names << nameOfLabel(albums->child(i)->text(0));
    return names;
}

QStringList TLumview1::QuickShowPictures(const QString &album) const
{
    const QList<QTreeWidgetItem *> nodes = PlayListNodes();
    qsizetype at = 0;
    // Stops at the first node whose name matches, ignoring case, whatever its level.
    while (at < nodes.size() && nameOfLabel(nodes.at(at)->text(0)).compare(album, Qt::CaseInsensitive) != 0)
        ++at;
    QStringList pictures;
    // The step past the match comes first. With the album at position 1, its entries at 2 and 3
    // and the next list at 4, positions 2 and 3 are taken. Without a match the index is already
    // past the end, so the result is empty.
    for (++at; at < nodes.size() && levelOf(nodes.at(at)) == 2; ++at)
        pictures << pathOf(nodes.at(at));
    return pictures;
}

void TLumview1::TreeView2Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    QLabel *label = PageControl1->Label10;
    label->show();
    label->setText(item->text(0));
    // A click on a category changes only the label; the selected list and category stay as they
    // were.
    const int level = levelOf(item);
    if (level == 1) {
        // Taken from the record and not from the label, so the name is the stored one. Together
        // with the category it is what TbBrowseClick searches for.
        SelectedList = item->data(0, NameRole).toString();
        SelectedCategory = categoryText(item->data(0, KindRole).toString());
    } else if (level == 2) {
        // A click on an entry selects the list it belongs to, so browsing works from an entry as
        // well as from its list.
        if (const QString list = item->parent()->text(0); list.indexOf(QLatin1String(" - ")) > 0)
            SelectedList = nameOfLabel(list);
        if (const QString category = item->parent()->parent()->text(0);
            category.indexOf(QLatin1String(" - ")) > 0)
            SelectedCategory = nameOfLabel(category);
        else
            SelectedCategory = category;
        const QString path = item->data(0, PathRole).toString();
        Globals().PrintFile = path;
        AutoAddSelected(path, AutoAddFrom::OrganizerList);
    }
}

void TLumview1::TreeView2DblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int level = levelOf(item);
    if (level == 1) {
        // The first click of the double-click has already run TreeView2Click, so SelectedList
        // names this list by now.
        PlaySelectedList();
    } else if (level == 2) {
        Globals().CurrentFile = item->data(0, PathRole).toString();
        OpenFileWindow(Globals().CurrentFile);
    }
}

void TLumview1::PlaySelectedList()
{
    TGlobals &g = Globals();
    QTreeWidgetItem *list = PageControl1->TreeView2->currentItem();
    // Only a list can be played, not a category or an entry, and not while another list is
    // running.
    if (g.PlayListRunning || !list || levelOf(list) != 1)
        return;
    // Categories 1 and 2 are the playable ones, 2 being music; photo albums, category 0, end here
    // without a question.
    const int category = albumCategoryOfText(list->parent()->text(0));
    if (category != 1 && category != 2)
        return;
    PlayListName = SelectedList;
    if (!Msg::askYesNo(this, QStringLiteral("Do you want Play the entire List - ") + PlayListName +
                                 QStringLiteral(" ?")))
        return;
    QStringList paths;
    for (int i = 0; i < list->childCount(); ++i)
        paths << pathOf(list->child(i));
    PlayAlbumList(category == 2, paths);
}

void TLumview1::PlayAlbumList(bool music, const QStringList &paths)
{
    TGlobals &g = Globals();
    // This is tested again because the album editor calls this method directly, without going
    // through PlaySelectedList.
    if (g.PlayListRunning || paths.isEmpty())
        return;
    ListBox5->clear();
    ListBox5->addItems(paths);
    // Set before the dialog below: exec runs its own event loop, and a second play request
    // arriving meanwhile must be turned away by the test above.
    g.PlayListRunning = true;
    if (music) {
        // Pictures of an album to watch while the music plays.
        TQuikShow1 dialog(this);
        // The names come from the tree, so the dialog offers the albums as the page was last
        // loaded.
        dialog.setAlbums(PhotoAlbumNames());
        dialog.exec();
    }
    // The first file opens only after the quick show dialog is closed; the whole queue, this file
    // included, is in ListBox5 by then.
    g.CurrentFile = paths.first();
    OpenFileWindow(paths.first());
}

void TLumview1::TbBrowseClick()
{
    TGlobals &g = Globals();
    const QList<QTreeWidgetItem *> nodes = PlayListNodes();
    // The categories are there even in an empty store, so no more nodes than categories means
    // there is nothing to browse.
    if (nodes.size() <= int(AlbumCategories.size()))
        return;
    const int at = FindOrganizeIndex(SelectedList, SelectedCategory);
    if (SelectedCategory.compare(QLatin1String(AlbumCategories[0].text), Qt::CaseInsensitive) != 0) {
        // A play list: its first file opens.
        if (at >= 0 && at + 1 < nodes.size() && levelOf(nodes.at(at + 1)) == 2) {
            g.CurrentFile = pathOf(nodes.at(at + 1));
            OpenFileWindow(g.CurrentFile);
        }
        return;
    }
    // An album that is empty or not found leaves this list empty, and the thumbnail window still
    // opens, without pictures.
    QStringList paths;
    if (at >= 0)
        for (qsizetype i = at + 1; i < nodes.size() && levelOf(nodes.at(i)) == 2; ++i)
            paths << pathOf(nodes.at(i));
    ShowAlbumThumbnails(QStringLiteral("Photo Album - ") + PageControl1->Label10->text(), paths);
}

void TLumview1::ShowAlbumThumbnails(const QString &caption, const QStringList &paths)
{
    TGlobals &g = Globals();
    g.ThumbsOutdated = false;
    g.ThumbMode.clear();
    QStringList pictures;
    for (const QString &path : paths) {
        const QString ext = TFileCatalog::UpperExtension(path);
        if (ext.trimmed().isEmpty())
            break; // a path without extension ends the album
        // Sets the catalogue's flags for this extension, so IsPicture in the next line is about
        // this path. Files of other types are skipped and the walk goes on.
        Catalog.ClassifyExtension(ext);
        // UpperExtension gives upper case with the dot, so ".ani" is caught as well. These two
        // types are left out even if the catalogue counts them as pictures.
        if (Catalog.IsPicture && ext != QLatin1String(".ANI") && ext != QLatin1String(".FLC"))
            pictures << path;
    }
    auto *thumbs = new TMDIChild5;
    // Connected before any thumbnail is asked for, so the window's requests and status notes reach
    // the main window from the start.
    ConnectThumbnailWindow(thumbs);
    Children->add(thumbs, caption, -1, true);
    Children->recordFile(caption);
    // Made on the grid's workers; files that do not load as pictures are left out.
    thumbs->AddThumbnails(pictures);
}

void TLumview1::PrintAlbumsClick()
{
    // The dialog gets the folder of the album store, not the nodes of the tree, and is modal: the
    // method returns when it is closed.
    TORPrint1 dialog(Globals().AppFolder, this);
    dialog.exec();
}
