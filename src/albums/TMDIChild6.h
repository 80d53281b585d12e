#pragma once
// The album editor: the album store shown as a tree of three levels (the
// three categories, their lists, each list's files in play order), the
// panel that creates a list or edits a list or an entry, and the commands
// that add, move, delete, play and show lists. It is the only writer of the
// store. What it needs of the main window (the side pane's selection, the
// folder list's files) comes through the hooks it is made with; what it asks
// of the main window goes out as signals.

#include "AlbumIconTable.h"
#include "core/AlbumStore.h"
#include "core/FileCatalog.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The files selected on the side pane's active page.
struct TAlbumSideSelection
{
    enum class Page
    {
        FindAndOpen,
        Organize,
        PlayLists,
        History
    };
    Page page = Page::FindAndOpen;
    QStringList paths; // in list order
};

struct TAlbumEditorHooks
{
    std::function<TAlbumSideSelection()> sideSelection;
    // The folder list's files, when it shows the folder chosen in the folder tree.
    std::function<QStringList()> folderFiles;
    // Moves the folder list's highlight down one item after an add from it.
    std::function<void()> advanceFileList;
};

class TMDIChild6 : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *Caption = "Create and Maintain Photo Albums and Play Lists";
    // Data roles of the tree's items holding their record.
    enum Role
    {
        NameRole = Qt::UserRole + 1,
        PathRole,
        DescriptionRole,
        KindRole,
    };

    TMDIChild6(const QString &appFolder, TAlbumEditorHooks hooks, QWidget *parent = nullptr);
    ~TMDIChild6() override;

    // --- controls --------------------------------------------------------------
    QLabel *Label10 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QToolButton *NewListBtn = nullptr, *ORViewBtn = nullptr, *ORPrintBtn = nullptr, *ORBackRestBtn = nullptr,
                *ORAutoBtn = nullptr, *ORAddBtn = nullptr, *ORAddAll = nullptr, *ORDelFileBtn = nullptr,
                *ORDelAllBtn = nullptr, *ORUpBtn = nullptr, *ORDownBtn = nullptr, *ORRunBtn = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *ORText1 = nullptr, *ORText2 = nullptr, *ORText3 = nullptr;
    QLabel *ORLabel2 = nullptr; // "Icon Path:" or "File Path:"
    QGroupBox *RDORGN = nullptr;
    QButtonGroup *RDORGNItems = nullptr;
    QPushButton *ORAdd = nullptr, *ORSaveBtn = nullptr, *ORHelpBtn = nullptr, *ORExitBtn = nullptr;

    // --- state -------------------------------------------------------------------
    QString CurrentList;     // name of the current list, or a category's text when none is
    QString CurrentCategory; // category text of the current list
    int EditMode = 1;        // 0 the panel makes a new list, 1 edits a list, 2 an entry
    bool Modified = false;

    // --- operations ----------------------------------------------------------------
    // Builds the tree from the store (done once when the window is first shown).
    void LoadOrganizer();
    // Writes the store in tree order; false (with a message) when it could not.
    bool SaveOrganizer();
    // Adds one file to the current list; false when refused.
    bool AddOrganizerFile(const QString &path);
    // The tree position (every node counted from the top) of the first node
    // named `name` under a parent labelled `parentName`, or -1 (case ignored).
    int FindOrganizeIndex(const QString &name, const QString &parentName) const;
    QTreeWidgetItem *NodeAt(int position) const;
    int NodeCount() const;
    int SetOrganizerIcon(const QString &path);
    int ChkDupIcon(const QString &path) const { return m_icons.ChkDupIcon(path); }
    // The store was replaced behind the editor (a restore): show it, dropping
    // the tree shown so far.
    void ReloadStore();
    // A file sent from the player: added to the current list when it is a play
    // list of `kind` ("V" or "M"), else to the first list of that kind; with no
    // such list the panel opens for a new one. Whether it was added.
    bool AddToPlayList(const QString &path, const QString &kind);

    // The commands, as the buttons and keys run them.
    void NewListBtnClick();
    void ORViewBtnClick();
    void ORAutoBtnClick();
    void ORAddSource();
    void ORAddAllClick();
    void ORDelFileBtnClick();
    void ORDelAllBtnClick();
    void ORUpBtnClick();
    void ORDownBtnClick();
    void ORRunBtnClick();
    void ORSaveBtnClick();
    void NodeClicked(QTreeWidgetItem *node);

    static int levelOf(const QTreeWidgetItem *node);
    static TORRec recordOf(const QTreeWidgetItem *node);

signals:
    void openFileRequested(const QString &path);
    void playListRequested(bool music, const QStringList &paths);
    void thumbnailsRequested(const QString &caption, const QStringList &paths);
    // The store was written: the Play Lists page rebuilds from it.
    void storeSaved();
    void printRequested();
    void backupRequested();
    // Automatic selection went on or off: the folder list allows several
    // selected files while it is on.
    void autoAddChanged(bool on);
    // The quick tips of this window, when the options ask for them at start.
    void tipsRequested(int mode);

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void wireControls();
    void SaveIfModified();
    int categoryOfPanel() const; // the category chosen in RDORGN
    void setPanelCategory(int category);
    QTreeWidgetItem *categoryNode(int category) const;
    // The list named CurrentList in CurrentCategory, or null when no list is current.
    QTreeWidgetItem *currentListNode() const;
    QTreeWidgetItem *addListNode(const TORRec &rec, int category);
    QTreeWidgetItem *makeEntryNode(const TORRec &rec, const QIcon &icon, const QString &shownAfterName);
    void setRecord(QTreeWidgetItem *node, const TORRec &rec);
    void markMissing(QTreeWidgetItem *entry);
    QIcon listIcon(const TORRec &rec, int category);
    void moveNode(QTreeWidgetItem *node, int toIndex);
    void addPaths(const QStringList &paths);
    void addDroppedUrls(const QList<QUrl> &urls);
    void setAutoAdd(bool on);

    QString m_appFolder;
    TAlbumEditorHooks m_hooks;
    TFileCatalog m_catalog;
    QList<QIcon> m_images; // 0..3 the stock images, then the icon files loaded
    TAlbumIconTable m_icons;
    bool m_loaded = false;
    bool m_quiet = false;  // the tree's selection is being changed by the editor itself
    bool m_adding = false; // an add from the side pane is under way
};
