// The album editor's commands on the tree: adding files, the panel's save,
// clicking, deleting, moving, playing a list and showing it as thumbnails.
#include "TMDIChild6.h"

#include "core/Globals.h"
#include "ui/MessageBoxes.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

namespace {

// Joins a node's name to the text shown after it. FindOrganizeIndex cuts a list's label at this
// gap to get its name back, so the text must stay the same as the constant in TMDIChild6Store.cpp.
const QString kLabelGap = QStringLiteral(" - ");
const QString kSeparator = QStringLiteral("|@|");

const char *const kSelectList = "Please Select Photo Album or Play List, then Click Add to List button";
const char *const kWrongKind = "Cannot Add Picture to a PlayList or Media File to a Photo Album.";

// The number indexes AlbumCategories directly, so it must be 0, 1 or 2; nothing is checked here.
QString categoryText(int category)
{
    return QString::fromLatin1(AlbumCategories[category].text);
}

QString kindOf(int category)
{
    return QString::fromLatin1(AlbumCategories[category].kind);
}

// Takes what follows the last slash of either kind: in C:\Pics\a.jpg that slash is at 7, so the
// name starts at 8. With no slash, lastIndexOf gives -1 and the whole text is the name.
QString fileNameOf(const QString &path)
{
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(at + 1);
}

} // namespace

// --- adding files ---------------------------------------------------------------

bool TMDIChild6::AddOrganizerFile(const QString &path)
{
    if (!m_loaded) // a file handed over before the window was first shown
        LoadOrganizer();
    const QString ext = TFileCatalog::UpperExtension(path).trimmed();
    if (ext.isEmpty())
        return false;
    // After an empty store was loaded no category is known yet, and the one chosen in the panel is
    // used.
    if (CurrentCategory.trimmed().isEmpty())
        CurrentCategory = categoryText(categoryOfPanel());
    // ORSaveBtnClick leaves the category's text in CurrentList after making a list, meaning that
    // no list is current. The panel's name is tried then, so files added right after creating
    // "Rome" go into it without a click. It must be taken before ORText1 is overwritten below;
    // CurrentList then keeps it for the files that follow.
    if (CurrentList.trimmed().isEmpty() || CurrentList.compare(CurrentCategory, Qt::CaseInsensitive) == 0)
        CurrentList = ORText1->text();
    // With no list current the file would land beside the lists, where no
    // save keeps it: the user is asked to choose a list instead.
    QTreeWidgetItem *list = currentListNode();
    if (!list) {
        Msg::info(this, QString::fromLatin1(kSelectList));
        return false;
    }
    // The file must suit the list it goes to (which is the category shown
    // in the panel once the list was clicked).
    const int category = albumCategoryOfKind(recordOf(list).Kind);
    // The verdict is left in the catalog's own flags, so this must run before they are read.
    // Category 0 takes pictures and the play lists take media; video and music are not told apart
    // here.
    m_catalog.ClassifyExtension(ext);
    const bool fits = category == 0 ? m_catalog.IsPicture : m_catalog.IsMedia;
    if (!fits) {
        Msg::info(this, QString::fromLatin1(kWrongKind));
        return false;
    }
    if (path.contains(kSeparator)) {
        Msg::info(this, QStringLiteral("A file whose path holds \"|@|\" cannot be kept in a list."));
        return false;
    }
    const QString name = fileNameOf(path);
    // The record is built from the panel's fields, so the panel shows the entry just added. For
    // /pics/a.jpg they hold "a.jpg", the full path and "a.jpg Description Entry".
    ORText1->setText(name);
    ORText2->setText(path);
    ORText3->setText(name + QStringLiteral(" Description Entry"));
    const TORRec rec{ORText1->text(), ORText2->text(), ORText3->text(), kindOf(category)};
    // The label shows the path after the name here, while the same entry loaded from the store
    // shows its description. Once added, the node belongs to the list.
    list->addChild(makeEntryNode(rec, list->icon(0), rec.Path));
    list->setExpanded(true);
    Modified = true;
    return true;
}

bool TMDIChild6::AddToPlayList(const QString &path, const QString &kind)
{
    if (!m_loaded)
        LoadOrganizer();
    const int category = albumCategoryOfKind(kind);
    // Turns away the photo albums, which are category 0, as well as a kind that matches no
    // category.
    if (category < 1)
        return false;
    QTreeWidgetItem *list = currentListNode();
    // The current list is kept when it is of the kind asked for; otherwise the first list of that
    // category takes the file.
    if (!list || albumCategoryOfKind(recordOf(list).Kind) != category)
        list = categoryNode(category)->childCount() > 0 ? categoryNode(category)->child(0) : nullptr;
    if (!list) {
        // No list to take it yet: the panel is ready for a new one.
        Frame2->show();
        // Mode 0 makes the panel's save create a list, and the category set next decides its kind.
        EditMode = 0;
        setPanelCategory(category);
        ORText1->clear();
        ORText2->clear();
        ORText3->clear();
        Msg::info(this, QStringLiteral("Please Create a ") + categoryText(category).chopped(1) +
                            QStringLiteral(", then Add the File again."));
        ORText1->setFocus();
        return false;
    }
    // The flag marks this change of selection as the editor's own. NodeClicked is then called
    // directly, because CurrentList and CurrentCategory must name this list before
    // AddOrganizerFile reads them.
    m_quiet = true;
    TreeView1->setCurrentItem(list);
    m_quiet = false;
    NodeClicked(list);
    return AddOrganizerFile(path);
}

// Each file is judged alone by AddOrganizerFile, so a refused one does not stop those after it,
// and its message appears before the next is tried.
void TMDIChild6::addPaths(const QStringList &paths)
{
    m_adding = true;
    for (const QString &path : paths)
        AddOrganizerFile(path);
    m_adding = false;
}

void TMDIChild6::ORAddSource()
{
    if (!m_hooks.sideSelection)
        return;
    const TAlbumSideSelection selection = m_hooks.sideSelection();
    using Page = TAlbumSideSelection::Page;
    // On the FindAndOpen page an empty selection is ignored silently, and files are refused while
    // the panel is set to make a new list. The other pages report an empty selection instead.
    if (selection.page == Page::FindAndOpen) {
        if (selection.paths.isEmpty())
            return;
        if (EditMode == 0) {
            Msg::info(this, QString::fromLatin1(kSelectList));
            return;
        }
    } else if (selection.paths.isEmpty()) {
        Msg::info(this, QStringLiteral("Please Select File to Add to Organizer"));
        return;
    }
    addPaths(selection.paths);
    // The highlight moves once for the whole add, not once for each file.
    if (selection.page == Page::FindAndOpen && m_hooks.advanceFileList)
        m_hooks.advanceFileList();
}

void TMDIChild6::ORAddAllClick()
{
    if (!m_hooks.folderFiles)
        return;
    const QStringList files = m_hooks.folderFiles();
    if (files.isEmpty()) {
        Msg::info(this, QStringLiteral("Could not Add Files to Organizer"));
        return;
    }
    addPaths(files);
}

void TMDIChild6::addDroppedUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    // Dropped folders and web addresses are passed over without a message.
    for (const QUrl &url : urls)
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            paths << url.toLocalFile();
    addPaths(paths);
}

// --- the panel --------------------------------------------------------------------

void TMDIChild6::ORSaveBtnClick()
{
    const int category = categoryOfPanel();
    const bool entry = EditMode == 2;
    QString path = ORText2->text();
    // An entry's path is not edited here, and a file gone missing keeps its entry.
    if (!entry && !path.trimmed().isEmpty() && !QFileInfo(path.trimmed()).isFile()) {
        Msg::error(this, QStringLiteral("File does not Exist - Double Click Space to find File."));
        return;
    }
    // An entry is named after its file, so the rules for list names are not applied to it. The
    // separator test below covers entries too.
    const QString problem = entry ? QString() : albumstore::checkName(ORText1->text());
    if (!problem.isEmpty()) {
        Msg::info(this, problem);
        return;
    }
    for (const QLineEdit *edit : {ORText1, ORText2, ORText3})
        if (edit->text().contains(kSeparator)) {
            Msg::info(this, QStringLiteral("Names, paths and descriptions cannot hold \"|@|\"."));
            return;
        }
    // A blank path is kept as one space. The test above and listIcon both trim it, so it still
    // counts as having no icon file.
    if (path.trimmed().isEmpty())
        path = QStringLiteral(" ");
    TORRec rec{ORText1->text(), path, ORText3->text(), kindOf(category)};
    const QString label = rec.Name + kLabelGap + rec.Description;

    QTreeWidgetItem *node = nullptr;
    // The list is looked up by CurrentList, its name before the edit, so a rename typed in the
    // panel still finds it. The level is checked because FindOrganizeIndex also matches a
    // category's own text.
    if (EditMode == 1) {
        node = NodeAt(FindOrganizeIndex(CurrentList, categoryText(category)));
        if (node && levelOf(node) != 1)
            node = nullptr;
    } else if (EditMode == 2) {
        // An entry is looked up by the name now in the panel. When the list holds no such name,
        // the branch below appends a new entry to the current list.
        node = NodeAt(FindOrganizeIndex(ORText1->text(), CurrentList));
        if (node && levelOf(node) != 2)
            node = nullptr;
    }
    if (node) {
        rec.Kind = recordOf(node).Kind; // an edit keeps the kind
        setRecord(node, rec);
        node->setText(0, label);
        if (EditMode == 1) {
            node->setIcon(0, listIcon(rec, category));
            // The current list is known by its name alone, so it must follow a rename or
            // currentListNode would no longer find it.
            CurrentList = rec.Name;
        } else {
            markMissing(node);
        }
    } else if (EditMode == 2) {
        QTreeWidgetItem *list = currentListNode();
        if (!list)
            return;
        rec.Kind = recordOf(list).Kind;
        list->addChild(makeEntryNode(rec, list->icon(0), rec.Description));
    } else {
        // Two lists of one name in one category would share their entries on reload.
        const int same = FindOrganizeIndex(rec.Name, categoryText(category));
        if (same >= 0 && levelOf(NodeAt(same)) == 1) {
            Msg::info(this, QStringLiteral("There is already a list named ") + rec.Name +
                                QStringLiteral(" in ") + categoryText(category) + QStringLiteral("."));
            return;
        }
        addListNode(rec, category);
        // The new list is not current until it is clicked.
        CurrentList = categoryText(category);
    }
    categoryNode(category)->setExpanded(true);
    Modified = true;
}

void TMDIChild6::NodeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    Label10->setText(node->text(0));
    const int level = levelOf(node);
    // The level serves as the mode: 0 for a category (new list), 1 for a list, 2 for an entry.
    // Clicking a category stops here, so CurrentList and the panel's fields keep their former
    // values.
    EditMode = level;
    if (level == 0)
        return;
    const TORRec rec = recordOf(node);
    const int category = std::max(0, albumCategoryOfKind(rec.Kind));
    if (level == 1) {
        // A list's path is its icon file and can be edited; an entry's path is the file itself and
        // is locked.
        ORText2->setEnabled(true);
        CurrentList = rec.Name;
        ORLabel2->setText(QStringLiteral("Icon Path:"));
    } else {
        ORText2->setEnabled(false);
        // Clicking an entry makes its list the current one, so files added next join that list at
        // its end.
        CurrentList = recordOf(node->parent()).Name;
        ORLabel2->setText(QStringLiteral("File Path:"));
        Globals().PrintFile = rec.Path;
    }
    CurrentCategory = categoryText(category);
    ORText1->setText(rec.Name);
    ORText2->setText(rec.Path);
    ORText3->setText(rec.Description);
    setPanelCategory(category);
}

// --- deleting and moving ----------------------------------------------------------------

void TMDIChild6::ORDelFileBtnClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || levelOf(node) == 0) // the categories are part of the window
        return;
    // Deleting a tree item takes it out of the tree together with its children, so a list goes
    // with its entries. No pointer to the current list is kept; currentListNode searches by name
    // each time and gives null once the list is gone.
    delete node;
    Modified = true;
}

void TMDIChild6::ORDelAllBtnClick()
{
    // Works on the current list, not the selected node: after a click on an entry, the whole list
    // holding it is deleted.
    if (QTreeWidgetItem *list = currentListNode()) {
        delete list;
        Modified = true;
    }
}

// The node must have a parent. The target index counts the siblings once the node is taken out:
// moving B down in A, B, C takes it from 1, leaving A, C, and inserts it at 2, giving A, C, B.
void TMDIChild6::moveNode(QTreeWidgetItem *node, int toIndex)
{
    QTreeWidgetItem *parent = node->parent();
    const bool expanded = node->isExpanded();
    m_quiet = true;
    parent->takeChild(parent->indexOfChild(node));
    parent->insertChild(toIndex, node);
    // Taking an item out of the tree loses its expanded state and its place as the current item,
    // so both are restored, still under m_quiet.
    node->setExpanded(expanded);
    TreeView1->setCurrentItem(node);
    m_quiet = false;
    Modified = true;
}

void TMDIChild6::ORUpBtnClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    // Categories have no parent and so cannot be moved; lists and entries move only among their
    // siblings.
    if (!node || !node->parent())
        return;
    if (const int at = node->parent()->indexOfChild(node); at > 0)
        moveNode(node, at - 1);
}

void TMDIChild6::ORDownBtnClick()
{
    // A node changes places with the sibling after it; the last child of a
    // node stays where it is.
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || !node->parent())
        return;
    if (const int at = node->parent()->indexOfChild(node); at < node->parent()->childCount() - 1)
        moveNode(node, at + 1);
}

// --- playing and showing ----------------------------------------------------------------------

void TMDIChild6::ORRunBtnClick()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // The three categories count as nodes, so a count of 3 means that there are no lists. Playing
    // also needs a list itself to be selected, not one of its entries.
    if (NodeCount() <= 3 || Globals().PlayListRunning || !node || levelOf(node) != 1)
        return;
    const int category = albumCategoryOfKind(recordOf(node).Kind);
    if (category < 1)
        return;
    QStringList paths;
    for (int i = 0; i < node->childCount(); ++i)
        paths << recordOf(node->child(i)).Path;
    // Category 2 is the music lists, which the signal's first argument tells apart from the other
    // play lists.
    if (!paths.isEmpty())
        emit playListRequested(category == 2, paths);
}

void TMDIChild6::ORViewBtnClick()
{
    if (NodeCount() <= 3)
        return;
    TGlobals &g = Globals();
    g.ThumbsOutdated = false;
    g.ThumbMode.clear();
    SaveIfModified();
    const QTreeWidgetItem *list = currentListNode();
    if (!list)
        return;
    QStringList paths;
    for (int i = 0; i < list->childCount(); ++i) {
        const QString path = recordOf(list->child(i)).Path;
        const QString ext = TFileCatalog::UpperExtension(path);
        if (ext.isEmpty())
            break;
        // Pictures go to the thumbnails, except .ANI and .FLC files. The signal is sent even when
        // no path is left.
        m_catalog.ClassifyExtension(ext);
        if (m_catalog.IsPicture && ext != QLatin1String(".ANI") && ext != QLatin1String(".FLC"))
            paths << path;
    }
    emit thumbnailsRequested(QStringLiteral("Photo Album - ") + Label10->text(), paths);
}
