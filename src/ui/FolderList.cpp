/*
 * Shows one folder through a chain of models: QFileSystemModel reads the disk, WildcardFilter
 * drops and sorts rows, and a list and a tree view in a stack display the result. Indexes from the
 * views belong to the filter and must be mapped back before the file model can use them. Both
 * views share the list's selection model, so the current item survives a change of view style.
 * Activating a folder moves the widget into it, while activating a file only emits a signal.
 */
#include "FolderList.h"

#include "core/Wildcards.h"

#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The wildcard list with the program's own matcher, as the file walker and
// the zip filter use it: only '*' and '?' are special, letters compare
// without regard to case. Folders always pass. Sorting keeps the file model's
// order of folders first, then names without regard to case.
class WildcardFilter : public QSortFilterProxyModel
{
public:
    explicit WildcardFilter(QFileSystemModel *files, QObject *parent)
        : QSortFilterProxyModel(parent), m_files(files)
    {
        setSourceModel(files);
    }
    // Masks are folded once here and names once per test, so "*.JPG" is kept as "*.jpg" and
    // matches "Photo.JPG". Invalidating the filter makes rows already loaded go through the test
    // again.
    void setMasks(const QStringList &masks)
    {
        m_masks.clear();
        for (const QString &mask : masks)
            m_masks << mask.toCaseFolded();
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_masks.isEmpty())
            return true;
        const QModelIndex index = m_files->index(row, 0, parent);
        // Letting folders pass also keeps the parents of the shown folder in the proxy; without
        // them setFolder could not map its root index.
        if (m_files->isDir(index))
            return true;
        const QString name = m_files->fileName(index).toCaseFolded();
        for (const QString &mask : m_masks)
            if (Wildcards::matchFolded(name, mask))
                return true;
        return false;
    }
    // Compares raw sizes and dates from the file model instead of their display text, by which "10
    // KB" would sort before "9 KB". Folders come first in ascending order; a descending sort
    // reverses this comparison too and puts them last.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const bool leftDir = m_files->isDir(left), rightDir = m_files->isDir(right);
        if (leftDir != rightDir)
            return leftDir;
        switch (left.column()) {
        case 1:
            return m_files->size(left) < m_files->size(right);
        case 3:
            return m_files->lastModified(left) < m_files->lastModified(right);
        case 0:
            return m_files->fileName(left).compare(m_files->fileName(right), Qt::CaseInsensitive) < 0;
        default:
            return QSortFilterProxyModel::lessThan(left, right);
        }
    }

private:
    QFileSystemModel *m_files;
    QStringList m_masks;
};

} // namespace

TFolderList::TFolderList(QWidget *parent, const QString &name)
    : QWidget(parent), m_model(new QFileSystemModel(this)), m_shown(new WildcardFilter(m_model, this)),
      m_stack(new QStackedWidget(this)), m_list(new QListView(m_stack)), m_details(new QTreeView(m_stack))
{
    setObjectName(name);
    // Folders are always listed; the masks apply to files only.
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Keeps the model from renaming or deleting files on behalf of a view.
    m_model->setReadOnly(true);

    m_list->setObjectName(name + QStringLiteral("Items"));
    m_details->setObjectName(name + QStringLiteral("Details"));
    m_list->setModel(m_shown);
    m_details->setModel(m_shown);
    // Must follow both setModel calls, because setModel gives a view a fresh selection model and a
    // shared one has to belong to the same model.
    m_details->setSelectionModel(m_list->selectionModel());
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    // Sorting is done in the shared proxy, so a click on a header here reorders the icon and list
    // styles as well.
    m_details->setSortingEnabled(true);
    m_details->sortByColumn(0, Qt::AscendingOrder);
    m_list->setUniformItemSizes(true);
    m_list->setResizeMode(QListView::Adjust);
    for (QAbstractItemView *v :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_details)}) {
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(v, &QAbstractItemView::activated, this, &TFolderList::onActivated);
        m_stack->addWidget(v);
    }
    // One connection serves both views, since they share this selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFolderList::itemSelected);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    setViewStyle(List);
    setFocusProxy(m_list);
}

// Paths are compared after cleaning, so "/a/b/" and "/a//b" count as the same folder and a
// repeated call emits nothing. The new folder is stored and both roots are set before the signal
// goes out, so listeners can query the list at once.
void TFolderList::setFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean == m_folder)
        return;
    m_folder = clean;
    const QModelIndex root = m_shown->mapFromSource(m_model->setRootPath(clean));
    m_list->setRootIndex(root);
    m_details->setRootIndex(root);
    emit folderChanged(clean);
}

// The text is only remembered for wildcards(); the masks alone decide what is shown, so the caller
// must pass a pair that belongs together. The cast holds because the constructor always puts a
// WildcardFilter in m_shown.
void TFolderList::setWildcards(const QString &wildcards, const QStringList &masks)
{
    m_wildcards = wildcards;
    static_cast<WildcardFilter *>(m_shown)->setMasks(masks);
}

// Three styles are settings of the one list view and the fourth is the tree view. The focus proxy
// moves along, so keyboard focus given to this widget reaches the visible view.
void TFolderList::setViewStyle(ViewStyle style)
{
    m_style = style;
    if (style == Details) {
        m_stack->setCurrentWidget(m_details);
        setFocusProxy(m_details);
        return;
    }
    m_stack->setCurrentWidget(m_list);
    setFocusProxy(m_list);
    switch (style) {
    case LargeIcons:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(48, 48));
        m_list->setGridSize(QSize(96, 80));
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        break;
    case SmallIcons:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(16, 16));
        m_list->setGridSize(QSize(120, 24));
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        break;
    default:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // An empty size switches off the fixed grid that an icon style may have left behind.
        m_list->setGridSize(QSize());
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(false);
        break;
    }
}

void TFolderList::setGridLines(bool on)
{
    m_details->setAlternatingRowColors(on);
    // The tree view has no grid setting of its own, so a border under each item draws the lines;
    // an empty sheet removes them.
    m_details->setStyleSheet(on ? QStringLiteral("QTreeView::item { border-bottom: 1px solid #c0c0c0; }")
                                : QString());
}

QAbstractItemView *TFolderList::currentView() const
{
    return m_style == Details ? static_cast<QAbstractItemView *>(m_details) : m_list;
}

QString TFolderList::selectedPath() const
{
    const QModelIndex i = m_list->selectionModel()->currentIndex();
    if (!i.isValid())
        return QString();
    // The folder, a separator unless it already ends with one, and the caption.
    return m_folder.endsWith(QLatin1Char('/')) ? m_folder + i.data().toString()
                                               : m_folder + QLatin1Char('/') + i.data().toString();
}

QString TFolderList::selectedName() const
{
    const QModelIndex i = m_list->selectionModel()->currentIndex();
    return i.isValid() ? i.data().toString() : QString();
}

// Counts rows after filtering and sorting, so the number for a file changes with either.
int TFolderList::selectedIndex() const
{
    const QModelIndex i = m_list->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Compares the caption exactly, including case, and looks only at rows present now.
// QFileSystemModel fills a folder in the background, so a name may be missing right after
// setFolder.
bool TFolderList::selectName(const QString &name)
{
    const QModelIndex root = m_list->rootIndex();
    for (int r = 0; r < m_shown->rowCount(root); ++r) {
        const QModelIndex i = m_shown->index(r, 0, root);
        if (i.data().toString() == name) {
            m_list->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}

void TFolderList::onActivated(const QModelIndex &index)
{
    const QModelIndex file = m_shown->mapToSource(index);
    if (!file.isValid())
        return;
    if (m_model->isDir(file)) {
        setFolder(m_model->filePath(file));
        return;
    }
    // Files are never opened by the list itself; the main window's opener does it.
    emit fileActivated(m_model->filePath(file));
}
