/*
 * Shows a folder's pictures, or a list of files handed in by the opener, as a grid of thumbnails.
 * The work waits for the first show event: it sets the grid's size and colours, then lists the
 * matching files and passes them to the grid, which loads them while the window goes on answering.
 * Grid signals come back as status notes and as requests to open a file. The loading flags live in
 * the globals, and the busy cursor belongs to the whole application, so both are put right when
 * loading ends or the window is destroyed.
 */
#include "TMDIChild5.h"

#include "codecs/ThumbnailCache.h"
#include "core/FileCatalog.h"
#include "core/Globals.h"
#include "core/Wildcards.h"
#include "views/ThumbnailGrid.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using lumora::imaging::ThumbnailGrid;

TMDIChild5::TMDIChild5(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TMDIChild5"));
    setWindowTitle(QStringLiteral("Thumb Nails"));
    resize(640, 480);
    ImageEnMView1 = new ThumbnailGrid(this);
    ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImageEnMView1);
    // The keys go to the grid whenever the window is active.
    setFocusProxy(ImageEnMView1);
    connect(ImageEnMView1, &ThumbnailGrid::loadingFinished, this,
            [this] { emit statusNoteChanged(StatusNote()); });
    // The count goes out a few times a second: the thumbnails of a folder
    // seen before arrive faster than anyone reads a number.
    connect(ImageEnMView1, &ThumbnailGrid::loadProgress, this, [this] {
        // While loading, a note less than 100 ms after the last is dropped: one at 40 ms is
        // skipped, one at 120 ms goes out. Once loading is over the limit no longer applies, so
        // the final state isn't lost.
        if (ImageEnMView1->isLoading() && m_noteClock.isValid() && m_noteClock.elapsed() < 100)
            return;
        m_noteClock.start();
        emit statusNoteChanged(StatusNote());
    });
    connect(ImageEnMView1, &ThumbnailGrid::activated, this, [this](int index) {
        if (index >= 0 && index < ImageEnMView1->count())
            emit openRequested(ImageEnMView1->item(index).fileName);
    });
}

// Only remembers what to list; the folder is read at the first show.
TMDIChild5::TMDIChild5(const QString &folder, const QString &filter, QWidget *parent) : TMDIChild5(parent)
{
    m_folder = folder;
    m_filter = filter;
    m_fillFromFolder = true;
}

TMDIChild5::~TMDIChild5()
{
    TGlobals &g = Globals();
    g.ThumbsOutdated = true;
    g.ThumbsReload = false;
    g.ThumbsLoading = false;
    // Override cursors are stacked for the whole application. If the window closes in mid-load,
    // the handler that would restore this one goes with it, so it is done here.
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

QSize TMDIChild5::ThumbnailPixels(double heightCm, double widthCm)
{
    // Height comes first in the parameters but width first in QSize. At 40 pixels per centimetre,
    // a height of 2 and a width of 3 give 120 by 80.
    return QSize(static_cast<int>(std::lround(widthCm * 40)), static_cast<int>(std::lround(heightCm * 40)));
}

QStringList TMDIChild5::FolderFiles(const QString &folder, const QString &filter)
{
    // The program's own matcher, as the file walker and the zip filter use:
    // only '*' and '?' are special ("[" in a name is just a bracket).
    QStringList masks;
    // Masks and names are both case-folded, since matchFolded is given folded text; "*.JPG" then
    // finds "a.jpg".
    for (const QString &mask : TFileCatalog::SplitPatterns(filter))
        masks << mask.toCaseFolded();
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList files;
    for (const QFileInfo &fi : dir.entryInfoList()) {
        // Files without an extension and zip archives are left out, whatever the filter says.
        const QString ext = TFileCatalog::UpperExtension(fi.fileName());
        if (ext.trimmed().isEmpty() || ext == QLatin1String(".ZIP"))
            continue;
        const QString name = fi.fileName().toCaseFolded();
        // With no masks every remaining file is taken; otherwise one matching mask is enough.
        if (!masks.isEmpty() && std::none_of(masks.cbegin(), masks.cend(), [&name](const QString &mask) {
                return Wildcards::matchFolded(name, mask);
            }))
            continue;
        files << fi.absoluteFilePath();
    }
    return files;
}

void TMDIChild5::SetupGrid()
{
    const TGlobals &g = Globals();
    ImageEnMView1->setThumbnailSize(ThumbnailPixels(g.ThumbHeight, g.ThumbWidth));
    ThumbnailGrid::Colours colours;
    colours.background = toQColor(g.Colors.PictureColor);
    colours.cell = toQColor(g.Colors.ThumbColor);
    colours.text = toQColor(g.Colors.ThumbTextColor);
    colours.selection = toQColor(g.Colors.ThumbSelectColor);
    ImageEnMView1->setColours(colours);
}

bool TMDIChild5::AddThumbnail(const QString &path)
{
    lumora::codecs::ThumbnailRequest request;
    request.box = ImageEnMView1->thumbnailSize();
    const lumora::codecs::Thumbnail thumb =
        lumora::codecs::cachedThumbnail(path, request, lumora::codecs::ThumbnailCache());
    // An unreadable file adds no cell, so the grid has no empty entry for it.
    if (!thumb.ok())
        return false;
    const int index = ImageEnMView1->addItem(path, QFileInfo(path).fileName());
    ImageEnMView1->setThumbnail(index, thumb.image);
    return true;
}

void TMDIChild5::AddThumbnails(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    ImageEnMView1->loadThumbnails(paths);
    // Restarted with the first note, so progress signals in the next 100 ms don't repeat it.
    m_noteClock.start();
    emit statusNoteChanged(StatusNote());
}

QString TMDIChild5::StatusNote() const
{
    if (ImageEnMView1->isLoading())
        return QStringLiteral("%1 of %2").arg(ImageEnMView1->loadedCount()).arg(ImageEnMView1->loadTotal());
    // Failures are reported only after loading has ended; an empty note means that nothing failed.
    const int failed = ImageEnMView1->failedCount();
    if (failed == 0)
        return {};
    return failed == 1 ? QStringLiteral("1 file could not be read.")
                       : QStringLiteral("%1 files could not be read.").arg(failed);
}

void TMDIChild5::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Show events come again after hiding or minimising; the grid must be filled just once.
    if (m_shown)
        return;
    m_shown = true;
    // A grid of pictures wants all the room there is.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && !frame->isMaximized())
        frame->showMaximized();
    // Must come before the files are added, because AddThumbnail asks the grid for its thumbnail
    // size.
    SetupGrid();
    ImageEnMView1->clear();
    if (!m_fillFromFolder)
        return; // the opener fills the window itself
    TGlobals &g = Globals();
    const QStringList files = FolderFiles(m_folder, m_filter);
    g.ThumbsOutdated = false;
    g.TipsMode = 66;
    if (g.ShowStartTips)
        emit tipsRequested(66);
    if (files.isEmpty()) {
        g.ThumbsLoading = false;
        return;
    }
    // The grid fills in folder order while the thumbnails are made on all
    // cores; the window answers input meanwhile.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_busyCursor = true;
    // Connected before loading starts, so that the end can't be missed, and for one firing only,
    // so that the cursor is restored once for the one time it was set.
    connect(
        ImageEnMView1, &ThumbnailGrid::loadingFinished, this,
        [this] {
            QApplication::restoreOverrideCursor();
            m_busyCursor = false;
            Globals().ThumbsLoading = false;
        },
        Qt::SingleShotConnection);
    AddThumbnails(files);
}
