#include "TLumview1.h"

#include "ChildWindows.h"
#include "HistoryPage.h"
#include "SidePane.h"
#include "TFindFile1.h"
#include "TLoadForm1.h"
#include "TSetConf1.h"
#include "TSetFolder1.h"
#include "ZipExtractDialog.h"
#include "core/AppPaths.h"
#include "core/AppVersion.h"
#include "core/FileUtils.h"
#include "core/Globals.h"
#include "core/TextLines.h"
#include "documents/DocumentBrowser.h"
#include "documents/TGetURL1.h"
#include "documents/TMDIChild2.h"
#include "documents/TProperties1.h"
#include "help/TMDIChild9.h"
#include "media/TMDIChild3.h"
#include "organize/FindThread.h"
#include "organize/OrganizerListModel.h"
#include "picture/TMDIChild1.h"
#include "picture/TMDIChild5.h"
#include "picture/TNewImage1.h"
#include "platform/FileWalker.h"
#include "platform/ZipArchive.h"
#include "ui/FolderList.h"
#include "ui/HelpRequests.h"
#include "ui/KindIcons.h"
#include "ui/MessageBoxes.h"
#include "ui/OpenDialogFilter.h"
#include "ui/SchemeStyle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TLumview1::TLumview1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TLumview1"));
    setAcceptDrops(true);
    SetCaption(QStringLiteral(LUMORA_NAME_AND_VERSION));
    Starting = true;
    DIWildFileFinder1 = std::make_unique<FileWalker>();
    DIWildFileFinder1->setStartFolder(QStringLiteral("/"));
    DIWildFileFinder1->setRecursive(true);
    buildFrame();
    SetupBrowser();
    bindCommands();
    SetupFileCommands();
    SetupOrganizer();
    SetupAlbumEditor();
    SetupPlayLists();
    CreateDialogs();
    // Escape anywhere in this window raises the stop flag, whichever control
    // has the keyboard.
    qApp->installEventFilter(this);
}

TLumview1::~TLumview1()
{
    qApp->removeEventFilter(this);
    // Child windows still open are destroyed with the frame below this
    // destructor; their signals must not reach this half-destroyed window.
    MDIClient->disconnect(this);
    delete Children;
    Children = nullptr;
    // Closing only raised the stop flag; the workers end within one step.
    for (QThread *worker : {static_cast<QThread *>(m_findThread.data()), m_organizerThread.data()}) {
        if (worker && worker->isRunning()) {
            Globals().StopRequested = true;
            worker->wait();
        }
    }
}

void TLumview1::buildFrame()
{
    buildMainMenu(menuBar(), Commands);
    auto *toolbar = new QToolBar(this);
    buildMainToolbar(toolbar, Commands);
    addToolBar(Qt::TopToolBarArea, toolbar);
    TCMBWIN = Commands.TCMBWIN;

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    PageControl1 = new TSidePane(Splitter1);

    auto *right = new QWidget(Splitter1);
    right->setObjectName(QStringLiteral("ClientPanel"));
    AdvOfficeMDITabSet1 = new QTabBar(right);
    AdvOfficeMDITabSet1->setObjectName(QStringLiteral("AdvOfficeMDITabSet1"));
    AdvOfficeMDITabSet1->setDocumentMode(true);
    AdvOfficeMDITabSet1->setExpanding(false);
    MDIClient = new QMdiArea(right);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    rl->addWidget(AdvOfficeMDITabSet1);
    rl->addWidget(MDIClient, 1);
    Splitter1->addWidget(PageControl1);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({PaneWidth, 550});
    setCentralWidget(Splitter1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(60);
        StatusPanels[static_cast<size_t>(i)] = panel;
        StatusBar1->addPermanentWidget(panel, i == 0 ? 1 : 0);
    }
    // Long work of the main window (the disk search, the organizer pass)
    // says here how far it has come and how it ended.
    WorkStatus = new QLabel(StatusBar1);
    WorkStatus->setObjectName(QStringLiteral("WorkStatus"));
    WorkStatus->setMinimumWidth(0);
    WorkStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(WorkStatus, 2);
    setStatusBar(StatusBar1);

    // Lists the program keeps without showing them.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto hiddenList = [this](const char *name) {
        auto *list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(name));
        list->hide();
        return list;
    };
    ListBox2 = hiddenList("ListBox2");
    ListBox3 = hiddenList("ListBox3");
    ListBox4 = hiddenList("ListBox4");
    ListBox5 = hiddenList("ListBox5");

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TLumview1::Timer1Timer);

    Children = new TChildWindows(MDIClient, AdvOfficeMDITabSet1, TCMBWIN, PopupMenu1, this);
    connect(MDIClient, &QMdiArea::subWindowActivated, this, &TLumview1::ChildActivated);
    History = new THistoryPage(PageControl1->TreeView3, PageControl1->Label11, PageControl1->HistDelBtn,
                               PageControl1->HistClrBtn, Catalog, this);
    connect(History, &THistoryPage::openRequested, this, &TLumview1::OpenFileWindow);
    // The menu entry offers Lumora for the media and text files it hands on;
    // where the desktop makes it their default program, a file handed on comes
    // straight back to a new copy. That copy must not hand it on again, or the
    // two would start each other without end: the name travels with the
    // hand-off in the environment the desktop's opener passes on.
    const QString handedBack = qEnvironmentVariable("LUMORA_HANDED_ON");
    qunsetenv("LUMORA_HANDED_ON");
    OpenWithRegisteredProgram = [this, handedBack](const QString &file) {
        if (!handedBack.isEmpty() && file == handedBack) {
            Msg::error(this,
                       QStringLiteral("No program other than Lumora is registered to open ") + file +
                           QStringLiteral(". Choose one in the desktop's settings for this kind of file."));
            return;
        }
        // The desktop's opener, never a shell command line built from the name.
        const QUrl url = file.contains(QLatin1String("://")) ? QUrl(file) : QUrl::fromLocalFile(file);
        // Left set: some desktops' openers start the program after this returns.
        qputenv("LUMORA_HANDED_ON", file.toUtf8());
        QDesktopServices::openUrl(url);
    };
}

void TLumview1::bind(std::initializer_list<const char *> names, const std::function<void()> &handler)
{
    // One command, reached from every menu entry and toolbar button named.
    for (const char *name : names) {
        const QString key = QString::fromLatin1(name);
        if (QAction *a = Commands.actions.value(key)) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, handler);
        }
        if (QToolButton *b = Commands.buttons.value(key)) {
            b->setEnabled(true);
            connect(b, &QToolButton::clicked, this, handler);
        }
    }
}

void TLumview1::bindCommands()
{
    bindStandardKeys(Commands);
    bind({"FileExitItem1"}, [this] { FileExitItem1Click(); });
    bind({"TCloseBtn", "FileCloseItem1"}, [this] { Children->closeActive(); });
    bind({"TNextBtn"}, [this] { Children->activateNext(); });
    bind({"TPrevBtn"}, [this] { Children->activatePrevious(); });
    bind({"TFindBtn", "FindFilesItem1"}, [this] { TFindBtnClick(); });
    bind({"TFindNxtBtn", "FindNextItem1"}, [this] { TFindNxtBtnClick(); });
    bind({"TOpenBtn", "FileOpenItem1"}, [this] { TOpenBtnClick(); });
    bind({"TThumbsBtn", "ViewThumbsItem1"}, [this] { TThumbsBtnClick(); });
    bind({"FolderListItem1"}, [this] { FolderListItemClick(); });
    bind({"FileOpenWithItem1"}, [this] {
        if (!Globals().CurrentFile.isEmpty())
            OpenWithRegisteredProgram(Globals().CurrentFile);
    });
    bind({"TSaveBtn", "FileSaveAsItem1"}, [this] {
        if (!MDIClient->subWindowList().isEmpty())
            SaveActiveFile();
    });
    bind({"FileNewImageItem1"}, [this] { NewImage1->show(); });
    bind({"HelpContentsItem1", "THelpBtn"}, [this] { ShowHelpTopic(QStringLiteral("Index.htm")); });
    bind({"HelpIndexItem1"}, [this] { ShowHelpTopic(QStringLiteral("Index.htm"), true); });
    bind({"FilePropertiesItem1"}, [this] { FilePropertiesClick(); });
    bind({"TURLBtn", "FileInternetItem1"}, [this] {
        GetURL1->show();
        GetURL1->raise();
        GetURL1->activateWindow();
    });
    connect(&HelpRequests::instance(), &HelpRequests::topicRequested, this, &TLumview1::ShowHelpTopic);
    bind({"SetColorsItem1", "TColorBtn"}, [this] { SetColorsClick(); });
    bind({"SetOptionsItem1", "TPrgOptBtn"}, [this] { SetOptionsClick(); });
    bindSlideShowCommands();

    for (const char *name : {"WindowCascadeItem1", "WindowTileHorzItem1", "WindowTileVertItem1",
                             "WindowMinimizeItem1", "WindowArrangeItem1"}) {
        QAction *a = Commands.actions.value(QString::fromLatin1(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, name] { windowCommand(QString::fromLatin1(name)); });
    }
    // The platform's list of child windows below the window commands.
    QMenu *windowMenu = Commands.menus.value(QStringLiteral("Window1"));
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
        for (QAction *a : windowMenu->actions())
            if (a->property("childWindow").isValid())
                windowMenu->removeAction(a), a->deleteLater();
        for (QMdiSubWindow *w : MDIClient->subWindowList()) {
            QAction *a = windowMenu->addAction(w->windowTitle());
            a->setProperty("childWindow", true);
            a->setCheckable(true);
            a->setChecked(w == MDIClient->activeSubWindow());
            connect(a, &QAction::triggered, MDIClient, [this, w] { MDIClient->setActiveSubWindow(w); });
        }
    });
}

void TLumview1::FilePropertiesClick()
{
    TGlobals &g = Globals();
    if (QMdiSubWindow *active = MDIClient->activeSubWindow())
        g.CurrentFile = active->widget() ? active->widget()->windowTitle() : active->windowTitle();
    if (g.CurrentFile.isEmpty() || TFileCatalog::UpperExtension(g.CurrentFile).isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileProperties properties = readFileProperties(g.CurrentFile, Catalog);
    QApplication::restoreOverrideCursor();
    TProperties1 dialog(properties, this);
    dialog.exec();
}

void TLumview1::ShowHelpTopic(const QString &topicFile, bool showIndex)
{
    TGlobals &g = Globals();
    const QString relative = QStringLiteral("Help/") + topicFile;
    const QString found = AppPaths::findShipped(g.AppFolder, relative);
    g.HelpPage = found.isEmpty() ? g.AppFolder + QLatin1Char('/') + relative : found;
    if (!HelpWindow) {
        HelpWindow = new TMDIChild9(this, g.HelpPage, QRect(g.HelpLeft, g.HelpTop, g.HelpWidth, g.HelpHeight),
                                    g.AppFolder);
        g.HelpOpen = true;
        HelpWindow->show();
    } else {
        HelpWindow->showTopic(g.HelpPage);
    }
    if (showIndex)
        HelpWindow->setIndexVisible(true);
    HelpWindow->raise();
    HelpWindow->activateWindow();
}

void TLumview1::windowCommand(const QString &name)
{
    const QList<QMdiSubWindow *> windows = MDIClient->subWindowList();
    if (name == QLatin1String("WindowCascadeItem1")) {
        MDIClient->cascadeSubWindows();
    } else if (name == QLatin1String("WindowMinimizeItem1")) {
        for (QMdiSubWindow *w : windows)
            w->showMinimized();
    } else if (name == QLatin1String("WindowArrangeItem1")) {
        // Line the minimized windows up along the bottom edge.
        int x = 0;
        for (QMdiSubWindow *w : windows) {
            if (!w->isMinimized())
                continue;
            w->move(x, MDIClient->viewport()->height() - w->height());
            x += w->width();
        }
    } else if (!windows.isEmpty()) {
        // Tile horizontally: windows stacked one above the other, full width;
        // vertically: side by side, full height.
        const bool horizontal = name == QLatin1String("WindowTileHorzItem1");
        const QRect area = MDIClient->viewport()->rect();
        const int n = static_cast<int>(windows.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow *w = windows[i];
            w->showNormal();
            if (horizontal)
                w->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
            else
                w->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
        }
    }
}

void TLumview1::CreateDialogs()
{
    // The dialogs that live for the whole run are created once, in this
    // order: TAddShape1, TAddText1, TEMailCfg1, TFindFile1, TGetURL1,
    // TMailAddr1, TAbout1, TProperties1, TSetFolder1, TSetConf1, TNewImage1,
    // TCopyImg1, TReSize1, TNewValue1, TSLSRun1, TORPrint1, TBkUpRest1,
    // TPrintFile1, THTMLFm1, TQuikTips1, TAddEffect1, TADDBlur1, TAddUnShrp1,
    // TFindText1, TImagPrmpt1, TAddPostrz1, TAddLens1, TMergePic1, TMorph1,
    // TPassPrmpt1, TQuikShow1. Each is created here in its place once it is
    // part of the program. The album printing and quick show dialogs are
    // made where they are used instead: each shows the albums as they are
    // at that moment (TLumview1Albums.cpp).
    FindFile1 = new TFindFile1(this);
    connect(FindFile1, &TFindFile1::startFolderChosen, this,
            [this](const QString &folder) { DIWildFileFinder1->setStartFolder(folder); });
    SetFolder1 = new TSetFolder1(Catalog, this);
    connect(SetFolder1, &TSetFolder1::folderListSaved, this, [this](const QStringList &entries) {
        ListBox2->clear();
        ListBox2->addItems(entries);
    });
    SetConf1 = new TSetConf1(this);
    connect(SetConf1, &TSetConf1::colorsApplied, this, &TLumview1::ApplyMainColors);
    GetURL1 = new TGetURL1(this);
    connect(GetURL1, &TGetURL1::openAddress, this, [this](const QString &address) {
        Globals().FromInternet = true;
        Globals().CurrentFile = address;
        OpenFileWindow(address);
    });
    NewImage1 = new TNewImage1(this);
    connect(NewImage1, &TNewImage1::imageCreated, this, &TLumview1::OpenNewImageWindow);
    SetupTips();
}

QString TLumview1::OptionsPath() const
{
    return Globals().AppFolder + QStringLiteral("/Options.INI");
}

void TLumview1::InitVariables()
{
    TGlobals &g = Globals();
    const QString appFolder = g.AppFolder;
    g.SetStartingValues();
    g.AppFolder = appFolder;
    g.TempFolder = appFolder + QStringLiteral("/Temp/");
    static_cast<TMainState &>(*this) = TMainState();
    LastFolder = appFolder;
    FilterPattern.clear();
    PaneWidth = 250;
    FindMask = QStringLiteral("*.JPG");
    PageControl1->fillKinds(Catalog);
    PageControl1->CMBORGNZ->setCurrentIndex(-1); // no kind chosen at start-up
    SetCaption(g.AppTitle);
}

void TLumview1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TLumview1::FormShow()
{
    TGlobals &g = Globals();
    // Titles first: every message box from here on carries them. Then the
    // application folder, which everything below reads from or writes to.
    CaptionBase = QStringLiteral(" " LUMORA_NAME_AND_VERSION " ");
    g.AppTitle = QStringLiteral(LUMORA_NAME_AND_VERSION);
    g.AppFolder = AppPaths::resolveAppFolder();
    QDir().mkpath(g.AppFolder);

    // Defaults and a default placement, so that a first start (no settings
    // file yet) has a whole set of values to show and to write.
    InitVariables();
    g.SetDefaultColors();
    g.SetDefaultOptions();
    move(MainLeft, MainTop);
    resize(MainWidth, MainHeight);

    // Saved settings over the defaults; a missing or damaged file is rewritten
    // with what is in force.
    const bool firstStart = !QFileInfo::exists(OptionsPath());
    if (GetPath(OptionsPath(), *this, g).isEmpty())
        MakePath(OptionsPath(), *this, g);
    if (g.GetURLOpen)
        GetURL1->saveList();

    // The sub-folders the program saves into, and the scratch folder.
    for (const QString &name : AppPaths::subFolders()) {
        const QString path = g.AppFolder + QLatin1Char('/') + name;
        if (!QFileInfo(path).isDir())
            QDir(g.AppFolder).mkdir(name);
    }
    g.TempFolder = g.AppFolder + QStringLiteral("/Temp/");

    // The folder list shows the folder and filter of the last session.
    ApplyFilterIndex(FilterIndex);
    PageControl1->PTxShList1->setFolder(LastFolder);

    // The colour scheme, before anything is shown in it.
    LoadColors(g.AppFolder + QStringLiteral("/Colors.Ini"), g.Colors);
    ApplyMainColors();

    // The current file and the quick folder list.
    g.CurrentFile = StartFile;
    LoadFolderList();

    // The saved placement, never off the top or left edge, where the title
    // bar could not be reached to move the window back.
    MainLeft = std::max(0, MainLeft);
    MainTop = std::max(0, MainTop);
    move(MainLeft, MainTop);
    resize(MainWidth, MainHeight);
    if (firstStart)
        FitFirstStartPlacement();

    // The play lists, and the history page with today's node ready for
    // this session's files.
    LoadPlayLists();
    History->LoadHistory(g.AppFolder + QStringLiteral("/History.Ini"));
    History->AddTodayNode();
    // Status panels; the date and time are shown at once, not a tick later.
    StatusPanels[3]->setFixedWidth(250);
    StatusPanels[4]->setMinimumWidth(150); // grows when the locale's date is longer
    Timer1->start();
    Timer1Timer();

    // Scanner and camera sources, found on a worker: the window does not
    // wait for a search of the network and USB.
    ListScanSources();

    // The file shown last; the welcome page follows the program folder, which
    // may have moved since.
    if (!StartFile.trimmed().isEmpty()) {
        const qsizetype sep =
            std::max(StartFile.lastIndexOf(QLatin1Char('/')), StartFile.lastIndexOf(QLatin1Char('\\')));
        if (sep >= 0 && StartFile.mid(sep + 1) == QLatin1String("Welcome.htm")) {
            const QString shipped = AppPaths::findShipped(g.AppFolder, QStringLiteral("Help/Welcome.htm"));
            StartFile = shipped.isEmpty() ? g.AppFolder + QStringLiteral("/Help/Welcome.htm") : shipped;
        }
        OpenFileWindow(StartFile);
    }
    // Files named on the command line, in order, after it.
    for (const QString &file : m_commandLineFiles)
        OpenFileWindow(file);

    // Starting is over: the file list is in front, the busy cursors go, and
    // the folders passed while starting are not kept for Back.
    PageControl1->setCurrentWidget(PageControl1->TabSheet1);
    QApplication::restoreOverrideCursor();
    unsetCursor();
    PageControl1->PTxShList1->unsetCursor();
    Starting = false;
    ListBox3->clear();

    // The splash goes last, once the main window is whole behind it.
    if (m_splash) {
        m_splash->hide();
        m_splash->deleteLater();
    }
}

void TLumview1::ApplyFilterIndex(int index)
{
    FilterPattern = Catalog.PatternAt(index);
    PageControl1->CMBFILTER->setCurrentIndex(index >= 0 && index < TFileCatalog::KindCount ? index : -1);
    const QStringList masks =
        index >= 0 && index < TFileCatalog::KindCount ? Catalog.MasksFor(index) : QStringList();
    PageControl1->PTxShList1->setWildcards(FilterPattern, masks);
}

void TLumview1::CMBFILTERClick(int index)
{
    ApplyFilterIndex(index);
    Globals().ThumbsOutdated = true;
    FilterIndex = index;
}

void TLumview1::ApplyMainColors()
{
    applyScheme(this,
                {SchemeRow::Main, SchemeRow::Toolbar, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});
    // The child-window area paints its own background brush, not a style sheet.
    const TColorScheme &c = Globals().Colors;
    QLinearGradient frame(0, 0, 0, 1);
    frame.setCoordinateMode(QGradient::ObjectMode);
    frame.setColorAt(0, toQColor(c.MainColorStart));
    frame.setColorAt(1, toQColor(c.MainColorEnd));
    MDIClient->setBackground(frame);
    PageControl1->PTxShList1->setGridLines(Globals().GridLines);
}

void TLumview1::FitFirstStartPlacement()
{
    // The stored defaults make a small window on today's screens: the first
    // start takes a good share of the screen instead, centred. The placement
    // is stored on closing as always.
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    const QSize share(room.width() * 4 / 5, room.height() * 17 / 20);
    if (share.width() <= width() && share.height() <= height())
        return;
    const QSize size = share.expandedTo(QSize(MainWidth, MainHeight)).boundedTo(room.size());
    resize(size);
    move(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2);
}

void TLumview1::SetCaption(const QString &caption)
{
    m_caption = caption;
    setWindowTitle(caption);
}

void TLumview1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // A maximized child window writes "caption - [its caption]" into this
    // window's title, and an earlier title back when it is restored; the
    // caption is the main window's own.
    if (e->type() == QEvent::WindowTitleChange && windowTitle() != m_caption)
        setWindowTitle(m_caption);
}

void TLumview1::OpenFileWindow(const QString &path)
{
    OpenFileWindowWith(path, std::nullopt);
}

void TLumview1::OpenNewImageWindow(const QString &path, const resizemath::CaptureArea &area)
{
    OpenFileWindowWith(path, area);
}

void TLumview1::OpenFileWindowWith(const QString &path, const std::optional<resizemath::CaptureArea> &trim)
{
    TGlobals &g = Globals();
    // Any http or https address that names no picture or media file is a
    // page, whatever its last name ends with (or if it ends with "/").
    const bool httpAddress = path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                             path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const bool webAddress = path.contains(QLatin1String(".com")) || httpAddress;
    const QString ext = TFileCatalog::UpperExtension(path);
    if (ext.trimmed().isEmpty() && !httpAddress)
        return;
    if (ext == QLatin1String(".SLS")) {
        OpenSlideShowFile(path);
        return;
    }
    Catalog.ClassifyExtension(ext);
    g.CdAudio = Catalog.IsCdAudio;
    g.CurrentFile = path;

    bool opened = false; // a child window shows the file
    if (!Catalog.IsPicture && !Catalog.IsMedia && (ext == QLatin1String(".COM") || webAddress)) {
        Catalog.IsText = true;
        Catalog.IsDocument = true;
    }
    if (Catalog.IsPicture) {
        PictureSource source;
        source.path = path;
        source.trim = trim;
        // The fetch dialog raised the flag for this address.
        source.fromInternet = g.FromInternet && path.contains(QLatin1String("://"));
        AddPictureWindow(std::move(source));
        opened = true;
    }
    if (Catalog.IsText && !Catalog.IsCdAudio) {
        OpenTextWindow(path, Catalog.IsDocument || DocumentBrowser::isPdf(path));
        opened = true;
    }
    if (Catalog.IsMedia) {
        OpenMediaWindow(path);
        opened = true;
    }

    const bool known = Catalog.IsPicture || Catalog.IsMedia || Catalog.IsText || Catalog.IsDatabase;
    if (known) {
        Children->recordFile(path);
        History->AddEntry(
            path, historyImageFor(Catalog.IsPicture, Catalog.IsMedia, Catalog.IsText, Catalog.IsDatabase));
    }

    if (ext == QLatin1String(".ZIP")) {
        if (Msg::askYesNo(this,
                          QStringLiteral("Do You want to UnZip the File - ") + path + QStringLiteral("?")))
            ExtractArchive(path);
        return;
    }
    if (!opened && !Catalog.IsDatabase && known)
        DeferredFiles << path;
    if (!opened)
        OpenWithRegisteredProgram(path);
}

TMDIChild1 *TLumview1::AddPictureWindow(PictureSource source)
{
    const QString caption = source.path;
    auto *picture = new TMDIChild1(std::move(source));
    connect(picture, &TMDIChild1::pictureLoaded, this, [this](const QString &loaded) {
        // An address that showed its picture joins the fetch dialog's
        // list; it is not fetched again at the next start.
        if (!loaded.contains(QLatin1String("://")))
            StartFile = loaded;
        else if (Globals().GetURLOpen)
            GetURL1->addAddress(loaded);
        // The window was activated before its picture was in.
        ChildActivated(MDIClient->currentSubWindow());
    });
    connect(picture, &TMDIChild1::saveRequested, this, [this, picture] { SaveActiveFile(picture); });
    ConnectTips(picture);
    connect(picture, &TMDIChild1::thumbnailsRequested, this, &TLumview1::TThumbsBtnClick);
    // The window went to another picture of its folder: the lists and
    // the history follow, and what it skipped is said.
    connect(picture, &TMDIChild1::pictureReplaced, this, [this](const QString &from, const QString &to) {
        Children->renameRecord(from, to);
        History->AddEntry(to, historyImageFor(true, false, false, false));
    });
    connect(picture, &TMDIChild1::statusNoteChanged, this, [this, picture](const QString &note) {
        if (QMdiSubWindow *w = Children->active(); w && w->widget() == picture)
            SetStatusText(3, note.isEmpty() ? picture->LoadWarning : note);
    });
    Children->add(picture, caption, 1);
    return picture;
}

void TLumview1::OpenTextWindow(const QString &path, bool document)
{
    auto *text = new TMDIChild2({path, document}, PopupMenu1);
    connect(text, &TMDIChild2::startFileChanged, this, [this](const QString &file) { StartFile = file; });
    // A page the fetch dialog opened joins its list of addresses.
    connect(text, &TMDIChild2::addressShown, this, [this](const QString &address) {
        if (Globals().GetURLOpen)
            GetURL1->addAddress(address);
    });
    connect(text, &TMDIChild2::navigationComplete, this, [this] { TCMBWIN->show(); });
    ConnectTips(text);
    Children->add(text, path, 4);
}

void TLumview1::OpenMediaWindow(const QString &path)
{
    MediaSource source{path, Catalog.IsVideo, Catalog.IsMusic, Catalog.IsSound, Catalog.IsCdAudio, 0};
    if (source.cdAudio) {
        // A disc's tracks are listed in order: the track is the file's place
        // in the folder list, or the number in its name ("Track03.cda").
        TFolderList *list = PageControl1->PTxShList1;
        if (list->selectedPath() == path && list->selectedIndex() >= 0) {
            source.cdTrackIndex = list->selectedIndex();
        } else {
            static const QRegularExpression number(QStringLiteral("(\\d+)\\.[^.]*$"));
            if (const QRegularExpressionMatch m = number.match(QFileInfo(path).fileName()); m.hasMatch())
                source.cdTrackIndex = std::max(0, m.captured(1).toInt() - 1);
        }
    }
    auto *player = new TMDIChild3(source);
    // A play list running from here: the player walks the queue from this
    // file on and shows the quick show's album over music.
    if (const TGlobals &g = Globals(); g.PlayListRunning) {
        QStringList queue;
        for (int i = 0; i < ListBox5->count(); ++i)
            queue << ListBox5->item(i)->text();
        if (const qsizetype at = queue.indexOf(path); at >= 0) {
            player->setPlayList(queue, int(at));
            if (g.QuickShowOn)
                player->setQuickShowPictures(QuickShowPictures(g.QuickShowAlbum));
        }
    }
    connect(player, &TMDIChild3::startFileChanged, this, [this](const QString &file) { StartFile = file; });
    // A captured frame opens as a picture of its own.
    connect(player, &TMDIChild3::frameCaptured, this, [this](const QString &bmp) { OpenFileWindow(bmp); });
    ConnectTips(player);
    ConnectPlayerToAlbums(player);
    Children->add(player, path, 2);
}

void TLumview1::TOpenBtnClick()
{
    RestorePane();
    QFileDialog OpenDialog1(this, QStringLiteral("Open"), PageControl1->PTxShList1->folder());
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setNameFilters(OpenDialogFilters());
    QString chosen;
    if (OpenDialog1.exec() == QDialog::Accepted && !OpenDialog1.selectedFiles().isEmpty())
        chosen = OpenDialog1.selectedFiles().first();
    if (!chosen.isEmpty())
        OpenFileWindow(chosen);
    Globals().CurrentFile = chosen;
}

void TLumview1::TThumbsBtnClick()
{
    TGlobals &g = Globals();
    if (g.ThumbsLoading) {
        g.ThumbsReload = true;
        return;
    }
    const QString folder = PageControl1->PTxShList1->folder();
    if (g.ThumbsOutdated) {
        // Recorded for the other windows; the thumbnail window is handed its own.
        const QString filter = PageControl1->PTxShList1->wildcards();
        g.ThumbFolder = folder;
        g.ThumbFilter = filter;
        g.ThumbMode = QStringLiteral("M");
        g.ThumbsLoading = true;
        auto *thumbs = new TMDIChild5(folder, filter);
        ConnectThumbnailWindow(thumbs);
        Children->add(thumbs, folder, -1);
        Children->addBoxEntry(folder);
        return;
    }
    if (QMdiSubWindow *w = Children->active(); w && w->windowTitle() == folder)
        w->widget()->setFocus();
}

void TLumview1::OrgThumbBtnClick()
{
    TGlobals &g = Globals();
    if (OrganizerList->rowCount() == 0)
        return;
    g.ThumbsOutdated = false;
    g.ThumbMode.clear();
    const QString caption = QStringLiteral("Organizer List - ") +
                            QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    auto *thumbs = new TMDIChild5;
    ConnectThumbnailWindow(thumbs);
    Children->add(thumbs, caption, 6);
    Children->recordFile(caption);
    QStringList pictures;
    for (int row = 0; row < OrganizerList->rowCount(); ++row) {
        const QString path = OrganizerList->pathAt(row);
        const QString ext = TFileCatalog::UpperExtension(path);
        if (ext.trimmed().isEmpty())
            break; // a path without extension ends the list
        Catalog.ClassifyExtension(ext);
        if (Catalog.IsPicture)
            pictures << path;
    }
    // Made on the grid's workers; files that no longer load are left out.
    thumbs->AddThumbnails(pictures);
}

void TLumview1::ConnectThumbnailWindow(TMDIChild5 *thumbs)
{
    connect(thumbs, &TMDIChild5::openRequested, this, &TLumview1::OpenFileWindow);
    ConnectTips(thumbs);
    connect(thumbs, &TMDIChild5::statusNoteChanged, this, [this, thumbs](const QString &note) {
        if (QMdiSubWindow *w = Children->active(); w && w->widget() == thumbs)
            ShowStatusNote(note);
    });
}

void TLumview1::ShowStatusNote(const QString &note)
{
    StatusPanels[3]->setFixedWidth(250);
    SetStatusText(3, note);
}

void TLumview1::ExtractArchive(const QString &archive)
{
    if (!IsZipArchiveName(archive))
        return;
    // The reader makes the folder itself, and takes it away again when the
    // archive is refused, fails or is cancelled. Nothing else follows an
    // extraction: the files stay where they are for the user to open. The
    // window may be gone when this returns (the program told to end), so
    // nothing of it is touched afterwards.
    ExtractArchiveWithProgress(this, archive);
}

bool TLumview1::LoadFolderList()
{
    ListBox2->clear();
    QStringList lines;
    if (!readTextLines(Globals().AppFolder + QStringLiteral("/FldrList.Ini"), lines))
        return false;
    ListBox2->addItems(lines);
    return true;
}

void TLumview1::ChildActivated(QMdiSubWindow *w)
{
    if (!w) {
        // The last window closed: the picture panels go.
        if (MDIClient->subWindowList().isEmpty()) {
            for (int i : {0, 1, 2, 3})
                StatusPanels[static_cast<size_t>(i)]->setFixedWidth(0);
            SetCaption(Globals().AppTitle);
        }
        return;
    }
    const QString caption = w->windowTitle();
    SetCaption(Globals().AppTitle + QStringLiteral(" - ") + caption);
    if (auto *thumbs = qobject_cast<TMDIChild5 *>(w->widget()))
        ShowStatusNote(thumbs->StatusNote());
    if (auto *text = qobject_cast<TMDIChild2 *>(w->widget())) {
        const int widths[] = {200, 0, 0, 400};
        for (int i = 0; i < 4; ++i)
            StatusPanels[static_cast<size_t>(i)]->setFixedWidth(widths[i]);
        SetStatusText(0, QFileInfo(caption).fileName());
        SetStatusText(3, QString());
        if (text->FileSize() > 0) {
            const QString bytes = QStringLiteral("%1 Bytes").arg(text->FileSize());
            SetStatusText(2, bytes);
            // Wide enough for a size of any number of digits.
            const int room = StatusPanels[2]->fontMetrics().horizontalAdvance(bytes) + 12;
            StatusPanels[2]->setFixedWidth(std::max(100, room));
        }
    }
    if (auto *player = qobject_cast<TMDIChild3 *>(w->widget())) {
        const int widths[] = {200, 100, 100, 200};
        for (int i = 0; i < 4; ++i)
            StatusPanels[static_cast<size_t>(i)]->setFixedWidth(widths[i]);
        SetStatusText(0, QFileInfo(caption).fileName());
        SetStatusText(3, QString());
        if (player->FileSize() > 0)
            SetStatusText(2,
                          QLocale(QLocale::English).toString(player->FileSize()) + QStringLiteral(" Bytes"));
    }
    if (auto *picture = qobject_cast<TMDIChild1 *>(w->widget())) {
        const int widths[] = {200, 100, 100, 200};
        for (int i = 0; i < 4; ++i)
            StatusPanels[static_cast<size_t>(i)]->setFixedWidth(widths[i]);
        SetStatusText(0, QFileInfo(caption).fileName());
        SetStatusText(3, picture->StatusNote.isEmpty() ? picture->LoadWarning : picture->StatusNote);
        if (!Globals().FromInternet && !picture->PicturePath.isEmpty()) {
            SetStatusText(1, picture->SizeText());
            SetStatusText(2, picture->BytesText());
            StartFile = caption;
            picture->Activated();
        }
    }
}

void TLumview1::SetStatusText(int panel, const QString &text)
{
    StatusPanels[static_cast<size_t>(panel)]->setText(text);
}

QString TLumview1::StatusText(int panel) const
{
    return StatusPanels[static_cast<size_t>(panel)]->text();
}

void TLumview1::Timer1Timer()
{
    SetStatusText(4, QStringLiteral("         ") +
                         QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void TLumview1::RecordPlacement()
{
    if (Starting || !m_shown || windowState() != Qt::WindowNoState || m_closed)
        return;
    MainLeft = x();
    MainTop = y();
    MainWidth = width();
    MainHeight = height();
}

void TLumview1::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
    RecordPlacement();
}

void TLumview1::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    RecordPlacement();
}

void TLumview1::dragEnterEvent(QDragEnterEvent *e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); }))
        e->acceptProposedAction();
}

void TLumview1::dropEvent(QDropEvent *e)
{
    QStringList files;
    for (const QUrl &url : e->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    e->acceptProposedAction();
    // Opened once the drop is over: the file manager waits for its end, and
    // opening may ask a question (unzip?) first.
    QTimer::singleShot(0, this, [this, files] {
        for (const QString &file : files)
            OpenFileWindow(file);
    });
}

bool TLumview1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->window() == this)
            Globals().StopRequested = true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TLumview1::FileExitItem1Click()
{
    RecordPlacement();
    showMinimized();
    close();
}

void TLumview1::ShowConf(const QString &mode)
{
    Globals().ConfMode = mode;
    SetConf1->exec();
}

void TLumview1::SetColorsClick()
{
    ShowConf(QStringLiteral("C"));
}

void TLumview1::SetOptionsClick()
{
    ShowConf(QStringLiteral("O"));
}

void TLumview1::closeEvent(QCloseEvent *e)
{
    if (m_closed) {
        e->accept();
        return;
    }
    FormCloseQuery();
    FormClose();
    m_closed = true;
    Timer1->stop();
    // The program ends with the main window: the modeless dialogs and the
    // help window beside it go too, or they would keep it running unseen.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible())
            w->close();
    e->accept();
}

void TLumview1::FormCloseQuery()
{
    TGlobals &g = Globals();
    g.SlideShowAutoAdd = g.OrganizerAutoAdd = g.DistributeAutoAdd = false;
    // The close does not wait for running workers; they see the flag and end.
    if (g.AnyWorkerBusy())
        g.StopRequested = true;
    MDIClient->closeAllSubWindows();
    DeleteTempFiles(g.AppFolder + QStringLiteral("/Temp"));
}

void TLumview1::FormClose()
{
    TGlobals &g = Globals();
    LastFolder = PageControl1->PTxShList1->folder();
    if (windowState() == Qt::WindowNoState) {
        MainLeft = x();
        MainTop = y();
        MainHeight = height();
        MainWidth = width();
    }
    MakePath(OptionsPath(), *this, g);
    if (g.GetURLOpen)
        GetURL1->saveList();
    // 1100 nodes, date nodes and entries together, before the question.
    if (History->NodeCount() > 1100 &&
        Msg::askYesNo(this, QStringLiteral(
                                "More than 1,000 History Log Entries - Do you want to Delete the History ?")))
        History->Clear();
    History->SaveHistory(g.AppFolder + QStringLiteral("/History.Ini"));
}
