#pragma once
// The main window: the frame with its menu, toolbar, side pane, tab strip of
// child windows and status bar. It owns the file-type catalogue, the
// dialogs that live for the whole run and the start-up and shutdown sequence.

#include "MainMenu.h"
#include "TLoadForm1.h"
#include "albums/AlbumIconTable.h"
#include "core/FileCatalog.h"
#include "core/OptionsFile.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace resizemath {
struct CaptureArea;
}

class TMDIChild3;
class TMDIChild6;
class TMDIChild9;
class QFrame;
class QImage;
struct TAlbumSideSelection;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTimer;
class TChildWindows;
class TMDIChild4;
class TMDIChild1;
class TMDIChild5;
class THistoryPage;
class TSetConf1;
class TSetFolder1;
class TFindFile1;
class TNewImage1;
class TGetURL1;
class FileWalker;
class FindThread;
struct FindOutcome;
struct PictureSource;
class OrganizerListModel;
class QAbstractButton;
class QFileSystemModel;
class TSidePane;
class TQuikTips1;
class TAbout1;
class QTreeWidgetItem;

class TLumview1 : public QMainWindow, public TMainState
{
    Q_OBJECT
public:
    explicit TLumview1(QWidget *parent = nullptr);
    ~TLumview1() override;

    // Handed over by main() before the window is first shown.
    void setCommandLineFiles(const QStringList &files) { m_commandLineFiles = files; }
    void setSplash(TLoadForm1 *splash) { m_splash = splash; }

    // --- catalogue and main-window state --------------------------------------
    TFileCatalog Catalog;
    QString CaptionBase;
    // The main window's caption. It stays as set here: a maximized child
    // window would otherwise append its own caption in brackets.
    void SetCaption(const QString &caption);
    // First start (no settings yet): a good share of the screen, centred.
    void FitFirstStartPlacement();
    // The main window's side of a thumbnail window: opening its files and
    // its note in the status bar.
    void ConnectThumbnailWindow(TMDIChild5 *thumbs);
    void ShowStatusNote(const QString &note);
    int PaneWidth = 250;
    QString FindMask = QStringLiteral("*.JPG");
    QString FilterPattern;
    bool Starting = true;

    // --- controls ---------------------------------------------------------------
    TMainCommands Commands;
    QComboBox *TCMBWIN = nullptr;
    QSplitter *Splitter1 = nullptr;
    TSidePane *PageControl1 = nullptr;
    QTabBar *AdvOfficeMDITabSet1 = nullptr;
    QMdiArea *MDIClient = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 5> StatusPanels{};
    QLabel *WorkStatus = nullptr; // progress and outcome of searches and passes
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenu1 = nullptr;     // hidden window menu: one entry per opened file
    QListWidget *ListBox2 = nullptr; // quick folder list (FldrList.Ini)
    QListWidget *ListBox3 = nullptr; // folders visited, for Back and Forward
    QListWidget *ListBox4 = nullptr; // scanner and camera sources
    QListWidget *ListBox5 = nullptr; // play queue

    // --- dialogs that live for the whole run --------------------------------------
    TFindFile1 *FindFile1 = nullptr;
    TNewImage1 *NewImage1 = nullptr;
    TGetURL1 *GetURL1 = nullptr;
    TSetFolder1 *SetFolder1 = nullptr;
    TSetConf1 *SetConf1 = nullptr;

    // --- "Find and Open" page ---------------------------------------------------------
    QString SelectedPath;
    QString SelectedName;
    int SelectedIndex = -1;
    bool Navigating = false;
    QString LastAutoAdded;
    // The editors' add operations for automatic mode; set by each editor
    // when it exists, empty until then.
    std::function<void(const QString &)> AddOrganizerFile, AddDistributeFile, AddSlideShowFile;
    // Hands a path selected in the side pane to the editors in automatic mode,
    // in their fixed order. Returns whether any editor was in automatic mode.
    // The file list hands over each path once, organizer first; the organizer
    // list hands over every click, slide show first.
    enum class AutoAddFrom
    {
        FileList,
        OrganizerList
    };
    bool AutoAddSelected(const QString &path, AutoAddFrom from = AutoAddFrom::FileList);
    void GoBack();
    void GoForward();
    void FldrBtnClick();
    void FilterButtonClick(int kind);
    void RestorePane();

    // --- disk search ---------------------------------------------------------------------
    int FindKind = 0;
    QString FindText;
    // The walker keeps its place between searches for the whole run.
    std::unique_ptr<FileWalker> DIWildFileFinder1;
    // Starts a search for pattern, or stops the running one.
    void FindFile(const QString &pattern);
    void TFindBtnClick();
    void TFindNxtBtnClick();

    // --- organizer list -------------------------------------------------------------------
    std::unique_ptr<FileWalker> DIWildFileFinder2;
    OrganizerListModel *OrganizerList = nullptr;
    void OrgGoBtnClick();
    // Loads OrgnFile.Txt when the list is empty (the page was activated).
    void LoadOrganizerList2();

    // --- albums and play lists ---------------------------------------------------------
    // Rebuilds the "Play Lists" page from the album store; whether both files
    // were read. Called at start-up, by the page's refresh button, after the
    // album editor saves and after a restore.
    bool LoadPlayLists();
    // Plays a video or music play list: the queue goes to ListBox5 and the
    // player, music first offers the quick show, then the first file opens.
    // Nothing while a list is playing or when `paths` is empty.
    void PlayAlbumList(bool music, const QStringList &paths);
    // A thumbnail window captioned `caption` holding the pictures of `paths`.
    void ShowAlbumThumbnails(const QString &caption, const QStringList &paths);
    // The page's state: the list last selected (its name and category text)
    // and the list being played.
    QString SelectedList, SelectedCategory, PlayListName;
    // TreeView2's nodes in tree order; a node's position is its index here.
    QList<QTreeWidgetItem *> PlayListNodes() const;
    // The position of the first node named `name` under `parent`, by the
    // album editor's rule (case ignored); -1 when none.
    int FindOrganizeIndex(const QString &name, const QString &parent) const;
    // The page's photo albums by name, in tree order.
    QStringList PhotoAlbumNames() const;
    // The files of the album the quick show names, in tree order.
    QStringList QuickShowPictures(const QString &album) const;
    void TreeView2Click(QTreeWidgetItem *item);
    void TreeView2DblClick(QTreeWidgetItem *item);
    // TORSdeShwBtn and a double-click on a list: asks, then plays it.
    void PlaySelectedList();
    void TbBrowseClick();
    // The album printing dialog.
    void PrintAlbumsClick();

    // --- album editor and the store's backup ----------------------------------------------
    // The one album editor: made on first use, brought forward after that.
    QPointer<TMDIChild6> AlbumEditor;
    TMDIChild6 *OpenAlbumEditor();
    // The backup dialog with backup or restore chosen. An open editor saves
    // its changes first, and shows the store again after a restore.
    void ShowBackupRestore(bool restore);
    // What the editor takes from the side pane: the active page's selected
    // files, the folder list's files, the folder list's highlight moving on.
    TAlbumSideSelection AlbumSideSelection() const;
    QStringList AlbumFolderFiles() const;
    void AdvanceFileList();
    // A player's "add to play list" goes to the editor.
    void ConnectPlayerToAlbums(TMDIChild3 *player);
    void SetupAlbumEditor();

    // --- thumbnails -------------------------------------------------------------------------
    // File > Open: the open dialog, its choice goes to the opener.
    void TOpenBtnClick();
    // The thumbnails command: a window for the folder list's folder and filter.
    void TThumbsBtnClick();
    // A thumbnail window of the organizer list's pictures.
    void OrgThumbBtnClick();

    // --- slide shows (TLumview1Slides.cpp) ------------------------------------------
    // The one show editor while it is open.
    QPointer<TMDIChild4> SlideEditor;
    // "Create Slide Show": brings the editor forward, or makes it.
    void CreateSlideShowClick();
    // "Run Slide Show" (asks for a show file) and "Run Slide Show on Current
    // Folder" (the file list's pictures and multimedia files), modal.
    void RunSlideShowClick(bool onFolder);
    // A show file handed to the opener: the editor opens it.
    void OpenSlideShowFile(const QString &path);
    void bindSlideShowCommands();

    // --- child windows and history ------------------------------------------------
    TChildWindows *Children = nullptr;
    THistoryPage *History = nullptr;

    // Files given to the opener while the child windows that show them are
    // not part of the program yet: recorded, then handed to the registered
    // program like files of other programs.
    QStringList DeferredFiles;

    // Opens a file with the program the desktop registers for its type.
    // Errors are ignored. Replaceable so tests do not start desktop programs.
    std::function<void(const QString &)> OpenWithRegisteredProgram;

    // --- services ----------------------------------------------------------------------
    void InitVariables();
    void ApplyMainColors();
    // Shows path in the child window its type calls for, or hands it to the
    // registered program.
    void OpenFileWindow(const QString &path);
    // The same for a new image's screen capture, which its picture window
    // trims to `area` as soon as it is read.
    void OpenNewImageWindow(const QString &path, const resizemath::CaptureArea &area);
    // The help window at a page of Help/ ("Index.htm"; found without regard
    // to case): made when none is open, else handed the page and brought to
    // the front. showIndex opens its index of topics too.
    void ShowHelpTopic(const QString &topicFile, bool showIndex = false);
    // The properties of the active child window's file, or of the current
    // file when no child window is open; nothing for a name without extension.
    void FilePropertiesClick();
    QPointer<TMDIChild9> HelpWindow;
    // Saves the file of `child` (the active child window when null) under a
    // name the user chooses: pictures in any save format, other files as a copy.
    void SaveActiveFile(QWidget *child = nullptr);
    // Extracts an archive into the folder named after it beside it.
    void ExtractArchive(const QString &archive);
    bool LoadFolderList();
    void SetStatusText(int panel, const QString &text);
    QString StatusText(int panel) const;
    QString OptionsPath() const;

    // --- tips window and about box (TLumview1Tips.cpp) -----------------------------
    TQuikTips1 *QuikTips1 = nullptr;
    TAbout1 *About1 = nullptr;
    // The tips window in a mode (TipsMode): shown, or given the mode when it
    // is shown already.
    void ShowTips(int mode);
    void ShowAbout();
    // A child window's requests for tips and the about box.
    template <class Window> void ConnectTips(Window *window)
    {
        connect(window, &Window::tipsRequested, this, &TLumview1::ShowTips);
        if constexpr (requires { &Window::aboutRequested; })
            connect(window, &Window::aboutRequested, this, &TLumview1::ShowAbout);
    }

    // Start-up steps run when the window is first shown.
    void FormShow();
    // Close query: stops workers, closes children, empties Temp.
    void FormCloseQuery();
    // Close handler: takes placement and folder, writes Options.INI.
    void FormClose();

signals:
    // A disk search has ended and its outcome is shown.
    void searchDone();
    // An organizer pass or load has ended.
    void organizerDone();

public slots:
    void FileExitItem1Click();
    void SetColorsClick();
    void SetOptionsClick();

protected:
    void showEvent(QShowEvent *) override;
    void changeEvent(QEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    // Files dropped from a file manager open as if chosen with Open.
    void dragEnterEvent(QDragEnterEvent *) override;
    void dropEvent(QDropEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_caption;
    void buildFrame();
    void SetupBrowser();
    void FolderChanged(const QString &folder);
    void FileListSelect();
    void CMBFILTERTyped();
    void FolderListItemClick();
    void bindCommands();
    void bind(std::initializer_list<const char *> names, const std::function<void()> &handler);
    void CreateDialogs();
    // Makes the tips window and the about box, and binds the Help menu's
    // entries for them.
    void SetupTips();
    void Timer1Timer();
    void CMBFILTERClick(int index);
    void ApplyFilterIndex(int index);
    void RecordPlacement();
    void ShowConf(const QString &mode);
    void windowCommand(const QString &name);

    QStringList m_commandLineFiles;
    QPointer<TLoadForm1> m_splash;
    QFileSystemModel *m_treeModel = nullptr;
    QPointer<FindThread> m_findThread;
    void FindThreadDone(const FindOutcome &outcome);
    // The stop picture while a search, pass or load runs; the search picture otherwise.
    void SetSearchPicture(QAbstractButton *button, bool running);
    void SetupOrganizer();
    void SetupPlayLists();
    // The Play Lists page's image list: the stock images, then list icons.
    QList<QIcon> m_playListImages;
    std::unique_ptr<TAlbumIconTable> m_playListIcons;
    // Caption, status panels and the file to reopen follow the active child.
    void ChildActivated(QMdiSubWindow *w);
    void OpenFileWindowWith(const QString &path, const std::optional<resizemath::CaptureArea> &trim);
    // document: shown by the browser (a page, an office file, a PDF).
    void OpenTextWindow(const QString &path, bool document);
    // The player window for a video, music or sound file (tab image 2).
    void OpenMediaWindow(const QString &path);
    void OrganizerWorkDone();
    QPointer<QThread> m_organizerThread;
    bool m_shown = false;
    bool m_closed = false;

    // --- one-file commands of the File menu (TLumview1Files.cpp) ----------------------
public:
    // Rename ("R") or move ("M") a file the user picks, to a name the user
    // chooses; an existing file is replaced only after the replace question.
    void CopyRenameFile(const QString &mode);
    // The folder list's selected item to the desktop's trash, after asking.
    void DeleteFileClick();
    // A picture in CurrentFile: File > Open, then the save dialog for it.
    void ConvertFileClick();
    // A new sub-folder of the folder tree's folder, named in place.
    void CreateNewFolderClick();
    void CaptureScreenClick();
    // A contact sheet of the folder list's pictures in a new picture window.
    void PicturizeClick();
    // The panel with the scanner and camera sources (ListBox4).
    void TwainSelectSourceClick();
    // Pictures from the chosen source, each saved in Pictures/ and opened.
    void TwainAcquireClick();
    // A picture made in the program (capture, contact sheet) in a picture
    // window captioned `caption`, as a new, changed picture.
    void OpenMadePicture(const QString &caption, const QImage &picture);
    // Filled once at start-up from the scanner search; the hourglass and
    // sources list show when it is done.
    QFrame *Frame2 = nullptr;
    // The filter list of the rename and move open dialog, built on first use.
    QStringList RenameFilters;

signals:
    // The scanner search at start-up has filled ListBox4.
    void scanSourcesListed();
    // An acquisition has ended (all its pictures saved and opened).
    void acquisitionDone();

private:
    void SetupFileCommands();
    // The scanner search on a worker; the window does not wait for it.
    void ListScanSources();
    // The main window leaves the screen for a capture and comes back after.
    void CaptureWhenHidden(int waitedMs);
    void CaptureDone(const QImage &desktop, const QString &error);
    void AcquireDone(QPointer<TMDIChild5> thumbs, const QList<QImage> &pictures, const QString &error);
    // The picture window for source, with the main window's connections.
    TMDIChild1 *AddPictureWindow(PictureSource source);
    bool m_acquiring = false;
    Qt::WindowStates m_stateBeforeCapture;
};
