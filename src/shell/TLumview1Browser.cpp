// The "Find and Open" page of the main window: folder box, tree and file
// list kept in step, the kind filter, Back and Forward through the folders
// visited, the quick folder rotation and the hand-off of selected files to
// editors in automatic mode.
#include "SidePane.h"
#include "TLumview1.h"
#include "TSetFolder1.h"
#include "core/Globals.h"
#include "ui/FolderList.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QTreeView>

// Keeps one folder on show in the tree, the folder box and the file list. The tree, the box, Up,
// Back, Forward and the quick rotation each hand a path to the list's setFolder, and the list's
// folderChanged signal brings FolderChanged in to refill the box, move the tree and extend the
// history. ListBox3 holds the visited folders with its current row as the position, and Navigating
// keeps history steps from being recorded as new visits. Filters reach the list by kind index or
// as typed patterns, with FilterIndex telling the two apart. Selecting a file publishes it in the
// globals and offers it to the editors whose automatic mode is on.
void TLumview1::SetupBrowser()
{
    TSidePane *pane = PageControl1;
    m_treeModel = new QFileSystemModel(this);
    m_treeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Read-only keeps folders from being renamed in the tree. CreateNewFolderClick lifts this
    // while a new folder's name is typed, and the closing editor restores it.
    m_treeModel->setReadOnly(true);
    m_treeModel->setRootPath(QDir::rootPath());
    pane->PTxShTree1->setModel(m_treeModel);
    for (int c = 1; c < m_treeModel->columnCount(); ++c)
        pane->PTxShTree1->hideColumn(c);

    // Tree, box and list show the same folder.
    connect(pane->PTxShTree1, &QTreeView::clicked, this,
            [this](const QModelIndex &i) { PageControl1->PTxShList1->setFolder(m_treeModel->filePath(i)); });
    connect(pane->PTxShCombo1, &QComboBox::textActivated, this, [this](const QString &text) {
        // The box is editable by text, so anything that is not an existing folder is ignored and
        // the list stays where it is.
        if (QFileInfo(text).isDir())
            PageControl1->PTxShList1->setFolder(text);
    });
    connect(pane->PTxShList1, &TFolderList::folderChanged, this, &TLumview1::FolderChanged);
    connect(pane->PTxShList1, &TFolderList::itemSelected, this, &TLumview1::FileListSelect);
    connect(pane->PTxShList1, &TFolderList::fileActivated, this, [this](const QString &path) {
        Globals().CurrentFile = path;
        OpenFileWindow(path);
    });

    QAction *back = pane->AdvPopupMenu3->addAction(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("BackItem1"));
    connect(back, &QAction::triggered, this, &TLumview1::GoBack);
    QAction *forward = pane->AdvPopupMenu3->addAction(QStringLiteral("Forward"));
    forward->setObjectName(QStringLiteral("ForwardItem1"));
    connect(forward, &QAction::triggered, this, &TLumview1::GoForward);

    // Filter: a chosen kind, a typed pattern with Enter, or a fixed-kind button.
    connect(pane->CMBFILTER, qOverload<int>(&QComboBox::activated), this, &TLumview1::CMBFILTERClick);
    connect(pane->CMBFILTER->lineEdit(), &QLineEdit::returnPressed, this, &TLumview1::CMBFILTERTyped);
    const std::pair<QPushButton *, int> filterButtons[] = {
        {pane->FPictBtn, TFileCatalog::KindAllPictures}, {pane->FVideoBtn, TFileCatalog::KindVideo},
        {pane->FMusicBtn, TFileCatalog::KindMusic},      {pane->FSoundBtn, TFileCatalog::KindSounds},
        {pane->FTextBtn, TFileCatalog::KindText},        {pane->FZipBtn, TFileCatalog::KindZip},
        {pane->FDataBtn, TFileCatalog::KindDatabase},    {pane->FAllBtn, TFileCatalog::KindAllFiles},
    };
    for (const auto &[button, kind] : filterButtons) {
        button->setEnabled(true);
        // The init capture copies the kind; a structured binding cannot be captured by plain name
        // before C++20.
        connect(button, &QPushButton::clicked, this, [this, k = kind] { FilterButtonClick(k); });
    }

    const std::pair<QPushButton *, TFolderList::ViewStyle> styles[] = {
        {pane->TLargeIconBtn, TFolderList::LargeIcons},
        {pane->TSmallIconBtn, TFolderList::SmallIcons},
        {pane->TListIconBtn, TFolderList::List},
        {pane->TDetaiIIconBtn, TFolderList::Details},
    };
    for (const auto &[button, style] : styles) {
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this,
                [this, st = style] { PageControl1->PTxShList1->setViewStyle(st); });
    }
    pane->TUpFolderBtn->setEnabled(true);
    connect(pane->TUpFolderBtn, &QPushButton::clicked, this, [this] {
        QDir dir(PageControl1->PTxShList1->folder());
        // cdUp fails at the root, so the button does nothing there.
        if (dir.cdUp())
            PageControl1->PTxShList1->setFolder(dir.absolutePath());
    });
    pane->FldrBtn->setEnabled(true);
    connect(pane->FldrBtn, &QPushButton::clicked, this, &TLumview1::FldrBtnClick);

    // A page's close button collapses the pane instead of closing the page.
    pane->setTabsClosable(true);
    connect(pane, &QTabWidget::tabCloseRequested, this, [this] {
        const QList<int> sizes = Splitter1->sizes();
        // The width is stored only while the pane is open; closing a tab on a collapsed pane would
        // otherwise store 0 and RestorePane could not bring it back. Sizes of 250 and 750 store
        // 250 and become 0 and 1000.
        if (sizes.value(0) > 0)
            PaneWidth = sizes.value(0);
        Splitter1->setSizes({0, sizes.value(0) + sizes.value(1)});
    });
}

void TLumview1::RestorePane()
{
    const QList<int> sizes = Splitter1->sizes();
    // Acts only on a collapsed pane, so a width the user has set stays. With 0 and 1000 and a
    // stored 250 the result is 250 and 750; the second size is held at 0 or more when the window
    // is narrower than the stored width.
    if (sizes.value(0) == 0)
        Splitter1->setSizes({PaneWidth, std::max(0, sizes.value(1) - PaneWidth)});
}

void TLumview1::FolderChanged(const QString &folder)
{
    Globals().ThumbsOutdated = true;
    TSidePane *pane = PageControl1;
    // The box lists the folder, its parents and the mounted volumes.
    pane->PTxShCombo1->clear();
    // For /home/ann/pics this adds /home/ann/pics, /home/ann, /home and /, then ends because cdUp
    // fails at the root. The shown folder is therefore row 0.
    for (QDir d(folder);;) {
        pane->PTxShCombo1->addItem(d.absolutePath());
        if (!d.cdUp())
            break;
    }
    // The mounted volumes are read once; the box offers them after the parents.
    static const QStringList volumes = [] {
        QStringList roots;
        for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
            const QString root = volume.rootPath();
            // Volumes that are not ready and those under the system's own mount points are left
            // out, as they are no places to browse for files.
            if (volume.isValid() && volume.isReady() && !root.startsWith(QLatin1String("/proc")) &&
                !root.startsWith(QLatin1String("/sys")) && !root.startsWith(QLatin1String("/dev")) &&
                !root.startsWith(QLatin1String("/run")))
                roots << root;
        }
        return roots;
    }();
    for (const QString &root : volumes)
        if (pane->PTxShCombo1->findText(root) < 0)
            pane->PTxShCombo1->addItem(root);
    // Setting the row or the tree's node from code emits neither textActivated nor clicked, so
    // this refresh does not call setFolder again.
    pane->PTxShCombo1->setCurrentIndex(0);
    const QModelIndex node = m_treeModel->index(folder);
    if (node.isValid()) {
        pane->PTxShTree1->setCurrentIndex(node);
        pane->PTxShTree1->scrollTo(node);
    }
    // A new visit goes to the end, even after Back. With A, B, C and the position on B, opening D
    // gives A, B, C, D with D current, and Back then leads to C.
    if (!Navigating) {
        ListBox3->addItem(folder);
        ListBox3->setCurrentRow(ListBox3->count() - 1);
    }
}

void TLumview1::GoBack()
{
    if (ListBox3->count() == 0 || ListBox3->currentRow() <= 0)
        return;
    // The flag must be up before setFolder, so that a folderChanged sent during the call leaves
    // the history and its current row alone.
    Navigating = true;
    ListBox3->setCurrentRow(ListBox3->currentRow() - 1);
    PageControl1->PTxShList1->setFolder(ListBox3->currentItem()->text());
    Navigating = false;
}

void TLumview1::GoForward()
{
    // On the last row there is nothing ahead; the test also ensures that currentItem below is not
    // null.
    if (ListBox3->count() == 0 || ListBox3->currentRow() >= ListBox3->count() - 1)
        return;
    Navigating = true;
    ListBox3->setCurrentRow(ListBox3->currentRow() + 1);
    PageControl1->PTxShList1->setFolder(ListBox3->currentItem()->text());
    Navigating = false;
}

bool TLumview1::AutoAddSelected(const QString &path, AutoAddFrom from)
{
    TGlobals &g = Globals();
    using Editor = std::pair<bool, std::function<void(const QString &)> *>;
    const Editor organizer{g.OrganizerAutoAdd, &AddOrganizerFile};
    const Editor distribute{g.DistributeAutoAdd, &AddDistributeFile};
    const Editor slideShow{g.SlideShowAutoAdd && g.SlideEditorOpen, &AddSlideShowFile};
    const bool fromList = from == AutoAddFrom::FileList;
    // The order depends on the origin: organizer, distribute, slide show for the file list, and
    // slide show, organizer, distribute otherwise. The slide show counts as on only while its
    // editor is open.
    const Editor editors[] = {fromList ? organizer : slideShow, fromList ? distribute : organizer,
                              fromList ? slideShow : distribute};
    bool any = false;
    for (const auto &[on, add] : editors) {
        if (!on)
            continue;
        // The result says that an automatic mode is on, not that a file was added; a repeated
        // selection still returns true.
        any = true;
        // A selection event of the file list repeated for the same file adds it once.
        if ((!fromList || path != LastAutoAdded) && *add) {
            (*add)(path);
            LastAutoAdded = path;
        }
    }
    return any;
}

void TLumview1::FileListSelect()
{
    // Selections made while the program starts must not change the current file or feed the
    // editors.
    if (Starting)
        return;
    TFolderList *list = PageControl1->PTxShList1;
    const QString path = list->selectedPath();
    if (path.isEmpty())
        return;
    SelectedPath = path;
    SelectedName = list->selectedName();
    SelectedIndex = list->selectedIndex();
    Globals().CurrentFile = path;
    Globals().ThumbsOutdated = true;
    AutoAddSelected(path);
}

void TLumview1::CMBFILTERTyped()
{
    QComboBox *box = PageControl1->CMBFILTER;
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return;
    // The untrimmed text is compared, so a caption with blanks around it still matches. A full
    // caption counts as choosing that kind; other text is taken as a pattern.
    const int kind = box->findText(box->currentText(), Qt::MatchExactly);
    if (kind >= 0) {
        CMBFILTERClick(kind);
        return;
    }
    PageControl1->PTxShList1->setWildcards(text, TFileCatalog::SplitPatterns(text));
    Globals().ThumbsOutdated = true;
    FilterPattern = text;
    // -1 marks that a typed pattern, not a catalogue kind, is in force; FilterButtonClick puts a
    // kind index back.
    FilterIndex = -1;
}

void TLumview1::FilterButtonClick(int kind)
{
    FilterIndex = kind;
    ApplyFilterIndex(kind);
}

void TLumview1::FldrBtnClick()
{
    if (ListBox2->count() == 0) {
        Msg::info(this, QStringLiteral("Folder List Empty - Use Set Folder List on the Utilities Menu."));
        return;
    }
    if (ListBox2->currentRow() < 0)
        ListBox2->setCurrentRow(0);
    const QString line = ListBox2->currentItem()->text();
    const qsizetype cut = line.indexOf(QLatin1String(" - "));
    // A line without the separator is left alone, and the rotation does not move past it.
    if (cut < 0)
        return;
    const QString folder = line.left(cut);
    // The kind index stands in the last two characters ("- 31", "- 7", "-1").
    const QString tail = line.right(2).trimmed();
    bool ok = false;
    const int kind = tail.toInt(&ok);
    // For "/data/pics - 7" the folder is /data/pics and the tail " 7" gives kind 7. A tail of
    // "-1", or one that is no number, leaves the present filter as it is.
    if (ok && kind >= 0 && kind < PageControl1->CMBFILTER->count())
        CMBFILTERClick(kind);
    PageControl1->PTxShList1->setFolder(folder);
    // Each click opens the current entry and then moves on, so the next click takes the following
    // one. With three entries, row 2 goes to (2 + 1) % 3 = 0; the empty list was turned away
    // above, so the divisor is never 0.
    ListBox2->setCurrentRow((ListBox2->currentRow() + 1) % ListBox2->count());
}

void TLumview1::FolderListItemClick()
{
    QStringList captions, quick;
    for (const QString &c : Catalog.KindCaptions)
        captions << c;
    for (int i = 0; i < ListBox2->count(); ++i)
        quick << ListBox2->item(i)->text();
    // The dialog is filled afresh at each opening, before exec blocks, with the kind and patterns
    // now in use and the quick folders in rotation order.
    SetFolder1->prepare(captions, PageControl1->CMBFILTER->currentIndex(), quick,
                        PageControl1->PTxShList1->wildcards());
    SetFolder1->exec();
}
