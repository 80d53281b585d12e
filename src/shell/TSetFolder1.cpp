/*
 * Lets the user pick a folder in the tree or the file pane, pair it with the filter chosen in
 * CMBFILTER and collect the pairs as text rows in ListBox1. Selecting a tree folder drives the
 * file pane, and picking a filter changes that pane's wildcards. The event filter records the pane
 * last focused in m_focusMode, which tells Add where to read the folder. ListBox1 holds the
 * working list itself: entries() reads its rows, and SaveFolderList() writes them and emits
 * folderListSaved. Call prepare() before showing, because it fills the combo and the list that the
 * other methods read.
 */
#include "TSetFolder1.h"

#include "core/FileCatalog.h"
#include "core/Globals.h"
#include "core/TextLines.h"
#include "ui/FolderList.h"
#include "ui/HelpRequests.h"
#include "ui/SchemeStyle.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TSetFolder1::TSetFolder1(const TFileCatalog &catalog, QWidget *parent)
    : QDialog(parent), m_catalog(catalog), m_treeModel(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("TSetFolder1"));
    setWindowTitle(QStringLiteral("Select List of Folders for Quick Viewing"));
    setModal(true);
    resize(720, 480);

    m_treeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    PTxShTree1 = new QTreeView(this);
    PTxShTree1->setObjectName(QStringLiteral("PTxShTree1"));
    PTxShTree1->setModel(m_treeModel);
    PTxShTree1->setHeaderHidden(true);
    // Column 0 holds the folder name; hiding the others needs the model to be set first.
    for (int c = 1; c < m_treeModel->columnCount(); ++c)
        PTxShTree1->hideColumn(c);
    PTxShList1 = new TFolderList(this);
    CMBFILTER = new QComboBox(this);
    CMBFILTER->setObjectName(QStringLiteral("CMBFILTER"));
    CMBFILTER->setToolTip(QStringLiteral("Select Filter for Selected Folder"));
    // The combo's width follows its minimum contents length, so a long filter caption does not
    // widen the dialog.
    CMBFILTER->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("List of Folders and File Filters for Folder"));

    const auto button = [this](const char *name, const char *caption, const char *hint) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        return b;
    };
    QPushButton *add =
        button("SSAddFileBtn", "Add", "Select Folder with Filter Settings below for Folder List");
    QPushButton *del = button("SSDelFileBtn", "Delete", "Delete the Selected Entry");
    QPushButton *delAll = button("SSDelAllBtn", "Delete All", "Delete All Entries");
    QPushButton *up = button("SSUpBtn", "Up", "Move the Selected Entry Up");
    QPushButton *down = button("SSDownBtn", "Down", "Move the Selected Entry Down");
    QPushButton *ok = button("OKBtn1", "OK", "Set Folder and Filter  List for File Explorer on main window");
    QPushButton *cancel = button("CancelBtn", "Cancel", "");
    QPushButton *help = button("HelpBtn", "Help", "");

    connect(add, &QPushButton::clicked, this, &TSetFolder1::SSAddFileBtnClick);
    // Deleting a list item also takes it out of the list; with no current item this deletes null,
    // which does nothing.
    connect(del, &QPushButton::clicked, this, [this] { delete ListBox1->currentItem(); });
    connect(delAll, &QPushButton::clicked, ListBox1, &QListWidget::clear);
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(+1); });
    // Saving comes before accept(), so directly connected folderListSaved slots have run by the
    // time the dialog closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        SaveFolderList();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("selecting folders fo a quick list.htm")); });
    // setModel() gave the tree a new selection model, so this connection has to come after it.
    connect(PTxShTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { PTxShList1->setFolder(m_treeModel->filePath(i)); });
    // activated fires only on a user's choice, so the setCurrentIndex() call in prepare() does not
    // reach this lambda and prepare() sets the wildcards itself.
    connect(CMBFILTER, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { PTxShList1->setWildcards(m_catalog.PatternAt(i), m_catalog.MasksFor(i)); });
    PTxShTree1->installEventFilter(this);
    PTxShList1->currentView()->installEventFilter(this);

    auto *label = new QLabel(QStringLiteral("Select Folders and Filter Settings for Folder List"), this);
    auto *grid = new QGridLayout;
    grid->addWidget(PTxShTree1, 0, 0);
    grid->addWidget(PTxShList1, 0, 1);
    grid->addWidget(CMBFILTER, 1, 0, 1, 2);
    auto *listButtons = new QHBoxLayout;
    for (QPushButton *b : {add, del, delAll, up, down})
        listButtons->addWidget(b);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(grid, 2);
    layout->addLayout(listButtons);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
}

void TSetFolder1::prepare(const QStringList &kindCaptions, int filterIndex, const QStringList &quickList,
                          const QString &wildcards)
{
    CMBFILTER->clear();
    CMBFILTER->addItems(kindCaptions);
    // The index is set after the captions are in, since an empty combo has no row to select.
    CMBFILTER->setCurrentIndex(filterIndex);
    ListBox1->clear();
    ListBox1->addItems(quickList);
    PTxShList1->setWildcards(wildcards, TFileCatalog::SplitPatterns(wildcards));
}

void TSetFolder1::showEvent(QShowEvent *e)
{
    // The tree starts watching the disk only when the dialog is first used,
    // not while the program starts.
    if (m_treeModel->rootPath() != QDir::rootPath())
        m_treeModel->setRootPath(QDir::rootPath());
    // Each showing starts with Add reading the tree, until a watched pane receives focus.
    m_focusMode = QStringLiteral("tree");
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});
    QDialog::showEvent(e);
}

bool TSetFolder1::eventFilter(QObject *watched, QEvent *event)
{
    // Clicking Add can move the focus to the button, so the pane used last has to be remembered
    // here. The buttons are not watched and leave the mode alone.
    if (event->type() == QEvent::FocusIn)
        m_focusMode = watched == PTxShTree1 ? QStringLiteral("tree") : QStringLiteral("list");
    return QDialog::eventFilter(watched, event);
}

// For the folder /photos and the caption Pictures at combo row 2 the entry reads "/photos -
// Pictures - 2". The number is a row counted from 0, so it keeps its meaning only while the
// captions keep their order.
QString TSetFolder1::entryFor(const QString &folder) const
{
    return folder + QStringLiteral(" - ") + CMBFILTER->currentText() + QStringLiteral(" - ") +
           QString::number(CMBFILTER->currentIndex());
}

void TSetFolder1::SSAddFileBtnClick()
{
    if (m_focusMode == QLatin1String("tree")) {
        const QModelIndex i = PTxShTree1->currentIndex();
        if (i.isValid())
            ListBox1->addItem(entryFor(m_treeModel->filePath(i)));
        return;
    }
    // In the file list only a folder (a name without extension) is taken.
    const QString name = PTxShList1->selectedName();
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        ListBox1->addItem(entryFor(PTxShList1->selectedPath()));
}

void TSetFolder1::move(int delta)
{
    const int row = ListBox1->currentRow();
    const int target = row + delta;
    // With nothing selected row is -1 and moving down would give target 0, so row needs its own
    // test.
    if (row < 0 || target < 0 || target >= ListBox1->count())
        return;
    // The list gives up ownership of the item here and gets it back from insertItem(). The target
    // needs no correction for the gap: moving row 1 down in a list of three inserts it at row 2,
    // the new end.
    QListWidgetItem *item = ListBox1->takeItem(row);
    ListBox1->insertItem(target, item);
    ListBox1->setCurrentRow(target);
}

QStringList TSetFolder1::entries() const
{
    QStringList list;
    for (int i = 0; i < ListBox1->count(); ++i)
        list << ListBox1->item(i)->text();
    return list;
}

bool TSetFolder1::SaveFolderList()
{
    const QStringList list = entries();
    // The file and the signal get the same snapshot. The result tells only whether the write
    // worked; the signal goes out either way.
    const bool ok = writeTextLines(Globals().AppFolder + QStringLiteral("/FldrList.Ini"), list);
    emit folderListSaved(list);
    return ok;
}
