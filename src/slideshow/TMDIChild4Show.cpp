// The editor's show: the tree of pictures and audio files, how files come
// into it and move about, and opening, saving and running shows.
#include "TMDIChild4.h"

#include "ShowFileDialog.h"
#include "ShowSources.h"
#include "SlideCanvas.h"
#include "TSLSRun1.h"
#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui/FolderList.h"
#include "ui/MessageBoxes.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace lumora::slideshow;

namespace {

void setListSelection(TFolderList &list, QAbstractItemView::SelectionMode mode)
{
    // The list's views share one selection; each takes the mode.
    for (QAbstractItemView *view : list.findChildren<QAbstractItemView *>())
        view->setSelectionMode(mode);
}

} // namespace

// Relies on clearShow having added "Pictures" first and "Audio" second; the headings are found by
// position, not by label.
QTreeWidgetItem *TMDIChild4::picturesHeading() const
{
    return TreeView1->topLevelItem(0);
}

QTreeWidgetItem *TMDIChild4::audioHeading() const
{
    return TreeView1->topLevelItem(1);
}

// Headings have no parent, so a selected heading counts as no file, and moveSelected can never
// move one.
QTreeWidgetItem *TMDIChild4::selectedFile() const
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    return item && item->parent() ? item : nullptr;
}

// Counts the tree from top to bottom, headings included, whether expanded or not. With two
// pictures and one audio file, "Pictures" is 0, the pictures 1 and 2, "Audio" 3 and the audio file
// 4; position 5 gives null, which ends the search in FindSSNodeIndex. Both headings must exist.
QTreeWidgetItem *TMDIChild4::nodeAt(int position) const
{
    int at = 0;
    for (QTreeWidgetItem *heading : {picturesHeading(), audioHeading()}) {
        if (at++ == position)
            return heading;
        for (int i = 0; i < heading->childCount(); ++i)
            if (at++ == position)
                return heading->child(i);
    }
    return nullptr;
}

// Starts at 1 and so passes over the "Pictures" heading, but the "Audio" heading is compared like
// any file. Of two equal paths the upper one is found.
int TMDIChild4::FindSSNodeIndex(const QString &text) const
{
    for (int position = 1; QTreeWidgetItem *node = nodeAt(position); ++position)
        if (node->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return position;
    return -1;
}

void TMDIChild4::clearShow()
{
    // clear deletes every item, so pointers to headings or files taken before this call are
    // dangling afterwards.
    TreeView1->clear();
    TreeView1->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Pictures")}));
    TreeView1->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Audio")}));
}

SlideShow TMDIChild4::currentShow() const
{
    SlideShow s;
    s.settings = m_settings;
    // Screen share and centring live in the globals, not in m_settings, so they are laid over the
    // copy here. OpenShow writes them back to the globals.
    s.settings.ScreenPercent = Globals().Slides.ScreenPercent;
    s.settings.CenterWindow = Globals().Slides.CenterWindow;
    for (int i = 0; i < picturesHeading()->childCount(); ++i)
        s.pictures << picturesHeading()->child(i)->text(0);
    for (int i = 0; i < audioHeading()->childCount(); ++i)
        s.audio << audioHeading()->child(i)->text(0);
    return s;
}

// Paths are not checked for duplicates: adding a file twice gives two entries, and the show holds
// it twice. A name without an extension is ignored.
void TMDIChild4::AddSlideShowFile(const QString &path)
{
    const QString ext = TFileCatalog::UpperExtension(path).trimmed();
    if (ext.isEmpty())
        return;
    // ClassifyExtension leaves its answer in the catalogue's IsPicture and IsMedia, so they must
    // be read after this call and before the next one. A picture takes precedence if both are set.
    m_catalog.ClassifyExtension(ext);
    QTreeWidgetItem *heading = m_catalog.IsPicture ? picturesHeading()
                               : m_catalog.IsMedia ? audioHeading()
                                                   : nullptr;
    if (!heading)
        return;
    heading->addChild(new QTreeWidgetItem({path}));
    heading->setExpanded(true);
}

void TMDIChild4::moveSelected(int step)
{
    QTreeWidgetItem *file = selectedFile();
    if (!file)
        return;
    QTreeWidgetItem *heading = file->parent();
    const int from = heading->indexOfChild(file);
    const int to = from + step;
    // A file moves within its own list only: the first stays first, the last stays last.
    if (to < 0 || to >= heading->childCount())
        return;
    // takeChild removes the item without deleting it, and the target index still fits the
    // shortened list: moving A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    heading->takeChild(from);
    heading->insertChild(to, file);
    // Taking the item out moves the tree's current item elsewhere; setting it again lets repeated
    // clicks move the same file.
    TreeView1->setCurrentItem(file);
}

void TMDIChild4::showAutoMode()
{
    const TGlobals &g = Globals();
    const QString bulb =
        AppPaths::findShipped(g.AppFolder, g.SlideShowAutoAdd ? QStringLiteral("Bmps/BulbOn.Bmp")
                                                              : QStringLiteral("Bmps/BulbOff.Bmp"));
    SlideAutoBtn->setIcon(QIcon(bulb));
    // The file list belongs to the main window and may be gone before the editor; the QPointer is
    // null then.
    if (m_fileList)
        setListSelection(*m_fileList, g.SlideShowAutoAdd ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
}

void TMDIChild4::SlideAutoBtnClick()
{
    TGlobals &g = Globals();
    g.SlideShowAutoAdd = !g.SlideShowAutoAdd;
    showAutoMode();
}

void TMDIChild4::SSAddFileBtnClick()
{
    if (!m_fileList) {
        Msg::info(this, QStringLiteral("Please Select File to Add to Slide Show"));
        return;
    }
    const QString path = m_fileList->selectedPath();
    if (path.isEmpty())
        return;
    AddSlideShowFile(path);
    // The highlight moves on to the next file, so repeated clicks add a run.
    QAbstractItemView *view = m_fileList->currentView();
    const QModelIndex current = view->selectionModel()->currentIndex();
    view->selectionModel()->select(current, QItemSelectionModel::Deselect);
    // After the last row the sibling is invalid, and no further file gets highlighted.
    const QModelIndex next = current.sibling(current.row() + 1, 0);
    if (next.isValid())
        view->selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

void TMDIChild4::SSAddAllBtnClick()
{
    if (!m_fileList) {
        Msg::info(this, QStringLiteral("Could not Add Files to Slide Show"));
        return;
    }
    for (const QString &path : listedFiles(*m_fileList, false))
        AddSlideShowFile(path);
}

// The paths come from the file list itself, not from the drop's data. m_fileList must be alive,
// which eventFilter has checked before it calls this.
void TMDIChild4::addDropped()
{
    for (const QString &path : listedFiles(*m_fileList, true))
        AddSlideShowFile(path);
}

bool TMDIChild4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        // Stretching and shrinking are switched together: if either is on, a double click turns
        // both off, otherwise both on.
        const bool on = !(Image1->autoStretch() || Image1->autoShrink());
        Image1->setFitting(on, on);
        return true;
    }
    // Mouse and drag events of a tree arrive at its viewport, not at the tree widget.
    if (watched == TreeView1->viewport()) {
        // Files are dragged in from the main window's file list only.
        const auto fromFileList = [this](QDropEvent *drop) {
            // source() is null for a drag from another application, so such drags are refused.
            const auto *source = qobject_cast<QWidget *>(drop->source());
            return m_fileList && source && m_fileList->isAncestorOf(source);
        };
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves for
            // the two.
            auto *drag = static_cast<QDropEvent *>(event);
            if (fromFileList(drag))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (fromFileList(drop)) {
                drop->acceptProposedAction();
                addDropped();
            }
            // Returning true keeps the tree's own drop handling from running, whether or not the
            // files were taken.
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMDIChild4::SlideOpenBtnClick()
{
    const QString path = askOpenShowFile(this);
    if (!path.isEmpty())
        OpenShow(path);
}

bool TMDIChild4::OpenShow(const QString &path)
{
    TGlobals &g = Globals();
    SlideShow opened;
    // Reading goes into a separate show that starts from the editor's settings, so a value the
    // reader does not set keeps its present one, and a failed read leaves tree, settings and
    // globals untouched.
    opened.settings = m_settings;
    if (!readSlideShow(path, opened)) {
        Msg::info(this, Msg::fileProblem(QStringLiteral("Could not Open the Slide Show - ") + path, QString(),
                                         QString()));
        return false;
    }
    g.Slides.SlideShowFile = path;
    clearShow();
    m_settings = opened.settings;
    g.Slides.ScreenPercent = opened.settings.ScreenPercent;
    g.Slides.CenterWindow = opened.settings.CenterWindow;
    // The file has already sorted its entries into pictures and audio, so they go straight under
    // their headings without the extension test of AddSlideShowFile.
    for (const QString &picture : opened.pictures)
        picturesHeading()->addChild(new QTreeWidgetItem({picture}));
    for (const QString &audio : opened.audio)
        audioHeading()->addChild(new QTreeWidgetItem({audio}));
    picturesHeading()->setExpanded(true);
    audioHeading()->setExpanded(true);
    showSettings();

    QString shown = path;
    // A path of 130 characters is shown with a space after its 100th, which gives the text a place
    // to break. Only the label's copy changes.
    if (shown.size() > 100)
        shown.insert(100, QLatin1Char(' '));
    Label3->setText(shown);
    Label3->show();

    if (QTreeWidgetItem *first = nodeAt(1)) {
        TreeView1->setCurrentItem(first);
        // Without pictures, position 1 is the "Audio" heading; it gets selected, but there is no
        // picture to load.
        if (first->parent())
            OpenImage1(first->text(0));
    }
    return true;
}

void TMDIChild4::WriteSlideShow()
{
    const QString path = askSaveShowFile(this);
    if (!path.isEmpty())
        WriteShowTo(path);
}

bool TMDIChild4::WriteShowTo(const QString &path)
{
    Globals().Slides.SlideShowFile = path;
    if (writeSlideShow(path, currentShow()))
        return true;
    Msg::info(this, Msg::fileProblem(QStringLiteral("Could not Save the Slide Show - ") + path, QString(),
                                     QLatin1StringView(Msg::kSaveAdvice)));
    return false;
}

// Plays the show file named in the globals, read again from disk, so changes in the tree count
// only once saved. With no name set the player asks for a file. runShow returns when the show is
// over, so RunFromEditor stays true for exactly that time.
void TMDIChild4::SlideRunBtnClick()
{
    TGlobals &g = Globals();
    g.Slides.RunFromEditor = true;
    TSLSRun1 player(window());
    PlayerStart start;
    start.kind = PlayerStart::FromEditor;
    start.showFile = g.Slides.SlideShowFile;
    player.runShow(start);
    g.Slides.RunFromEditor = false;
}
