/*
 * Builds the pages in the constructor and leaves them inert: the buttons start disabled and the
 * two kind boxes stay empty until fillKinds() runs. Each page goes through the same steps:
 * makePage(), controls created with the page as parent, rows gathered in layouts, one outer
 * QVBoxLayout, then addTab(). The controls are public members that the main window uses directly,
 * while Qt's parent chain owns them, so nothing here deletes a widget.
 */
#include "SidePane.h"

#include "core/FileCatalog.h"
#include "ui/FolderList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns a page without a parent. The caller must pass it to addTab(), which hands it to the tab
// widget; until then nothing owns it.
QWidget *makePage(const char *name)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

} // namespace

// The page becomes the button's parent and so its owner, even before a layout places it. All four
// strings are read as Latin-1, so a caption or hint outside that range would come out garbled.
QPushButton *TSidePane::button(QWidget *page, const char *name, const char *caption, const char *hint)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    b->setEnabled(false); // enabled by the main window once its command is wired
    return b;
}

TSidePane::TSidePane(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl1"));
    setMinimumWidth(0);

    // --- Find and Open ------------------------------------------------------
    TabSheet1 = makePage("TabSheet1");
    PTxShCombo1 = new QComboBox(TabSheet1);
    PTxShCombo1->setObjectName(QStringLiteral("PTxShCombo1"));
    PTxShCombo1->setEditable(true);
    // Pressing Enter on typed text does not add it to the entries.
    PTxShCombo1->setInsertPolicy(QComboBox::NoInsert);
    PTxShCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PTxShTree1 = new QTreeView(TabSheet1);
    PTxShTree1->setObjectName(QStringLiteral("PTxShTree1"));
    PTxShTree1->setHeaderHidden(true);
    PTxShList1 = new TFolderList(TabSheet1);
    // Without this policy the list would not emit customContextMenuRequested, and the connection
    // below would never run.
    PTxShList1->setContextMenuPolicy(Qt::CustomContextMenu);
    AdvPopupMenu3 = new QMenu(PTxShList1);
    AdvPopupMenu3->setObjectName(QStringLiteral("AdvPopupMenu3"));
    // The signal gives a point relative to the list, while popup() expects screen coordinates,
    // hence the mapping. popup() returns at once and does not wait for a choice. With the menu as
    // context object, the connection ends when the menu is destroyed.
    connect(PTxShList1, &QWidget::customContextMenuRequested, AdvPopupMenu3,
            [this](const QPoint &p) { AdvPopupMenu3->popup(PTxShList1->mapToGlobal(p)); });
    CMBFILTER = new QComboBox(TabSheet1);
    CMBFILTER->setObjectName(QStringLiteral("CMBFILTER"));
    CMBFILTER->setEditable(true);
    CMBFILTER->setInsertPolicy(QComboBox::NoInsert);
    // The longest kind caption would otherwise set the width of the whole pane.
    CMBFILTER->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    TUpFolderBtn = button(TabSheet1, "TUpFolderBtn", "Up", "Move Up one Folder Level");
    TLargeIconBtn = button(TabSheet1, "TLargeIconBtn", "Large", "Display Icons in Large Icon Format");
    TSmallIconBtn = button(TabSheet1, "TSmallIconBtn", "Small", "Display Icons in Small Icon Format");
    TListIconBtn = button(TabSheet1, "TListIconBtn", "List", "Display Icons in List Format");
    TDetaiIIconBtn = button(TabSheet1, "TDetaiIIconBtn", "Detail", "Display Icons in Detail Format");
    // The row has no parent yet; l1->addLayout() below takes it over. The buttons already belong
    // to the page.
    auto *viewRow = new QHBoxLayout;
    viewRow->setSpacing(2);
    for (QPushButton *b : {TUpFolderBtn, TLargeIconBtn, TSmallIconBtn, TListIconBtn, TDetaiIIconBtn})
        viewRow->addWidget(b);

    FPictBtn = button(TabSheet1, "FPictBtn", "Pict", "Filter Pictures");
    FVideoBtn = button(TabSheet1, "FVideoBtn", "Video", "Filter Videos");
    FMusicBtn = button(TabSheet1, "FMusicBtn", "Music", "Filter Music");
    FSoundBtn = button(TabSheet1, "FSoundBtn", "Sound", "Filter Sounds");
    FTextBtn = button(TabSheet1, "FTextBtn", "Text", "Filter Text and Documents");
    FDataBtn = button(TabSheet1, "FDataBtn", "Data", "Filter Database Tables");
    FZipBtn = button(TabSheet1, "FZipBtn", "Zip", "Filter Zip Files");
    FAllBtn = button(TabSheet1, "FAllBtn", "All", "Display All File Types");
    FldrBtn = button(TabSheet1, "FldrBtn", "Fldr", "Go to Next Folder/Filter on the List");
    auto *filterRow = new QGridLayout;
    filterRow->setSpacing(2);
    // A running index, not a column: five buttons go in each row. Index 4 lands in row 0, column
    // 4, index 5 in row 1, column 0, and the ninth button, index 8, in row 1, column 3.
    int col = 0;
    for (QPushButton *b :
         {FPictBtn, FVideoBtn, FMusicBtn, FSoundBtn, FTextBtn, FDataBtn, FZipBtn, FAllBtn, FldrBtn}) {
        // An explicit minimum replaces the button's size hint as the layout's lower limit. Five
        // buttons and four gaps can then shrink to 5 * 20 + 4 * 2 = 108 pixels, whatever their
        // captions need.
        b->setMinimumWidth(20);
        filterRow->addWidget(b, col / 5, col % 5);
        ++col;
    }

    auto *split = new QSplitter(Qt::Vertical, TabSheet1);
    // The splitter becomes the parent of both views in place of the page. The order of these calls
    // sets the indexes: tree 0, list 1.
    split->addWidget(PTxShTree1);
    split->addWidget(PTxShList1);
    // Index 1 is the file list. The tree keeps a stretch of 0, so extra height goes to the list.
    split->setStretchFactor(1, 2);
    auto *l1 = new QVBoxLayout(TabSheet1);
    l1->setContentsMargins(4, 4, 4, 4);
    l1->setSpacing(2);
    l1->addWidget(PTxShCombo1);
    l1->addLayout(viewRow);
    // The stretch of 1 gives the splitter all the spare height; the boxes and button rows keep
    // their own.
    l1->addWidget(split, 1);
    l1->addWidget(CMBFILTER);
    l1->addLayout(filterRow);
    addTab(TabSheet1, QStringLiteral("Find and Open"));

    // --- Organize -------------------------------------------------------------
    TabSheet2 = makePage("TabSheet2");
    CMBORGNZ = new QComboBox(TabSheet2);
    CMBORGNZ->setObjectName(QStringLiteral("CMBORGNZ"));
    CMBORGNZ->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Shows a kind, or after a pass the path where the walk stands: only an
    // editable box can show a text that is none of its entries. The user
    // still only chooses.
    CMBORGNZ->setEditable(true);
    CMBORGNZ->setInsertPolicy(QComboBox::NoInsert);
    // lineEdit() returns null for a box that is not editable, so setEditable(true) has to come
    // before this line.
    CMBORGNZ->lineEdit()->setReadOnly(true);
    // A plain view without items of its own: it stays empty until a model is set. TreeView2 and
    // TreeView3 are QTreeWidgets and hold their items themselves.
    TreeView1 = new QTreeView(TabSheet2);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    Label1 = new QLabel(TabSheet2);
    Label1->setObjectName(QStringLiteral("Label1"));
    OrgGoBtn = button(TabSheet2, "OrgGoBtn", "Go", "Organize Entire Disk");
    OrgThumbBtn = button(TabSheet2, "OrgThumbBtn", "Thumbs", "View ThumbNails of the List");
    OrgHelpBtn = button(TabSheet2, "OrgHelpBtn", "Help", "Help with Organizing");
    auto *row2 = new QHBoxLayout;
    row2->addWidget(OrgGoBtn);
    row2->addWidget(OrgThumbBtn);
    row2->addWidget(OrgHelpBtn);
    auto *l2 = new QVBoxLayout(TabSheet2);
    l2->setContentsMargins(4, 4, 4, 4);
    l2->addWidget(CMBORGNZ);
    l2->addLayout(row2);
    l2->addWidget(TreeView1, 1);
    l2->addWidget(Label1);
    addTab(TabSheet2, QStringLiteral("Organize"));

    // --- Play Lists -------------------------------------------------------------
    TabSheet3 = makePage("TabSheet3");
    TreeView2 = new QTreeWidget(TabSheet3);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    Label10 = new QLabel(TabSheet3);
    Label10->setObjectName(QStringLiteral("Label10"));
    TbNewListBtn = button(TabSheet3, "TbNewListBtn", "New", "Create Albums and Play Lists");
    TbBrowse = button(TabSheet3, "TbBrowse", "Browse", "View Photo Album using ThumbNails");
    TORSdeShwBtn = button(TabSheet3, "TORSdeShwBtn", "Play", "Show Slide Show when playing Music.");
    TRefreshBtn = button(TabSheet3, "TRefreshBtn", "Refresh", "Refresh File Organizer");
    auto *row3 = new QHBoxLayout;
    row3->addWidget(TbNewListBtn);
    row3->addWidget(TbBrowse);
    row3->addWidget(TORSdeShwBtn);
    row3->addWidget(TRefreshBtn);
    auto *l3 = new QVBoxLayout(TabSheet3);
    l3->setContentsMargins(4, 4, 4, 4);
    l3->addLayout(row3);
    l3->addWidget(Label10);
    l3->addWidget(TreeView2, 1);
    addTab(TabSheet3, QStringLiteral("Play Lists"));

    // --- History ------------------------------------------------------------------
    TabSheet4 = makePage("TabSheet4");
    // The main window hands this tree, Label11 and both buttons below to THistoryPage.
    TreeView3 = new QTreeWidget(TabSheet4);
    TreeView3->setObjectName(QStringLiteral("TreeView3"));
    TreeView3->setHeaderHidden(true);
    Label11 = new QLabel(TabSheet4);
    Label11->setObjectName(QStringLiteral("Label11"));
    HistDelBtn = button(TabSheet4, "HistDelBtn", "Delete", "Delete Highlighted Viewing History");
    HistClrBtn = button(TabSheet4, "HistClrBtn", "Clear", "Clear Viewing History");
    auto *row4 = new QHBoxLayout;
    row4->addWidget(HistDelBtn);
    row4->addWidget(HistClrBtn);
    auto *l4 = new QVBoxLayout(TabSheet4);
    l4->setContentsMargins(4, 4, 4, 4);
    l4->addLayout(row4);
    l4->addWidget(Label11);
    l4->addWidget(TreeView3, 1);
    addTab(TabSheet4, QStringLiteral("History"));
}

// The row number in a box is the kind's index: ApplyFilterIndex() uses one number both for the
// catalog and as the current row of CMBFILTER. The captions must therefore go in unsorted and
// without gaps.
void TSidePane::fillKinds(const TFileCatalog &catalog)
{
    for (QComboBox *box : {CMBFILTER, CMBORGNZ}) {
        // Clearing first keeps a second call from doubling the entries. Adding the first caption
        // to an emptied box also selects row 0, which is why InitVariables() sets CMBORGNZ back to
        // -1 after this call.
        box->clear();
        for (const QString &caption : catalog.KindCaptions)
            box->addItem(caption);
    }
}
