#pragma once
// The side pane of the main window: four pages, "Find and Open", "Organize",
// "Play Lists" and "History". It only builds and holds the controls; the main
// window wires their commands.

#include <QTabWidget>

class QComboBox;
class QMenu;
class QTreeView;
class QLabel;
class QPushButton;
class QTreeView;
class QTreeWidget;
class TFileCatalog;
class TFolderList;

class TSidePane : public QTabWidget
{
    Q_OBJECT
public:
    explicit TSidePane(QWidget *parent = nullptr);

    // Puts the 38 kind captions into both filter boxes.
    void fillKinds(const TFileCatalog &catalog);

    // "Find and Open"
    QWidget *TabSheet1 = nullptr;
    QComboBox *PTxShCombo1 = nullptr; // drive and folder box
    QTreeView *PTxShTree1 = nullptr;  // folder tree
    TFolderList *PTxShList1 = nullptr;
    QMenu *AdvPopupMenu3 = nullptr; // "Back" and "Forward" on the file list
    QComboBox *CMBFILTER = nullptr;
    QPushButton *TUpFolderBtn = nullptr;
    QPushButton *TLargeIconBtn = nullptr, *TSmallIconBtn = nullptr, *TListIconBtn = nullptr,
                *TDetaiIIconBtn = nullptr;
    QPushButton *FPictBtn = nullptr, *FVideoBtn = nullptr, *FMusicBtn = nullptr, *FSoundBtn = nullptr,
                *FTextBtn = nullptr, *FZipBtn = nullptr, *FDataBtn = nullptr, *FAllBtn = nullptr;
    QPushButton *FldrBtn = nullptr;
    // "Organize"
    QWidget *TabSheet2 = nullptr;
    QComboBox *CMBORGNZ = nullptr;
    QTreeView *TreeView1 = nullptr;
    QPushButton *OrgGoBtn = nullptr, *OrgThumbBtn = nullptr, *OrgHelpBtn = nullptr;
    QLabel *Label1 = nullptr;
    // "Play Lists"
    QWidget *TabSheet3 = nullptr;
    QTreeWidget *TreeView2 = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *TbNewListBtn = nullptr, *TbBrowse = nullptr, *TORSdeShwBtn = nullptr, *TRefreshBtn = nullptr;
    // "History"
    QWidget *TabSheet4 = nullptr;
    QTreeWidget *TreeView3 = nullptr;
    QLabel *Label11 = nullptr;
    QPushButton *HistDelBtn = nullptr, *HistClrBtn = nullptr;

private:
    QPushButton *button(QWidget *page, const char *name, const char *caption, const char *hint);
};
