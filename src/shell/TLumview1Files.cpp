// The File menu's commands on one file at a time: rename, move, delete to
// the trash, convert, a new folder, the screen capture, the contact sheet of
// a folder, and pictures from scanners and cameras.
#include "ChildWindows.h"
#include "SidePane.h"
#include "TLumview1.h"
#include "TScanOptions1.h"
#include "codecs/CodecRegistry.h"
#include "codecs/ContactSheet.h"
#include "codecs/Thumbnailer.h"
#include "core/Globals.h"
#include "picture/TMDIChild1.h"
#include "picture/TMDIChild5.h"
#include "platform/FileMoves.h"
#include "platform/Scanner.h"
#include "platform/ScreenCapture.h"
#include "ui/FolderList.h"
#include "ui/MessageBoxes.h"
#include "ui/OpenDialogFilter.h"
#include "views/ThumbnailGrid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent>

namespace {

// After the main window has left the screen, the compositor needs a frame or
// two to draw what lay below it.
constexpr int kRedrawMs = 150;
// How long the window system is given to take the window off the screen.
constexpr int kHideTimeoutMs = 1000;
constexpr int kHidePollMs = 20;

// The panel of sources: a double click on its free area hides it.
class SourcePanel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        hide();
        e->accept();
    }
};

// Today's date and time as the locale writes them, with every "/", ":" and
// blank taken out: a name part that sorts acquisitions apart.
QString acquisitionStamp()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // The short date and the time with its seconds (the long time format
    // without its time zone), so acquisitions a minute apart never share names.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    const QString time = locale.toString(now.time(), timeFormat.trimmed());
    QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
    for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char(' ')})
        stamp.remove(c);
    return stamp;
}

} // namespace

void TLumview1::SetupFileCommands()
{
    bind({"RenameFileItem1"}, [this] { CopyRenameFile(QStringLiteral("R")); });
    bind({"MoveFileItem1"}, [this] { CopyRenameFile(QStringLiteral("M")); });
    bind({"DeleteFileItem1"}, [this] { DeleteFileClick(); });
    bind({"ConvertFileItem1"}, [this] { ConvertFileClick(); });
    bind({"NewFolderItem1"}, [this] { CreateNewFolderClick(); });
    bind({"CaptureScreenItem1"}, [this] { CaptureScreenClick(); });
    bind({"PicturizeItem1"}, [this] { PicturizeClick(); });
    bind({"TwainSelectItem1"}, [this] { TwainSelectSourceClick(); });
    bind({"TwainAcquireItem1", "TTwainBtn"}, [this] { TwainAcquireClick(); });

    // The sources panel holds the source list; it shows over the frame.
    Frame2 = new SourcePanel(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Frame2->setAutoFillBackground(true);
    auto *label = new QLabel(QStringLiteral("Double-click the Scanner or Camera to use"), Frame2);
    label->setObjectName(QStringLiteral("Frame2Label"));
    auto *layout = new QVBoxLayout(Frame2);
    layout->addWidget(label);
    ListBox4->setParent(Frame2);
    layout->addWidget(ListBox4);
    ListBox4->show();
    Frame2->resize(360, 200);
    Frame2->hide();
    connect(ListBox4, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Globals().FileCommands.ScanDevice = item->data(Qt::UserRole).toString();
        Frame2->hide();
    });

    // The folder tree names a new folder in place; its model is read-only
    // otherwise, so no other folder can be renamed by accident.
    connect(PageControl1->PTxShTree1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { m_treeModel->setReadOnly(true); });
}

// --- rename, move, delete, convert, new folder --------------------------------------

void TLumview1::CopyRenameFile(const QString &mode)
{
    TGlobals &g = Globals();
    const bool rename = mode == QLatin1String("R");
    if (RenameFilters.isEmpty()) {
        // The picture filters, then every kind of the catalogue but the last
        // (all files is among the picture filters already).
        RenameFilters = OpenDialogFilters();
        for (int kind = 0; kind < TFileCatalog::KindCount - 1; ++kind) {
            QStringList masks;
            for (const QString &mask : TFileCatalog::SplitPatterns(Catalog.KindPatterns[kind]))
                masks << mask << mask.toLower();
            masks.removeDuplicates();
            RenameFilters << Catalog.KindCaptions[kind].trimmed() + QStringLiteral(" (") +
                                 masks.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
    }
    QFileDialog OpenDialog1(this, rename ? QStringLiteral("Rename File") : QStringLiteral("Move File"),
                            PageControl1->PTxShList1->folder());
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setNameFilters(RenameFilters);
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
        return;
    const QString source = OpenDialog1.selectedFiles().first();

    QFileDialog SaveDialog1(this, rename ? QStringLiteral("Rename File To") : QStringLiteral("Move File To"),
                            source);
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setOption(QFileDialog::DontUseNativeDialog);
    // The replace question below is the program's own.
    SaveDialog1.setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    // The filter is the file's own extension, in either case.
    if (const QString ext = TFileCatalog::UpperExtension(source); !ext.isEmpty()) {
        SaveDialog1.setNameFilter(QStringLiteral("%1 (*%1 *%2)").arg(ext, ext.toLower()));
        SaveDialog1.setDefaultSuffix(QFileInfo(source).suffix());
    }
    SaveDialog1.selectFile(source);
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return;
    const QString target = SaveDialog1.selectedFiles().first();
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return;
    const bool replace = QFileInfo::exists(target);
    if (replace &&
        !Msg::askYesNo(this, QStringLiteral("Do You want to Replace File - ") + target + QStringLiteral("?")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileMoves::MoveResult moved = FileMoves::moveFile(source, target, replace);
    QApplication::restoreOverrideCursor();
    if (!moved.ok()) {
        Msg::info(this, QStringLiteral("Error Copying File - File not Copied."));
        return;
    }
    if (g.CurrentFile == source)
        g.CurrentFile = target;
}

void TLumview1::DeleteFileClick()
{
    const QString path = PageControl1->PTxShList1->selectedPath();
    if (path.isEmpty())
        return;
    if (!Msg::askYesNo(this,
                       QStringLiteral("Do You want to Move to the Trash - ") + path + QStringLiteral("?")))
        return;
    QString why;
    if (FileMoves::moveToTrash(path, &why))
        return;
    // As the desktop does where it has no trash: deleting for good is asked
    // about separately.
    if (!Msg::askYesNo(this, QStringLiteral("The Trash is not available for this file (") + why +
                                 QStringLiteral(").\n\nDo You want to Delete it for good - ") + path +
                                 QStringLiteral("?")))
        return;
    const bool gone = QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!gone)
        Msg::info(this, QStringLiteral("The File - ") + path + QStringLiteral(" - could not be deleted."));
}

void TLumview1::ConvertFileClick()
{
    TGlobals &g = Globals();
    const QString ext = TFileCatalog::UpperExtension(g.CurrentFile).trimmed();
    Catalog.ClassifyExtension(ext);
    if (ext.isEmpty() || !Catalog.IsPicture) {
        Msg::info(this, QStringLiteral("Can Only Convert Image or Picture Files."));
        return;
    }
    TOpenBtnClick();
    // Nothing opened: no save dialog for whatever window was active before.
    if (!g.CurrentFile.isEmpty())
        SaveActiveFile();
}

void TLumview1::CreateNewFolderClick()
{
    QTreeView *tree = PageControl1->PTxShTree1;
    QString parent = m_treeModel->filePath(tree->currentIndex());
    if (parent.isEmpty())
        parent = PageControl1->PTxShList1->folder();
    const QModelIndex parentIndex = m_treeModel->index(parent);
    if (!parentIndex.isValid())
        return;
    const QModelIndex made = m_treeModel->mkdir(parentIndex, FileMoves::newFolderName(parent));
    if (!made.isValid()) {
        Msg::info(this, QStringLiteral("A New Folder could not be created in - ") + parent);
        return;
    }
    RestorePane();
    PageControl1->setCurrentWidget(PageControl1->TabSheet1);
    tree->setCurrentIndex(made);
    tree->scrollTo(made);
    m_treeModel->setReadOnly(false); // for the name typed in place; read-only again when it closes
    tree->edit(made);
}

// --- screen capture and contact sheet -------------------------------------------------

void TLumview1::OpenMadePicture(const QString &caption, const QImage &picture)
{
    PictureSource source;
    source.path = caption;
    source.captured = picture;
    AddPictureWindow(std::move(source));
    Children->addBoxEntry(caption);
}

void TLumview1::CaptureScreenClick()
{
    TGlobals &g = Globals();
    g.PictureFromCapture = true;
    if (g.CaptureNoMinimize) {
        ScreenCapture::captureDesktop(
            this, [this](const QImage &desktop, const QString &error) { CaptureDone(desktop, error); });
        return;
    }
    // Hidden rather than minimized: without a window manager a minimized
    // window stays on the screen.
    m_stateBeforeCapture = windowState();
    hide();
    CaptureWhenHidden(0);
}

void TLumview1::CaptureWhenHidden(int waitedMs)
{
    if (const QWindow *w = windowHandle(); w && w->isExposed() && waitedMs < kHideTimeoutMs) {
        QTimer::singleShot(kHidePollMs, this,
                           [this, waitedMs] { CaptureWhenHidden(waitedMs + kHidePollMs); });
        return;
    }
    QTimer::singleShot(kRedrawMs, this, [this] {
        ScreenCapture::captureDesktop(
            this, [this](const QImage &desktop, const QString &error) { CaptureDone(desktop, error); });
    });
}

void TLumview1::CaptureDone(const QImage &desktop, const QString &error)
{
    TGlobals &g = Globals();
    if (isHidden()) {
        setWindowState(m_stateBeforeCapture);
        show();
        raise();
        activateWindow();
    }
    if (!error.isEmpty() || desktop.isNull()) {
        g.PictureFromCapture = false;
        Msg::info(this, error.isEmpty() ? QStringLiteral("The screen could not be captured.") : error);
        return;
    }
    g.CurrentFile = g.AppFolder + QStringLiteral("/Temp/Pictures/ScreenCapture1.Jpg");
    OpenMadePicture(g.CurrentFile, desktop);
    g.PictureFromCapture = false;
}

void TLumview1::PicturizeClick()
{
    TGlobals &g = Globals();
    const QString folder = PageControl1->PTxShList1->folder();
    QStringList files;
    for (const QString &name : TMDIChild1::FolderPictures(folder))
        files << QDir(folder).filePath(name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g.PictureFromCapture = true;
    const QImage sheet = lumora::codecs::makeContactSheet(files);
    if (!sheet.isNull())
        OpenMadePicture(QStringLiteral("Picturize - ") + folder, sheet);
    g.PictureFromCapture = false;
    QApplication::restoreOverrideCursor();
    if (sheet.isNull())
        Msg::info(this, QStringLiteral("There are no Pictures to Picturize in - ") + folder);
}

// --- scanners and cameras -------------------------------------------------------------

namespace {

// Asking SANE for its devices makes the network backends look for scanners,
// which takes seconds; closing the program must not wait for that. The
// listing runs on a pool of its own that is never joined: a process that
// ends meanwhile simply ends.
QThreadPool *scanListingPool()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

} // namespace

void TLumview1::ListScanSources()
{
    ListBox4->clear();
    auto *watcher = new QFutureWatcher<QList<Scanner::Source>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        ListBox4->clear();
        for (const Scanner::Source &s : watcher->result()) {
            auto *item = new QListWidgetItem(s.description.trimmed().isEmpty()
                                                 ? s.name
                                                 : s.description.trimmed() + QStringLiteral(" (") + s.name +
                                                       QLatin1Char(')'),
                                             ListBox4);
            item->setData(Qt::UserRole, s.name);
        }
        emit scanSourcesListed();
    });
    watcher->setFuture(QtConcurrent::run(scanListingPool(), &Scanner::listSources));
}

void TLumview1::TwainSelectSourceClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Frame2->move(10, 10);
    if (ListBox4->count() > 0)
        ListBox4->setCurrentRow(0);
    Frame2->findChild<QLabel *>(QStringLiteral("Frame2Label"))
        ->setText(ListBox4->count() > 0 ? QStringLiteral("Double-click the Scanner or Camera to use")
                                        : QStringLiteral("No Scanner or Camera was found"));
    Frame2->show();
    Frame2->raise();
    QApplication::restoreOverrideCursor();
}

void TLumview1::TwainAcquireClick()
{
    TGlobals &g = Globals();
    if (m_acquiring)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g.ThumbMode = QStringLiteral("T");
    const QDate today = QDate::currentDate();
    const QString caption =
        g.AppFolder +
        QStringLiteral("/Pictures/Twain %1/%2/%3").arg(today.month()).arg(today.day()).arg(today.year());
    QPointer<TMDIChild5> thumbs = new TMDIChild5;
    ConnectThumbnailWindow(thumbs);
    Children->add(thumbs, caption, -1);
    Children->addBoxEntry(caption);

    const auto finish = [this] {
        Globals().ThumbMode.clear();
        Globals().PictureChanged = false;
        QApplication::restoreOverrideCursor();
        emit acquisitionDone();
    };
    // The source chosen in the list, else the one chosen before, else the first.
    QString device = g.FileCommands.ScanDevice;
    if (QListWidgetItem *chosen = ListBox4->currentItem();
        chosen && ListBox4->selectedItems().contains(chosen))
        device = chosen->data(Qt::UserRole).toString();
    if (device.isEmpty() && ListBox4->count() > 0)
        device = ListBox4->item(0)->data(Qt::UserRole).toString();
    if (device.isEmpty()) {
        QApplication::restoreOverrideCursor();
        Msg::info(this, QStringLiteral("No Scanner or Camera was found."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        finish();
        return;
    }
    Scanner::SourceOptions offered;
    const QString error = Scanner::readOptions(device, offered);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        Msg::info(this, QStringLiteral("The Scanner or Camera - ") + device +
                            QStringLiteral(" - is not available: ") + error);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        finish();
        return;
    }
    TScanOptions1 options(device, offered, this);
    const bool scan = options.exec() == QDialog::Accepted;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!scan) {
        finish();
        return;
    }
    // The scan runs on a worker, so the window keeps painting; Escape stops it.
    m_acquiring = true;
    g.StopRequested = false;
    const Scanner::ScanSettings settings = options.Settings();
    auto *watcher = new QFutureWatcher<Scanner::ScanResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, thumbs, finish] {
        watcher->deleteLater();
        m_acquiring = false;
        const Scanner::ScanResult result = watcher->result();
        AcquireDone(thumbs, result.pictures, result.error);
        finish();
    });
    std::atomic<bool> *stop = &g.StopRequested;
    watcher->setFuture(
        QtConcurrent::run([device, settings, stop] { return Scanner::acquire(device, settings, stop); }));
}

void TLumview1::AcquireDone(QPointer<TMDIChild5> thumbs, const QList<QImage> &pictures, const QString &error)
{
    TGlobals &g = Globals();
    const QString stamp = acquisitionStamp();
    const QString folder = g.AppFolder + QStringLiteral("/Pictures/");
    QDir().mkpath(folder);
    lumora::codecs::EncodeOptions jpeg;
    jpeg.quality = g.JpegQuality;
    int number = 0;
    for (const QImage &picture : pictures) {
        // An earlier acquisition in the same second keeps its files.
        QString name;
        do
            name = folder + QStringLiteral("Twn") + stamp + QLatin1Char('.') + QString::number(number++) +
                   QStringLiteral(".JPG");
        while (QFileInfo::exists(name));
        if (!lumora::codecs::encodeFile(picture, name, jpeg).isEmpty())
            continue;
        if (thumbs) {
            lumora::codecs::ThumbnailRequest request;
            request.box = thumbs->ImageEnMView1->thumbnailSize();
            const int index = thumbs->ImageEnMView1->addItem(name, stamp);
            thumbs->ImageEnMView1->setThumbnail(index, lumora::codecs::shrinkToBox(picture, request));
        }
        g.CurrentFile = name;
        g.PictureChanged = true;
        OpenFileWindow(name);
    }
    if (pictures.isEmpty() && !error.isEmpty() && !g.StopRequested)
        Msg::info(this, QStringLiteral("Nothing was acquired: ") + error);
}
