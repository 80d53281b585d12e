#include "TMDIChild1.h"

#include "PictureCommands.h"
#include "ResizeMath.h"
#include "SaveFormats.h"
#include "SnapshotStore.h"
#include "TCopyImg1.h"
#include "TPassPrmpt1.h"
#include "TReSize1.h"
#include "codecs/CodecRegistry.h"
#include "codecs/LosslessJpeg.h"
#include "core/FileCatalog.h"
#include "core/Globals.h"
#include "imaging/ColorDepth.h"
#include "imaging/Geometry.h"
#include "imaging/Operations.h"
#include "imaging/Scramble.h"
#include "platform/WebFetch.h"
#include "ui/ButtonPictures.h"
#include "ui/ChildPlacement.h"
#include "ui/HelpRequests.h"
#include "ui/MessageBoxes.h"
#include "ui/SchemeStyle.h"
#include "ui/StandardKeys.h"
#include "views/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <utility>

using lumora::imaging::PictureView;
using lumora::imaging::Selection;

namespace {

// Hourglass for the length of a scope.
struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Pictures are decoded on a pool of their own: Qt's raster painting splits
// large fills into tasks on the global pool and waits for them, so decodes
// queued there would hold back every repaint of the program.
QThreadPool &pictureLoadPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        // Tasks still running when the program ends finish while the
        // application (and the global pool that Qt's smooth scaling splits
        // its work onto) is still there; decodes not started are dropped.
        qAddPostRoutine([] {
            pool.clear();
            pool.waitForDone();
        });
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

// Room around a picture shown at actual size: the view's frame, and the
// smallest view that still shows the toolbars' buttons in a useful window.
constexpr int kMinimumViewWidth = 320;
constexpr int kMinimumViewHeight = 200;

const char *const kSelectEntries[] = {"SelectAreaRectangle1", "SelectCircularArea1",
                                      "SelectRoundedRectangleArea1", "SelectFreeHandArea1"};

// The box for a picture file that could not be opened: which, why, and what
// to do about it.
QString openProblem(const QString &path, const QString &reason)
{
    return Msg::fileProblem(QStringLiteral("Lumora could not open %1.").arg(QFileInfo(path).fileName()),
                            reason, QLatin1StringView(Msg::kOpenAdvice));
}

// What the status bar says about a picture that loaded: that it is only
// part of the file, or that its name gives the wrong format.
QString statusNote(const lumora::codecs::DecodeResult &result)
{
    if (result.warning.isEmpty() || result.note.isEmpty())
        return result.warning + result.note;
    return result.warning + QLatin1Char(' ') + result.note;
}

} // namespace

TMDIChild1::TMDIChild1(PictureSource source, QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_fromInternet(m_source.fromInternet)
{
    setObjectName(QStringLiteral("TMDIChild1"));
    setWindowTitle(QStringLiteral("View Images and Pictures"));
    resize(640, 480);

    Image1 = new PictureView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The view keeps its room below the toolbars from the start, its
    // background showing while the picture loads.
    Image2 = new PictureView(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    ImgLabel1 =
        new QLabel(QStringLiteral("Loading Picture or Photograph from the Internet - Please Wait."), this);
    ImgLabel1->setObjectName(QStringLiteral("ImgLabel1"));
    ImgLabel1->adjustSize();
    ImgLabel1->hide();

    buildCommands();
    bindCommands();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(AdvMainMenu1);
    layout->addWidget(ToolBar2);
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar3);
    layout->addWidget(Image1, 1);
    layout->addStretch(0); // holds the room when the view is hidden

    connect(Image1, &PictureView::mousePressed, this, &TMDIChild1::onMousePressed);
    connect(Image1, &PictureView::mouseMoved, this, &TMDIChild1::onMouseMoved);
    connect(Image1, &PictureView::mouseReleased, this, &TMDIChild1::onMouseReleased);
    connect(Image1, &PictureView::doubleClicked, this, &TMDIChild1::onDoubleClicked);
    Image1->installEventFilter(this);
}

TMDIChild1::~TMDIChild1()
{
    // The view goes back into this window, so it is destroyed with it.
    leaveFullScreen();
    delete m_fullScreenHost;
    FlushWorkingCopy();
}

void TMDIChild1::buildCommands()
{
    using namespace PictureCommands;
    AdvMainMenu1 = new QMenuBar(this);
    AdvMainMenu1->setObjectName(QStringLiteral("AdvMainMenu1"));
    auto topMenu = [this](const char *name, const char *caption) {
        QMenu *m = AdvMainMenu1->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenu *edit = topMenu("EditMenu", "&Edit");
    QMenu *view = topMenu("ViewMenu", "&View");
    QMenu *image = topMenu("ImageMenu", "&Image");
    QMenu *colour = topMenu("ColorMenu", "&Color");
    QMenu *draw = topMenu("DrawMenu", "&Draw");
    QMenu *help = topMenu("HelpMenu", "&Help");
    auto popup = [this](const char *name, const char *title) {
        auto *m = new QMenu(QString::fromLatin1(title), this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    PopupMenu1 = popup("PopupMenu1", "View");
    PopupMenu2 = popup("PopupMenu2", "Select");
    PopupMenu3 = popup("PopupMenu3", "Image");
    PopupMenu4 = popup("PopupMenu4", "Image Filters");
    PopupMenu5 = popup("PopupMenu5", "Color");
    PopupMenu6 = popup("PopupMenu6", "Draw");
    QMenu *processing = popup("ImageProcessing1", "Image Processing");

    const std::pair<Place, QMenu *> places[] = {{Edit, edit},
                                                {View, view},
                                                {Image, image},
                                                {Color, colour},
                                                {Draw, draw},
                                                {Help, help},
                                                {ImageProcessing, processing},
                                                {ImageFilters, PopupMenu4},
                                                {Popup1, PopupMenu1},
                                                {Popup2, PopupMenu2},
                                                {Popup3, PopupMenu3},
                                                {Popup5, PopupMenu5},
                                                {Popup6, PopupMenu6}};
    for (const Entry &e : entries()) {
        auto *a = new QAction(QString::fromLatin1(e.caption), this);
        a->setObjectName(QString::fromLatin1(e.name));
        a->setCheckable(e.checkable);
        a->setEnabled(false); // until a command is bound to it
        for (const auto &[place, menu] : places) {
            if (!(e.places & place))
                continue;
            if (e.separatorBefore && !menu->isEmpty())
                menu->addSeparator();
            menu->addAction(a);
        }
    }
    image->addSeparator();
    image->addMenu(processing);
    image->addMenu(PopupMenu4);
    PopupMenu3->addSeparator();
    PopupMenu3->addMenu(processing);

    auto toolbar = [this](const char *name) {
        auto *t = new QToolBar(QStringLiteral("Editing Options"), this);
        t->setObjectName(QString::fromLatin1(name));
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // A bar keeps its own height: the room below is the picture's, also
        // while the view is hidden.
        t->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return t;
    };
    ToolBar1 = toolbar("ToolBar1");
    ToolBar2 = toolbar("ToolBar2");
    ToolBar3 = toolbar("ToolBar3");
    QToolBar *bars[] = {ToolBar1, ToolBar2, ToolBar3};
    for (const Button &b : buttons()) {
        QToolBar *bar = bars[b.toolbar - 1];
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromLatin1(b.caption));
        button->setToolTip(QString::fromLatin1(b.hint));
        bar->addWidget(button);
        const QString target = QString::fromLatin1(b.command);
        if (target == QLatin1String("PopupMenu2") && qstrcmp(b.name, "EditBtn1") == 0) {
            connect(button, &QToolButton::clicked, this, &TMDIChild1::EditBtn1Click);
        } else if (target.startsWith(QLatin1String("PopupMenu"))) {
            button->setMenu(findChild<QMenu *>(target));
            button->setPopupMode(QToolButton::InstantPopup);
        } else if (QAction *a = command(b.command)) {
            connect(button, &QToolButton::clicked, a, &QAction::trigger);
            connect(a, &QAction::enabledChanged, button, &QWidget::setEnabled);
            button->setEnabled(a->isEnabled());
        }
    }
}

QAction *TMDIChild1::command(const char *name) const
{
    return findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TMDIChild1::bindCommands()
{
    const std::pair<const char *, void (TMDIChild1::*)()> handlers[] = {
        {"Cut1", &TMDIChild1::Cut1Click},
        {"Copy1", &TMDIChild1::Copy1Click},
        {"Paste1", &TMDIChild1::Paste1Click},
        {"UndoImageEdit1", &TMDIChild1::UndoImageEdit1Click},
        {"RedoImageEdit1", &TMDIChild1::RedoImageEdit1Click},
        {"CropImage1", &TMDIChild1::CropImage1Click},
        {"SelectAreaRectangle1", &TMDIChild1::SelectAreaRectangle1Click},
        {"SelectCircularArea1", &TMDIChild1::SelectCircularArea1Click},
        {"SelectRoundedRectangleArea1", &TMDIChild1::SelectRoundedRectangleArea1Click},
        {"SelectFreeHandArea1", &TMDIChild1::SelectFreeHandArea1Click},
        {"CancelSelectedArea1", &TMDIChild1::CancelSelectedArea1Click},
        {"Normal1", &TMDIChild1::Normal1Click},
        {"ZoomImage1", &TMDIChild1::ZoomImage1Click},
        {"FitImagetoWindow1", &TMDIChild1::FitImagetoWindow1Click},
        {"SnapImagetoWindow1", &TMDIChild1::FitImagetoWindow1Click},
        {"MagnifyingGlass1", &TMDIChild1::MagnifyingGlass1Click},
        {"Pan1", &TMDIChild1::Pan1Click},
        {"Toolbar1Visible1", &TMDIChild1::ToolbarVisible1Click},
        {"ToolbarVisible1", &TMDIChild1::ToolbarVisible1Click},
        {"FlipImage1", &TMDIChild1::FlipImage1Click},
        {"ReverseImage1", &TMDIChild1::ReverseImage1Click},
        {"CountNumberofUniqueColors1", &TMDIChild1::CountNumberofUniqueColors1Click},
        {"ResizeImage1", &TMDIChild1::ResizeImage1Click},
        {"EncryptPictureorImage1", &TMDIChild1::EncryptPictureorImage1Click},
        {"DeEncryptPictureorImage1", &TMDIChild1::DeEncryptPictureorImage1Click},
        {"AddFrametoPicture1", nullptr}, // present and answers, but does nothing
        {"ViewThumbNails1", &TMDIChild1::thumbnailsRequested},
        {"HelpAboutCorvel", &TMDIChild1::aboutRequested},
    };
    // The redo button has no menu entry; it gets an action of its own.
    auto *redo = new QAction(QStringLiteral("Redo"), this);
    redo->setObjectName(QStringLiteral("RedoImageEdit1"));
    if (QToolButton *b = findChild<QToolButton *>(QStringLiteral("TRedoBTn")))
        connect(b, &QToolButton::clicked, redo, &QAction::trigger);
    for (const auto &[name, handler] : handlers) {
        QAction *a = command(name);
        if (!a)
            continue;
        a->setEnabled(true);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
    }
    // Help goes through the main window, which owns the help window.
    const std::tuple<const char *, const char *, bool> helpEntries[] = {
        {"HelpTableofContents1", "Index.htm", false},
        {"HelpwithPictureEditing1", "Editing Pictures and Images.htm", false},
        {"HelpIndex1", "Index.htm", true},
    };
    for (const auto &[name, topic, index] : helpEntries) {
        if (QAction *a = command(name)) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this,
                    [topic, index] { requestHelp(QString::fromLatin1(topic), index); });
        }
    }
    for (const auto &[name, mode] : {std::pair{"GettingStarted1", 80}, std::pair{"QuickTips1", 88}}) {
        QAction *a = command(name);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, mode] { emit tipsRequested(mode); });
    }
    bindAdjustments();
    bindEffects();
    bindDrawing();
    bindStandardKeys();
}

void TMDIChild1::bindStandardKeys()
{
    // The desktop's keys for the editing commands. They work while this
    // window has the keyboard: several picture windows share the main
    // window, and each one's keys are its own. Menus and captions stay.
    const std::pair<const char *, QList<QKeySequence>> table[] = {
        {"UndoImageEdit1", standardKeys(QKeySequence::Undo)},
        {"RedoImageEdit1",
         standardKeys(QKeySequence::Redo,
                      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})},
        {"Cut1", standardKeys(QKeySequence::Cut)},
        {"Copy1", standardKeys(QKeySequence::Copy)},
        {"Paste1", standardKeys(QKeySequence::Paste)},
    };
    for (const auto &[name, sequences] : table) {
        QAction *a = command(name);
        a->setShortcuts(sequences);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a); // the redo action is in no menu: the window carries it
    }
}

void TMDIChild1::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    ChildPlacement::maximizeIfAsked(this);
    TGlobals &g = Globals();
    InitColors();
    InitVariables();
    // Each picture window starts the text and shape tools afresh.
    g.Drawing.AddTextString.clear();
    g.Drawing.ShapeHeight = g.Drawing.ShapeWidth = 30;
    g.Drawing.ShapeIndex = 0;
    g.Drawing.ShapeColor = 0xFFFFFF;
    g.Drawing.ShapeBorderColor = 0;
    g.Drawing.ShapeCode = 8012;

    const QString file = m_source.path;
    if (!file.isEmpty()) {
        if (m_source.fromInternet) {
            PictureName = WebFetch::safeFileName(QUrl(file));
            showLoadingLabel(ImgLabel1->text());
            download(QUrl(file));
        } else if (!m_source.captured.isNull()) {
            PictureName = QFileInfo(file).fileName();
            Image1->setImage(m_source.captured);
            m_source.captured = QImage(); // the view holds it now
            PushUndoSnapshot();           // snapshot 1 is the picture as made
            Modified = true;
            g.PictureFromCapture = false;
            Image1->show();
        } else if (TFileCatalog::UpperExtension(file).trimmed().isEmpty()) {
            PictureName = QFileInfo(file).fileName();
            failAndClose(QString()); // nothing to read, and nothing to say
            return;
        } else {
            // Decoded on a worker: the window is on the screen at once with
            // its label, answers input, and can be closed before the picture
            // is in (the decode's result is then dropped).
            PictureName = QFileInfo(file).fileName();
            showLoadingLabel(QStringLiteral("Loading\u2026"));
            startLoad(file, 0);
        }
    }
    const bool toolbars = g.ShowImageToolbar;
    command("ToolbarVisible1")->setChecked(toolbars);
    ToolBar1->setVisible(toolbars);
    ToolBar3->setVisible(toolbars);
    ToolBar2->show();
    g.TipsMode = 80;
    if (g.ShowStartTips)
        emit tipsRequested(80);
}

void TMDIChild1::failAndClose(const QString &text)
{
    // Later, not inside the show that is still going on: the box waits in an
    // event loop in which the program may be told to end, and nothing of a
    // window that could not load its picture remains.
    QTimer::singleShot(0, this, [this, text] {
        const QPointer<TMDIChild1> self(this);
        if (!text.isNull())
            Msg::error(this, text);
        if (!self)
            return;
        if (QWidget *frame = parentWidget())
            frame->close();
        else
            close();
    });
}

void TMDIChild1::download(const QUrl &url)
{
    auto *fetch = new WebFetch(this);
    // A hostile server could send without end: stop at the largest file the
    // decoders would take anyway.
    WebFetch::Limits limits;
    limits.maxBytes = lumora::codecs::DecodeLimits().maxFileBytes;

    // How far the download is, under the loading note, and a way out of it.
    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("DownloadProgress"));
    bar->setRange(0, 0);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("DownloadCancel"));
    cancel->setToolTip(QStringLiteral("Stop Loading the Picture"));
    const QRect note = ImgLabel1->geometry();
    bar->setGeometry(note.left(), note.bottom() + 10, std::max(note.width(), 240), bar->sizeHint().height());
    cancel->move(bar->geometry().right() - cancel->sizeHint().width() + 1, bar->geometry().bottom() + 6);
    cancel->resize(cancel->sizeHint());
    bar->show();
    cancel->show();
    connect(cancel, &QPushButton::clicked, fetch, &WebFetch::cancel);
    connect(fetch, &WebFetch::progress, bar, [bar](qint64 received, qint64 total) {
        if (total > 0) {
            bar->setRange(0, 1000);
            bar->setValue(int(std::min<qint64>(1000, received * 1000 / total)));
        }
    });
    connect(fetch, &WebFetch::finished, this, [this, fetch, bar, cancel](bool ok) {
        fetch->deleteLater();
        bar->deleteLater();
        cancel->deleteLater();
        if (!ok) {
            m_fromInternet = false;
            Globals().FromInternet = false;
            // Cancelled: the user knows, and the window simply goes.
            failAndClose(
                fetch->wasCancelled()
                    ? QString()
                    : Msg::fileProblem(QStringLiteral("Lumora could not download %1.").arg(m_source.path),
                                       fetch->error(),
                                       QStringLiteral("Check the address and the network connection, "
                                                      "then try again.")));
            return;
        }
        const QByteArray data = fetch->data();
        const QString ext = lumora::codecs::extensionOf(fetch->finalUrl().path());
        loadInBackground(
            [data, ext] {
                return lumora::codecs::decodeData(
                    lumora::codecs::ByteView(reinterpret_cast<const uchar *>(data.constData()),
                                             size_t(data.size())),
                    ext);
            },
            [this](const lumora::codecs::DecodeResult &result) {
                if (!result.ok()) {
                    m_fromInternet = false;
                    Globals().FromInternet = false;
                    failAndClose(Msg::fileProblem(
                        QStringLiteral("Lumora could not show the picture from %1.").arg(m_source.path),
                        result.error.isEmpty() ? QStringLiteral("The picture could not be read.")
                                               : result.error,
                        QLatin1StringView(Msg::kOpenAdvice)));
                    return;
                }
                Image1->setImage(result.image);
                LoadWarning = statusNote(result);
                m_snapshots.reset();
                PushUndoSnapshot();
                Modified = false;
                Image1->viewport()->installEventFilter(this);
                Image1->show();
                ImgLabel1->hide();
                fitFrameToPicture();
                emit pictureLoaded(m_source.path);
            });
    });
    fetch->start(url, limits);
}

void TMDIChild1::loadInBackground(std::function<lumora::codecs::DecodeResult()> decode,
                                  std::function<void(const lumora::codecs::DecodeResult &)> done)
{
    m_loading = true;
    setCursor(Qt::BusyCursor);
    // The watcher belongs to this window: closing the window while the
    // decode runs deletes it, and its result goes nowhere.
    auto *watcher = new QFutureWatcher<lumora::codecs::DecodeResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        const lumora::codecs::DecodeResult result = watcher->result();
        watcher->deleteLater();
        m_loading = false;
        unsetCursor();
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(&pictureLoadPool(), std::move(decode)));
}

void TMDIChild1::showLoadingLabel(const QString &text)
{
    ImgLabel1->setText(text);
    ImgLabel1->adjustSize();
    centreLabel(0);
    ImgLabel1->show();
    ImgLabel1->raise();
}

QSize TMDIChild1::sizeHint() const
{
    // The picture at actual size below the menu bar and the toolbars shown,
    // or a useful empty view while it loads.
    const QImage &picture = Image1->image();
    const int frame = 2 * Image1->frameWidth();
    QSize view = picture.isNull() ? QSize(640, 480) : picture.size() + QSize(frame, frame);
    view = view.expandedTo(QSize(kMinimumViewWidth, kMinimumViewHeight));
    int height = view.height();
    int width = view.width();
    if (AdvMainMenu1)
        height += AdvMainMenu1->sizeHint().height();
    for (const QToolBar *bar : {ToolBar1, ToolBar2, ToolBar3}) {
        if (bar && !bar->isHidden()) {
            height += bar->sizeHint().height();
            width = qMax(width, qMin(bar->sizeHint().width(), 1024));
        }
    }
    return {width, height};
}

void TMDIChild1::fitFrameToPicture()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        ChildPlacement::fitToContent(frame);
}

bool TMDIChild1::eventFilter(QObject *watched, QEvent *event)
{
    // The view scrolls with the arrows and page keys itself; in this window
    // they go through the folder, also while the view is on the whole screen.
    if ((watched == Image1 || watched == m_fullScreenHost) && event->type() == QEvent::KeyPress &&
        handleViewKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == m_fullScreenHost && event->type() == QEvent::Close) {
        event->ignore(); // the window manager's close: the view comes back
        leaveFullScreen();
        return true;
    }
    // The downloaded picture is on the screen: from now on this window is an
    // ordinary picture window.
    if (watched == Image1->viewport() && event->type() == QEvent::Paint) {
        Image1->viewport()->removeEventFilter(this);
        m_fromInternet = false;
        Globals().FromInternet = false;
    }
    return QWidget::eventFilter(watched, event);
}

void TMDIChild1::InitColors()
{
    const TColorScheme &c = Globals().Colors;
    Image1->setBackgroundGradient(toQColor(c.PictureColor), toQColor(c.PictureColorEnd));
    applyScheme(this, {SchemeRow::Toolbar, SchemeRow::HotKey});
}

void TMDIChild1::InitVariables()
{
    PictureName.clear();
    PicturePath.clear();
    Modified = false;
    ZoomPercent = 100;
    Selecting = false;
    SelectKind = SelectTool::None;
    ButtonDown = false;
    DownX = DownY = LastX = LastY = 0;
    m_snapshots.reset();
    centreLabel(20);
}

void TMDIChild1::centreLabel(int lift)
{
    ImgLabel1->move((width() - ImgLabel1->width()) / 2, (height() - ImgLabel1->height()) / 2 - lift);
}

void TMDIChild1::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    centreLabel(0);
}

bool TMDIChild1::OpenImage1(const QString &path)
{
    PictureName = QFileInfo(path).fileName();
    if (TFileCatalog::UpperExtension(path).trimmed().isEmpty())
        return false; // no box, as the opener would not have come here
    lumora::codecs::DecodeResult result;
    {
        BusyCursor busy;
        result = lumora::codecs::decodeFile(path);
    }
    const QString error = takePicture(path, result);
    if (!error.isEmpty())
        Msg::error(this, openProblem(path, error));
    return error.isEmpty();
}

QString TMDIChild1::takePicture(const QString &path, const lumora::codecs::DecodeResult &result,
                                const QImage &prescaled, bool fitFrame)
{
    PictureName = QFileInfo(path).fileName();
    if (!result.ok()) {
        Image1->hide();
        ImgLabel1->hide();
        return result.error.isEmpty() ? QStringLiteral("The picture could not be read.") : result.error;
    }
    Image1->setImage(result.image, prescaled);
    m_metadata = result.metadata;
    LoadWarning = statusNote(result);
    m_snapshots.reset();
    PushUndoSnapshot(); // snapshot 1 is the picture as loaded
    Modified = false;
    Scrambled = false;
    TGlobals &g = Globals();
    g.PrintFile = path;
    PicturePath = path;
    g.SelWidth = g.PictureWidth = result.image.width();
    g.SelHeight = g.PictureHeight = result.image.height();
    setWindowTitle(path);
    if (const auto trim = std::exchange(m_source.trim, std::nullopt)) {
        // A new image's capture: the picture as read stays the first
        // snapshot, and the trimmed one is the new, unsaved picture.
        const QImage trimmed = resizemath::areaCapture(Image1->image(), *trim);
        if (!trimmed.isNull()) {
            showPicture(trimmed);
            m_metadata = {}; // a screen capture, not the photo read
            Modified = true;
        }
    }
    Image1->show();
    ImgLabel1->hide();
    if (fitFrame)
        fitFrameToPicture();
    emit pictureLoaded(path);
    return {};
}

// --- loading, and going through the folder ------------------------------------

namespace {

bool hasReducedDecodes(const QString &path)
{
    // Only JPEG scales in the decoder for every file; elsewhere a reduced
    // decode would cost as much as the picture itself.
    const QString ext = lumora::codecs::extensionOf(path);
    return ext == QLatin1String(".JPG") || ext == QLatin1String(".JPE") || ext == QLatin1String(".JPEG");
}

// Task priorities on the picture-loading pool: what is to be shown now goes
// before what is decoded ahead.
constexpr int kShowPriority = 1;
constexpr int kAheadPriority = 0;

} // namespace

QStringList TMDIChild1::FolderPictures(const QString &folder)
{
    const TFileCatalog catalog;
    const auto isPicture = [&catalog](const QString &name) {
        const QString ext = TFileCatalog::UpperExtension(name);
        for (int i = 0; i <= catalog.PictureLast; ++i)
            if (ext.size() == catalog.PictureExts[i].size() + 1 && ext.mid(1) == catalog.PictureExts[i])
                return true;
        return false;
    };
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::NoSort))
        if (isPicture(name))
            names << name;
    // As the folder list sorts its names.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    const QDir dir(folder);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << dir.filePath(name);
    return paths;
}

QFuture<TMDIChild1::Decoded> TMDIChild1::decodeForView(const QString &path, int priority,
                                                       QSize previewBox) const
{
    const QSize viewport = Image1->maximumViewportSize();
    const bool shrink = Image1->autoShrink(), stretch = Image1->autoStretch();
    const double zoom = Image1->zoomPercent();
    // One task, the stand-in first: run side by side, the two decodes would
    // share the cores and each come later than it does alone.
    auto promise = std::make_shared<QPromise<Decoded>>();
    QFuture<Decoded> future = promise->future();
    promise->start();
    pictureLoadPool().start(
        [promise, path, viewport, shrink, stretch, zoom, previewBox] {
            if (!previewBox.isEmpty()) {
                lumora::codecs::DecodeRequest request;
                request.minimumSize = previewBox;
                Decoded preview;
                preview.preview = true;
                preview.result = lumora::codecs::decodeFile(path, request);
                if (promise->isCanceled())
                    return;
                promise->addResult(preview);
            }
            Decoded d;
            d.result = lumora::codecs::decodeFile(path);
            if (d.result.ok()) {
                const QSize shown =
                    PictureView::scaledCopySize(d.result.image.size(), viewport, shrink, stretch, zoom);
                if (!shown.isEmpty())
                    d.prescaled =
                        d.result.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
            promise->addResult(d);
            promise->finish();
        },
        priority);
    return future;
}

void TMDIChild1::startLoad(const QString &path, int step)
{
    const quint64 generation = ++m_generation;
    m_loading = true;
    setCursor(Qt::BusyCursor);
    QFuture<Decoded> decode = m_ahead.value(path);
    if (decode.isValid()) {
        m_ahead.remove(path);
    } else {
        // A fitted view shows a reduced decode first: it is read in a
        // fraction of the time, and the picture itself replaces it.
        const bool preview = Image1->autoShrink() && hasReducedDecodes(path);
        decode = decodeForView(path, kShowPriority, preview ? Image1->maximumViewportSize() : QSize());
    }
    // The watcher belongs to this window: closing the window while the
    // decode runs deletes it, and its result goes nowhere.
    auto *watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher, generation](int index) {
        const Decoded d = watcher->resultAt(index);
        if (!d.preview || generation != m_generation || !m_loading || !d.result.ok())
            return;
        QSize fullSize = d.result.facts.size;
        if (d.result.facts.orientation >= 5 && d.result.facts.orientation <= 8)
            fullSize.transpose(); // turned upright on decoding
        if (d.result.image.size() == fullSize)
            return; // not reduced: the picture itself is as near
        Image1->setPreview(d.result.image, fullSize);
        Image1->show();
        ImgLabel1->hide();
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, path, step] {
        const QList<Decoded> results = watcher->future().results();
        watcher->deleteLater();
        Decoded decoded = results.isEmpty() ? Decoded{} : results.last();
        if (decoded.preview)
            decoded = Decoded{}; // the task ended early
        if (decoded.result.error.isEmpty() && decoded.result.image.isNull())
            decoded.result.error = QStringLiteral("The picture could not be read.");
        onFullDecoded(generation, path, step, decoded);
    });
    watcher->setFuture(decode);
}

void TMDIChild1::onFullDecoded(quint64 generation, const QString &path, int step, const Decoded &decoded)
{
    if (generation != m_generation)
        return; // overtaken by a newer load
    m_loading = false;
    unsetCursor();
    if (step == 0) {
        const QString error = takePicture(path, decoded.result, decoded.prescaled);
        if (!error.isEmpty())
            failAndClose(openProblem(path, error));
        else
            decodeNeighboursAhead();
        return;
    }
    if (!m_move)
        return;
    if (!decoded.result.ok()) {
        m_move->skipped << QFileInfo(path).fileName();
        tryNextCandidate();
        return;
    }
    const QString from = m_move->from;
    const QStringList skipped = m_move->skipped;
    m_move.reset();
    // The picture left behind takes its undo history with it: the question
    // above was asked while it was modified.
    if (m_snapshots)
        m_snapshots->removeFiles();
    m_snapshots.reset();
    ClearSelection();
    CancelArea();
    Image1->setLayers({});
    StatusNote =
        skipped.isEmpty()
            ? QString()
            : QStringLiteral("Skipped %1: it cannot be read").arg(skipped.join(QStringLiteral(", ")));
    takePicture(path, decoded.result, decoded.prescaled, false);
    emit pictureReplaced(from, path);
    emit statusNoteChanged(StatusNote);
    decodeNeighboursAhead();
}

void TMDIChild1::ShowNextPicture()
{
    goTo(1, false);
}

void TMDIChild1::ShowPreviousPicture()
{
    goTo(-1, false);
}

void TMDIChild1::ShowFirstPicture()
{
    goTo(1, true);
}

void TMDIChild1::ShowLastPicture()
{
    goTo(-1, true);
}

bool TMDIChild1::mayLeavePicture()
{
    if (!Modified)
        return true;
    // The question closing asks; "No" lets the edits go knowingly.
    if (!Msg::askYesNo(this, QStringLiteral("Do You want to Save the Picture - ") + windowTitle() +
                                 QStringLiteral("?")))
        return true;
    emit saveRequested();
    return !Modified; // the save was cancelled or failed: stay
}

void TMDIChild1::goTo(int step, bool fromEnd)
{
    // Only a picture read from a file of a folder has neighbours; a first
    // load still running or a save going on keeps the window where it is.
    if (m_fromInternet || PicturePath.isEmpty() || m_saving || (m_loading && !m_move))
        return;
    if (!m_move && !mayLeavePicture())
        return;
    Move move;
    // Whole paths, as the folder's files are listed.
    move.from = m_move ? m_move->from : QFileInfo(PicturePath).absoluteFilePath();
    move.fromPicture = m_move ? m_move->fromPicture : Image1->image();
    move.files = FolderPictures(QFileInfo(move.from).absolutePath());
    move.step = step;
    const auto n = int(move.files.size());
    if (n == 0)
        return;
    if (fromEnd) {
        move.index = step > 0 ? -1 : n;
    } else {
        // From the picture being read when keys come quickly, else the one
        // shown; a file gone meanwhile counts from where it was.
        const QString at = m_move && m_move->index >= 0 ? m_move->files.value(m_move->index) : move.from;
        move.index = int(move.files.indexOf(at));
        if (move.index < 0) {
            const QString name = QFileInfo(at).fileName();
            const auto place = std::lower_bound(move.files.cbegin(), move.files.cend(), name,
                                                [](const QString &file, const QString &wanted) {
                                                    const QString f = QFileInfo(file).fileName();
                                                    const int c = f.compare(wanted, Qt::CaseInsensitive);
                                                    return c != 0 ? c < 0 : f < wanted;
                                                });
            move.index = int(place - move.files.cbegin()) - (step > 0 ? 1 : 0);
        }
    }
    m_move = std::move(move);
    tryNextCandidate();
}

void TMDIChild1::tryNextCandidate()
{
    Move &m = *m_move;
    const auto n = int(m.files.size());
    m.index = ((m.index + m.step) % n + n) % n;
    ++m.tried;
    const QString candidate = m.files.at(m.index);
    if (candidate == m.from || m.tried > n) {
        // Back where the move began (or every file failed): nothing else to show.
        const QStringList skipped = m.skipped;
        cancelMove();
        if (!skipped.isEmpty()) {
            StatusNote =
                QStringLiteral("Skipped %1: it cannot be read").arg(skipped.join(QStringLiteral(", ")));
            emit statusNoteChanged(StatusNote);
        }
        return;
    }
    startLoad(candidate, m.step);
}

void TMDIChild1::cancelMove()
{
    if (!m_move)
        return;
    const QImage picture = m_move->fromPicture;
    m_move.reset();
    ++m_generation; // whatever is still being read for it goes nowhere
    m_loading = false;
    unsetCursor();
    if (Image1->image().isNull() && !picture.isNull())
        Image1->setImage(picture); // a stand-in of the file that failed was on show
}

void TMDIChild1::decodeNeighboursAhead()
{
    if (!m_decodeAhead || PicturePath.isEmpty() || m_fromInternet) {
        m_ahead.clear();
        return;
    }
    const QFileInfo shown(PicturePath);
    const QStringList files = FolderPictures(shown.absolutePath());
    const auto n = int(files.size());
    const int i = int(files.indexOf(shown.absoluteFilePath()));
    QStringList wanted;
    if (i >= 0 && n > 1) {
        wanted << files.at((i + 1) % n);
        if (!wanted.contains(files.at((i - 1 + n) % n)))
            wanted << files.at((i - 1 + n) % n);
    }
    // Only the neighbours are kept: a decode of anything else is dropped
    // (one still running finishes, and its picture is freed then).
    for (auto it = m_ahead.begin(); it != m_ahead.end();)
        it = wanted.contains(it.key()) ? std::next(it) : m_ahead.erase(it);
    for (const QString &file : wanted)
        if (!m_ahead.contains(file))
            m_ahead.insert(file, decodeForView(file, kAheadPriority, QSize()));
}

void TMDIChild1::setDecodeAhead(bool on)
{
    m_decodeAhead = on;
    if (!on)
        m_ahead.clear();
}

bool TMDIChild1::isDecodedAhead(const QString &path) const
{
    const QFuture<Decoded> f = m_ahead.value(path);
    return f.isValid() && f.isFinished();
}

void TMDIChild1::waitForFullPicture()
{
    // Commands that need the pixels use the picture itself, never its stand-in.
    while (m_loading && !m_move && Image1->image().isNull())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

// --- keys and the whole screen ------------------------------------------------

bool TMDIChild1::handleViewKey(QKeyEvent *e)
{
    const int key = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // The keypad's + and - keep their meaning: the next Zoom command's step.
    if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus))
        return false;
    if (m_fullScreen && ((key == Qt::Key_Escape && mods == Qt::NoModifier) || key == Qt::Key_F11)) {
        leaveFullScreen();
        return true;
    }
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            ShowNextPicture();
            return true;
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            ShowPreviousPicture();
            return true;
        case Qt::Key_Home:
            ShowFirstPicture();
            return true;
        case Qt::Key_End:
            ShowLastPicture();
            return true;
        case Qt::Key_F:
            FitImagetoWindow1Click();
            return true;
        case Qt::Key_F11:
            ToggleFullScreen();
            return true;
        default:
            break;
        }
    }
    // "+" is a shifted key on many layouts; Ctrl with them is the usual zoom too.
    if ((mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            Image1->zoomIn();
            return true;
        case Qt::Key_Minus:
            Image1->zoomOut();
            return true;
        case Qt::Key_0:
            if (mods & Qt::ShiftModifier)
                break;
            Image1->setAutoFit(false);
            Image1->setZoomPercent(100);
            return true;
        default:
            break;
        }
    }
    return false;
}

void TMDIChild1::ToggleFullScreen()
{
    if (m_fullScreen) {
        leaveFullScreen();
        return;
    }
    if (!m_fullScreenHost) {
        m_fullScreenHost = new QWidget(nullptr, Qt::Window);
        m_fullScreenHost->setObjectName(QStringLiteral("FullScreenView"));
        auto *l = new QVBoxLayout(m_fullScreenHost);
        l->setContentsMargins(0, 0, 0, 0);
        m_fullScreenHost->installEventFilter(this);
    }
    m_fullScreenHost->setWindowTitle(windowTitle());
    m_fullScreen = true;
    layout()->removeWidget(Image1);
    m_fullScreenHost->layout()->addWidget(Image1);
    Image1->show();
    // The whole screen the window is on, also where no window manager
    // handles the full-screen state (it then keeps the size it is given).
    if (QScreen *where = screen())
        m_fullScreenHost->setGeometry(where->geometry());
    // As photo viewers show a picture on the whole screen: all of it, without
    // a frame (the scroll bars go with the fit). Fitted again once the
    // layout has given the view the screen's size.
    m_zoomBeforeFullScreen = Image1->zoomPercent();
    Image1->setFrameShape(QFrame::NoFrame);
    m_fullScreenHost->showFullScreen();
    m_fullScreenHost->activateWindow();
    Image1->fit();
    QTimer::singleShot(0, this, [this] {
        if (m_fullScreen)
            Image1->fit();
    });
    Image1->setFocus();
}

void TMDIChild1::leaveFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    m_fullScreenHost->layout()->removeWidget(Image1);
    // Back below the three toolbars, where the window's layout had it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(3, Image1, 1);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setZoomPercent(m_zoomBeforeFullScreen);
    Image1->show();
    m_fullScreenHost->hide();
    activateWindow();
    Image1->setFocus();
}

void TMDIChild1::Activated()
{
    if (m_fromInternet)
        return;
    const TGlobals &g = Globals();
    if (g.ThumbMode == QLatin1String("T") && g.PictureChanged)
        Modified = true;
}

QString TMDIChild1::SavePicture(const QString &path, int format)
{
    // Saved as seen: the layers are drawn into the picture for good.
    const QImage merged = MergedPicture();
    showPicture(merged);
    lumora::codecs::EncodeOptions options = SaveFormats::encodeOptions(format, merged);
    options.quality = Globals().JpegQuality;
    options.metadata = m_metadata;
    // Encoded on a worker: compressing a large picture takes seconds, and the
    // window keeps painting meanwhile. Input waits until the file is
    // written, so nothing changes the picture half-way, and the window
    // refuses to close under its own save.
    m_saving = true;
    setCursor(Qt::BusyCursor);
    QFutureWatcher<QString> watcher;
    QEventLoop written;
    connect(&watcher, &QFutureWatcherBase::finished, &written, &QEventLoop::quit);
    // A JPEG only turned or mirrored since it was read is turned on its
    // compressed blocks instead, so saving it loses nothing. Whether that is
    // so is found out against the file itself, on the worker.
    static const QStringList jpegNames{QStringLiteral(".JPG"), QStringLiteral(".JPEG"),
                                       QStringLiteral(".JPE"), QStringLiteral(".JFIF")};
    const bool mayTurn = jpegNames.contains(lumora::codecs::extensionOf(path)) &&
                         options.bitsPerPixel == 24 && !Scrambled && !m_fromInternet &&
                         QFileInfo(PicturePath).isFile();
    const QString source = mayTurn ? PicturePath : QString();
    watcher.setFuture(QtConcurrent::run(&pictureLoadPool(), [merged, path, options, source] {
        if (!source.isEmpty())
            if (const auto turned = lumora::codecs::saveTurnedJpeg(source, merged, path))
                return *turned;
        return lumora::codecs::encodeFile(merged, path, options);
    }));
    if (!watcher.isFinished())
        written.exec(QEventLoop::ExcludeUserInputEvents);
    const QString error = watcher.result();
    unsetCursor();
    m_saving = false;
    if (error.isEmpty())
        Modified = false;
    return error;
}

bool TMDIChild1::ConfirmSaveFormat(int format)
{
    if (!Scrambled || SaveFormats::keepsEveryColour(format))
        return true;
    return Msg::askYesNo(this,
                         QStringLiteral("This picture is encrypted. The chosen format does not keep every "
                                        "colour exactly, so the saved picture can never be decrypted. "
                                        "Save it anyway?"));
}

QString TMDIChild1::SizeText() const
{
    const QImage &img = Image1->image();
    return QStringLiteral("%1 x %2").arg(img.height()).arg(img.width());
}

QString TMDIChild1::BytesText() const
{
    return QStringLiteral("%1 Bytes").arg(Image1->image().sizeInBytes());
}

// --- undo history -----------------------------------------------------------

void TMDIChild1::PushUndoSnapshot()
{
    if (!m_snapshots)
        m_snapshots = std::make_unique<TSnapshotStore>(Globals().TempFolder, PictureName);
    const QImage picture = MergedPicture();
    if (!Image1->layers().isEmpty()) {
        Image1->setLayers({});
        Image1->setImage(picture);
    }
    if (m_snapshots->push(picture))
        Globals().PictureChanged = true;
}

int TMDIChild1::SnapshotIndex() const
{
    return m_snapshots ? m_snapshots->index() : 0;
}

int TMDIChild1::SnapshotTotal() const
{
    return m_snapshots ? m_snapshots->total() : 0;
}

QString TMDIChild1::SnapshotName(int n) const
{
    return m_snapshots ? m_snapshots->slot(n) : QString();
}

QString TMDIChild1::SnapshotFolder() const
{
    return m_snapshots ? m_snapshots->folder() : Globals().TempFolder;
}

void TMDIChild1::FlushSnapshots()
{
    if (m_snapshots)
        m_snapshots->waitForWrites();
}

void TMDIChild1::UndoImageEdit1Click()
{
    if (!m_snapshots)
        return;
    const QImage picture = m_snapshots->undo();
    if (!picture.isNull())
        showPicture(picture);
}

void TMDIChild1::RedoImageEdit1Click()
{
    if (!m_snapshots)
        return;
    const QImage picture = m_snapshots->redo();
    if (!picture.isNull())
        showPicture(picture);
}

QImage TMDIChild1::MergedPicture()
{
    // An edit or save halfway through a keyboard move is of the picture the
    // move left: the move ends, so nothing edited is thrown away later.
    cancelMove();
    waitForFullPicture();
    if (Image1->layers().isEmpty())
        return Image1->image();
    return lumora::imaging::applyOperation("merge-layers", Image1->image(),
                                           lumora::imaging::MergeParams{Image1->layers()});
}

void TMDIChild1::showPicture(const QImage &picture)
{
    Image1->setLayers({});
    Image1->setImage(picture);
}

void TMDIChild1::ApplyEdit(const QImage &edited)
{
    if (edited.isNull())
        return;
    cancelMove();
    showPicture(edited);
    Modified = true;
    PushUndoSnapshot();
}

// --- viewing ----------------------------------------------------------------

void TMDIChild1::Normal1Click()
{
    const bool fitted = Image1->autoShrink() && Image1->autoStretch();
    const QString glyph = fitted ? QStringLiteral("Bmps/ETIRER.Bmp") : QStringLiteral("Bmps/Picture2.Bmp");
    if (QToolButton *b = findChild<QToolButton *>(QStringLiteral("TNormalBtn")))
        b->setIcon(buttonPicture(glyph));
    Image1->setAutoFit(!fitted);
    Image1->setZoomPercent(100);
    if (!fitted)
        Image1->fit();
    Image1->viewport()->update();
}

void TMDIChild1::onDoubleClicked()
{
    const bool on = !(Image1->autoStretch() || Image1->autoShrink());
    Image1->setAutoStretch(on);
    Image1->setAutoShrink(on);
    if (on)
        Image1->fit();
    Image1->viewport()->update();
}

void TMDIChild1::ZoomImage1Click()
{
    ZoomPercent += 10;
    Image1->setZoomPercent(ZoomPercent);
}

void TMDIChild1::FitImagetoWindow1Click()
{
    Image1->fit();
}

void TMDIChild1::MagnifyingGlass1Click()
{
    Image1->setZoomPercent(Image1->zoomPercent() + 10);
}

void TMDIChild1::Pan1Click()
{
    BusyCursor busy;
    const bool panning = Image1->tool() == PictureView::Tool::MovingScroll;
    Image1->setTool(panning ? PictureView::Tool::None : PictureView::Tool::MovingScroll);
    command("Pan1")->setChecked(!panning);
}

void TMDIChild1::ToolbarVisible1Click()
{
    const bool visible = ToolBar1->isHidden();
    ToolBar1->setVisible(visible);
    ToolBar3->setVisible(visible);
    QAction *entry = command("ToolbarVisible1");
    entry->setChecked(visible);
    entry->setText(visible ? QStringLiteral("Toolbar Invisible") : QStringLiteral("Toolbar Visible"));
}

void TMDIChild1::keyPressEvent(QKeyEvent *e)
{
    if (handleViewKey(e))
        return;
    // The keypad keys only change the zoom the next Zoom command starts from.
    if (e->modifiers() & Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Plus) {
            ZoomPercent += 5;
            if (ZoomPercent > 600)
                ZoomPercent = 590;
            return;
        }
        if (e->key() == Qt::Key_Minus) {
            ZoomPercent -= 5;
            if (ZoomPercent < 5)
                ZoomPercent = 5;
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

// --- area selection ---------------------------------------------------------

void TMDIChild1::ClearSelection()
{
    Selecting = false;
    SelectKind = SelectTool::None;
    ButtonDown = false;
    Image1->setSelection({});
}

void TMDIChild1::CancelArea()
{
    for (const char *name : kSelectEntries)
        command(name)->setChecked(false);
    if (m_copyWindow && m_copyWindow->isVisible())
        m_copyWindow->close();
}

void TMDIChild1::startSelecting(SelectTool kind, const char *entry)
{
    ClearSelection();
    Selecting = true;
    SelectKind = kind;
    for (const char *name : kSelectEntries)
        command(name)->setChecked(false);
    command(entry)->setChecked(true);
}

void TMDIChild1::SelectAreaRectangle1Click()
{
    startSelecting(SelectTool::Rectangle, "SelectAreaRectangle1");
}

void TMDIChild1::SelectCircularArea1Click()
{
    startSelecting(SelectTool::Ellipse, "SelectCircularArea1");
}

void TMDIChild1::SelectRoundedRectangleArea1Click()
{
    startSelecting(SelectTool::RoundedRectangle, "SelectRoundedRectangleArea1");
}

void TMDIChild1::SelectFreeHandArea1Click()
{
    startSelecting(SelectTool::FreeHand, "SelectFreeHandArea1");
}

void TMDIChild1::CancelSelectedArea1Click()
{
    ClearSelection();
    CancelArea();
}

void TMDIChild1::EditBtn1Click()
{
    if (QWidget *b = findChild<QToolButton *>(QStringLiteral("EditBtn1")))
        PopupMenu2->popup(b->mapToGlobal(QPoint(50, 50)));
}

void TMDIChild1::onMousePressed(QPointF at, Qt::MouseButton button)
{
    DownX = int(std::floor(at.x()));
    DownY = int(std::floor(at.y()));
    ButtonDown = true;
    if (drawPress(QPoint(DownX, DownY), button))
        return;
    if (Selecting && SelectKind == SelectTool::FreeHand) {
        Selection s; // every press starts a new outline
        s.kind = Selection::Kind::Polygon;
        s.polygon << QPointF(DownX, DownY);
        Image1->setSelection(s);
    }
}

void TMDIChild1::onMouseMoved(QPointF at)
{
    const int x = int(std::floor(at.x())), y = int(std::floor(at.y()));
    LastX = x;
    LastY = y;
    if (drawMove(QPoint(x, y)))
        return;
    if (!Selecting || !ButtonDown)
        return;
    Selection s;
    const QRectF dragged = QRectF(QPointF(DownX, DownY), QPointF(x, y)).normalized();
    switch (SelectKind) {
    case SelectTool::Rectangle:
        s.kind = Selection::Kind::Rectangle;
        s.rect = dragged;
        break;
    case SelectTool::RoundedRectangle:
        s.kind = Selection::Kind::RoundedRectangle;
        s.rect = dragged;
        s.cornerRadius = 12.5; // corners 25 pixels wide and high
        break;
    case SelectTool::Ellipse: {
        // Centred where the button went down.
        const qreal w = std::abs(x - DownX), h = std::abs(y - DownY);
        s.kind = Selection::Kind::Ellipse;
        s.rect = QRectF(DownX - w / 2, DownY - h / 2, w, h);
        break;
    }
    case SelectTool::FreeHand:
        s = Image1->selection();
        s.kind = Selection::Kind::Polygon;
        s.polygon << QPointF(x, y);
        break;
    case SelectTool::None:
        return;
    }
    Image1->setSelection(s);
}

void TMDIChild1::onMouseReleased(QPointF at, Qt::MouseButton button)
{
    if (DrawEnabled) {
        if (ButtonDown)
            DrawFinish(QPointF(std::floor(at.x()), std::floor(at.y())));
        ButtonDown = false;
        return;
    }
    if (Selecting && ButtonDown) {
        if (button == Qt::LeftButton) {
            const QImage area = selectedArea();
            Image2->setImage(area);
            Globals().SelWidth = area.width();
            Globals().SelHeight = area.height();
        } else if (button == Qt::RightButton) {
            ClearSelection();
        }
    }
    ButtonDown = false;
}

QImage TMDIChild1::selectedArea() const
{
    const QImage &picture = Image1->image();
    const QRect box = Image1->selection().boundingRect(picture.size());
    if (box.isEmpty())
        return {};
    return lumora::imaging::applyOperation("crop", picture, lumora::imaging::CropParams{box});
}

// --- clipboard, crop, flip --------------------------------------------------

void TMDIChild1::Cut1Click()
{
    // The picture is left as it is: cutting copies.
    Copy1Click();
}

void TMDIChild1::Copy1Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (Selecting) {
        const QImage area = selectedArea();
        if (!area.isNull())
            clipboard->setImage(area);
        if (!m_copyWindow)
            m_copyWindow = new TCopyImg1(this);
        m_copyWindow->hide(); // shown again, so it takes the new clipboard picture
        m_copyWindow->show();
        return;
    }
    clipboard->setImage(MergedPicture());
}

void TMDIChild1::Paste1Click()
{
    const QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull())
        return;
    const Selection &selection = Image1->selection();
    if (!Selecting || !selection.isActive()) {
        ApplyEdit(pasted);
        return;
    }
    ApplyEdit(pastedIntoSelection(pasted));
}

QImage TMDIChild1::pastedIntoSelection(const QImage &pasted)
{
    const Selection &selection = Image1->selection();
    QImage picture = MergedPicture();
    picture = picture.convertToFormat(
        picture.hasAlphaChannel() || pasted.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(selection.path());
    p.drawImage(QRectF(selection.boundingRect(picture.size())), pasted);
    p.end();
    return picture;
}

void TMDIChild1::ResizeImage1Click()
{
    TGlobals &g = Globals();
    {
        TReSize1 ReSize1(this);
        ReSize1.exec();
    }
    if (g.StopRequested)
        return;
    const QSize target(g.SelWidth, g.SelHeight);
    if (g.ResizeResample && Selecting && Image1->selection().isActive()) {
        // The selected area's copy is scaled and pasted back over the area.
        const QImage scaled = resizemath::resampleTo(Image2->image(), target);
        if (scaled.isNull())
            return;
        QGuiApplication::clipboard()->setImage(scaled);
        ApplyEdit(pastedIntoSelection(scaled));
        return;
    }
    ApplyEdit(
        resizemath::applyResize(MergedPicture(), target, g.ResizeResample, toQColor(g.Colors.PictureColor)));
}

void TMDIChild1::CropImage1Click()
{
    if (!Selecting)
        return;
    const QRect box = Image1->selection().boundingRect(Image1->image().size());
    if (box.isEmpty())
        return;
    const QImage cropped =
        lumora::imaging::applyOperation("crop", MergedPicture(), lumora::imaging::CropParams{box});
    // The outline belonged to the picture before the crop.
    Image1->setSelection({});
    ApplyEdit(cropped);
}

void TMDIChild1::FlipImage1Click()
{
    BusyCursor busy;
    ApplyEdit(lumora::imaging::applyOperation("flip", MergedPicture(), lumora::imaging::FlipParams{}));
}

void TMDIChild1::ReverseImage1Click()
{
    BusyCursor busy;
    ApplyEdit(lumora::imaging::applyOperation("mirror", MergedPicture(), lumora::imaging::FlipParams{}));
}

void TMDIChild1::CountNumberofUniqueColors1Click()
{
    qint64 count = 0;
    {
        BusyCursor busy;
        count = lumora::imaging::uniqueColorCount(MergedPicture());
    }
    Msg::info(this, QStringLiteral("Image Total Number of Colors - ") + QString::number(count));
}

// --- closing ----------------------------------------------------------------

void TMDIChild1::closeEvent(QCloseEvent *e)
{
    if (m_saving) {
        e->ignore(); // the save running below this event finishes first
        return;
    }
    if (m_closing) {
        e->accept();
        return;
    }
    m_closing = true;
    if (m_copyWindow)
        m_copyWindow->close();
    if (m_snapshots)
        m_snapshots->removeFiles();
    if (Modified && Msg::askYesNo(this, QStringLiteral("Do You want to Save the Picture - ") + windowTitle() +
                                            QStringLiteral("?")))
        emit saveRequested();
    e->accept();
}

// --- encryption -------------------------------------------------------------

void TMDIChild1::EncryptPictureorImage1Click()
{
    scramblePicture("encrypt");
}

void TMDIChild1::DeEncryptPictureorImage1Click()
{
    scramblePicture("decrypt");
}

void TMDIChild1::scramblePicture(const char *operation)
{
    TPassPrmpt1 prompt(this);
    // Cancel is a change of mind: scrambling with an empty password then
    // would garble the picture the user chose to leave alone.
    if (prompt.exec() != QDialog::Accepted)
        return;
    // The whole picture: an exact reversal needs whole pixels, which an
    // antialiased selection edge would blend.
    QImage result;
    {
        BusyCursor busy;
        result = lumora::imaging::applyOperation(operation, MergedPicture(),
                                                 lumora::imaging::ScrambleParams{prompt.EncryptPassword});
        prompt.forgetPassword();
    }
    if (result.isNull())
        return;
    ApplyEdit(result);
    Scrambled = std::strcmp(operation, "encrypt") == 0;
}
