// The album editor's tree and the store: loading, saving, finding nodes and
// the records the nodes hold.
#include "TMDIChild6.h"

#include "core/Globals.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Must match the gap used for labels in TMDIChild6Commands.cpp, since labelName relies on it.
const QString kLabelGap = QStringLiteral(" - ");

// A list's name as its label shows it: the part before the first " - ".
QString labelName(const QString &label)
{
    // For "Rome - May - 2nd week" the first gap is at 4, so the name is "Rome"; a label without a
    // gap is returned whole.
    const qsizetype at = label.indexOf(kLabelGap);
    return (at < 0 ? label : label.left(at)).trimmed();
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Counts the parents above the node, which gives 0 for a category, 1 for a list and 2 for an
// entry. The node must not be null.
int TMDIChild6::levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

TORRec TMDIChild6::recordOf(const QTreeWidgetItem *node)
{
    // The values are matched to TORRec by position, so their order must stay that of its fields.
    return {node->data(0, NameRole).toString(), node->data(0, PathRole).toString(),
            node->data(0, DescriptionRole).toString(), node->data(0, KindRole).toString()};
}

// Changes the stored record alone; label and icon are left to the caller.
void TMDIChild6::setRecord(QTreeWidgetItem *node, const TORRec &rec)
{
    node->setData(0, NameRole, rec.Name);
    node->setData(0, PathRole, rec.Path);
    node->setData(0, DescriptionRole, rec.Description);
    node->setData(0, KindRole, rec.Kind);
}

// Relies on the top-level items standing in the order of AlbumCategories. Lists and entries are
// never put at that level.
QTreeWidgetItem *TMDIChild6::categoryNode(int category) const
{
    return TreeView1->topLevelItem(category);
}

int TMDIChild6::SetOrganizerIcon(const QString &path)
{
    return m_icons.SetOrganizerIcon(path);
}

QIcon TMDIChild6::listIcon(const TORRec &rec, int category)
{
    // The icon table gives an index into m_images. A blank path or a negative index falls back to
    // the category's stock image.
    if (!rec.Path.trimmed().isEmpty())
        if (const int image = SetOrganizerIcon(rec.Path); image >= 0)
            return m_images[image];
    return m_images[AlbumCategories[category].stockImage];
}

QTreeWidgetItem *TMDIChild6::addListNode(const TORRec &rec, int category)
{
    // Naming the parent in the constructor appends the node to the category, so lists loaded one
    // after another keep the store's order.
    auto *node = new QTreeWidgetItem(categoryNode(category), {rec.Name + kLabelGap + rec.Description});
    setRecord(node, rec);
    node->setIcon(0, listIcon(rec, category));
    return node;
}

QTreeWidgetItem *TMDIChild6::makeEntryNode(const TORRec &rec, const QIcon &icon,
                                           const QString &shownAfterName)
{
    // The node has no parent yet, so the caller must add it to a list, which then owns it.
    auto *node = new QTreeWidgetItem(QStringList{rec.Name + kLabelGap + shownAfterName});
    setRecord(node, rec);
    node->setIcon(0, icon);
    markMissing(node);
    return node;
}

void TMDIChild6::markMissing(QTreeWidgetItem *entry)
{
    // A file that went away stays in its list, greyed, until the user deletes it.
    const QString path = entry->data(0, PathRole).toString();
    const bool missing = !QFileInfo::exists(path);
    // The tool tip doubles as the mark: an entry has one only while it is shown as missing. An
    // empty brush gives the text its default colour back when the file returns.
    const bool marked = !entry->toolTip(0).isEmpty();
    if (missing == marked)
        return;
    entry->setForeground(0, missing ? QBrush(palette().color(QPalette::Disabled, QPalette::Text)) : QBrush());
    entry->setToolTip(0, missing ? path + QStringLiteral(" (missing)") : QString());
}

void TMDIChild6::LoadOrganizer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_quiet = true;
    TreeView1->setUpdatesEnabled(false);
    // The category nodes stay; just the lists below them are deleted, and their entries with them.
    for (int c = 0; c < int(AlbumCategories.size()); ++c)
        qDeleteAll(categoryNode(c)->takeChildren());
    // The icon table and the images it points into are reset together. Keeping the table would
    // leave it with indexes past the four stock images.
    m_icons.clear();
    m_images.resize(4);
    EditMode = 1;
    CurrentList.clear();
    CurrentCategory.clear();

    const TAlbumStore store = albumstore::read(m_appFolder);
    for (const TAlbumList &list : store.lists) {
        // The result is used as an index at once, so a list read from the store must have a known
        // kind. An entry of unknown kind gets the stock image of category 0.
        const int category = albumCategoryOfKind(list.rec.Kind);
        QTreeWidgetItem *node = addListNode(list.rec, category);
        QList<QTreeWidgetItem *> entries;
        entries.reserve(list.entries.size());
        for (const TORRec &e : list.entries) {
            const int kind = std::max(0, albumCategoryOfKind(e.Kind));
            entries << makeEntryNode(e, m_images[AlbumCategories[kind].stockImage], e.Description);
        }
        node->addChildren(entries);
    }
    if (store.lists.isEmpty()) {
        EditMode = 0;
    } else {
        // The store's first list becomes current although the tree highlights the first category,
        // so a file can be added before anything is clicked.
        const TORRec &first = store.lists.constFirst().rec;
        CurrentList = first.Name;
        CurrentCategory = QString::fromLatin1(AlbumCategories[albumCategoryOfKind(first.Kind)].text);
    }
    Modified = false;
    for (int c = 0; c < int(AlbumCategories.size()); ++c)
        categoryNode(c)->setExpanded(true);
    TreeView1->setCurrentItem(categoryNode(0));
    Label10->setText(categoryNode(0)->text(0));
    TreeView1->setUpdatesEnabled(true);
    m_quiet = false;
    m_loaded = true;
    if (Globals().OrganizerAutoAdd)
        setAutoAdd(false);
    QApplication::restoreOverrideCursor();
}

void TMDIChild6::ReloadStore()
{
    LoadOrganizer();
}

bool TMDIChild6::SaveOrganizer()
{
    TAlbumStore store;
    for (int c = 0; c < int(AlbumCategories.size()); ++c) {
        const QTreeWidgetItem *category = categoryNode(c);
        for (int i = 0; i < category->childCount(); ++i) {
            const QTreeWidgetItem *node = category->child(i);
            TAlbumList list{recordOf(node), {}};
            list.entries.reserve(node->childCount());
            for (int j = 0; j < node->childCount(); ++j)
                list.entries << recordOf(node->child(j));
            store.lists << list;
        }
    }
    QString reason;
    // On failure Modified stays as it was, so the changes still count as unsaved and the tree is
    // untouched.
    if (!albumstore::write(m_appFolder, store, &reason)) {
        Msg::error(this,
                   Msg::fileProblem(QStringLiteral("The albums and play lists could not be saved."), reason,
                                    QStringLiteral("Check that the application folder can be written to, "
                                                   "then try again; the lists shown are kept.")));
        return false;
    }
    Modified = false;
    // Sent after the write has succeeded, so that a listener reading the store finds the new
    // lists.
    emit storeSaved();
    return true;
}

int TMDIChild6::FindOrganizeIndex(const QString &name, const QString &parentName) const
{
    // Positions run down the tree as if fully expanded. With two entries in the first list, the
    // category is 0, that list 1, its entries 2 and 3, and the next list 4.
    int position = 0;
    for (int c = 0; c < TreeView1->topLevelItemCount(); ++c) {
        const QTreeWidgetItem *category = TreeView1->topLevelItem(c);
        // A category matches by its text whatever parent was asked for, which is why callers check
        // the level of the node they get.
        if (sameText(category->text(0), name))
            return position;
        ++position;
        const bool underThisCategory = sameText(category->text(0).trimmed(), parentName);
        for (int i = 0; i < category->childCount(); ++i) {
            const QTreeWidgetItem *list = category->child(i);
            if (underThisCategory && sameText(list->data(0, NameRole).toString(), name))
                return position;
            ++position;
            // Only the entries of a list of that name can match.
            if (!sameText(labelName(list->text(0)), parentName)) {
                position += list->childCount();
                continue;
            }
            for (int j = 0; j < list->childCount(); ++j, ++position)
                if (sameText(list->child(j)->data(0, NameRole).toString(), name))
                    return position;
        }
    }
    return -1;
}

QTreeWidgetItem *TMDIChild6::NodeAt(int position) const
{
    // Lets a failed FindOrganizeIndex be passed straight in.
    if (position < 0)
        return nullptr;
    for (int c = 0; c < TreeView1->topLevelItemCount(); ++c) {
        QTreeWidgetItem *category = TreeView1->topLevelItem(c);
        // Each node passed lowers the position by one. For position 3 in a first list of two
        // entries, 2 is left after the category and 1 after the list, so child 1 is returned.
        if (position-- == 0)
            return category;
        for (int i = 0; i < category->childCount(); ++i) {
            QTreeWidgetItem *list = category->child(i);
            if (position-- == 0)
                return list;
            if (position < list->childCount())
                return list->child(position);
            position -= list->childCount();
        }
    }
    return nullptr;
}

int TMDIChild6::NodeCount() const
{
    // A tree without lists gives 3, the categories alone, which the play and view commands test
    // for.
    int count = 0;
    for (int c = 0; c < TreeView1->topLevelItemCount(); ++c) {
        const QTreeWidgetItem *category = TreeView1->topLevelItem(c);
        count += 1 + category->childCount();
        for (int i = 0; i < category->childCount(); ++i)
            count += category->child(i)->childCount();
    }
    return count;
}

QTreeWidgetItem *TMDIChild6::currentListNode() const
{
    QTreeWidgetItem *node = NodeAt(FindOrganizeIndex(CurrentList, CurrentCategory));
    // CurrentList may hold a category's text, and the search then finds the category; the level
    // test turns that into null.
    return node && levelOf(node) == 1 ? node : nullptr;
}
