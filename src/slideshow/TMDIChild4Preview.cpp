// The editor's preview: the test picture, the transition tried on it, and
// the show written out as a video.
#include "TMDIChild4.h"

#include "ShowTiming.h"
#include "SlideCanvas.h"
#include "SlideLoader.h"
#include "codecs/CodecRegistry.h"
#include "core/Globals.h"
#include "imaging/Transitions.h"
#include "media/ShowVideoExport.h"
#include "ui/JobProgress.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QListWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

using namespace lumora::slideshow;

// Decodes on the calling thread under a wait cursor. The canvas and m_testPicture change only
// after a successful decode, so a file that cannot be read leaves the earlier test picture in
// place.
bool TMDIChild4::OpenImage1(const QString &path)
{
    lumora::codecs::DecodeRequest request;
    // expandedTo takes the larger value in each direction: a canvas of 800 x 300 asks for at least
    // 800 x 480, and a small one for 640 x 480.
    request.minimumSize = Image1->size().expandedTo(QSize(640, 480));
    request.readMetadata = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const lumora::codecs::DecodeResult decoded = lumora::codecs::decodeFile(path, request);
    QApplication::restoreOverrideCursor();
    if (!decoded.ok()) {
        Msg::info(this, QStringLiteral("Could not Open the Picture File"));
        return false;
    }
    // A transition still running would draw its next frame over the new picture, so its timer
    // stops first.
    m_previewTimer->stop();
    Image1->setFrame(decoded.image);
    m_testPicture = path;
    return true;
}

void TMDIChild4::SlideVwOpenBtnClick()
{
    QStringList filters;
    for (int kind = 0; kind < TFileCatalog::KindCount; ++kind) {
        QStringList masks = m_catalog.MasksFor(kind);
        // Each mask is listed again in lower case, so the filter also finds lower-case names where
        // file names are case-sensitive. The loop walks a fresh list from MasksFor because it
        // appends to masks. A kind without masks gets "*" below.
        for (const QString &mask : m_catalog.MasksFor(kind))
            masks << mask.toLower();
        filters << QStringLiteral("%1 (%2)").arg(m_catalog.KindCaptions[static_cast<size_t>(kind)].trimmed(),
                                                 masks.isEmpty() ? QStringLiteral("*")
                                                                 : masks.join(QLatin1Char(' ')));
    }
    QFileDialog dialog(this, QStringLiteral("Open"), QFileInfo(m_testPicture).path());
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenImage1(dialog.selectedFiles().constFirst());
}

void TMDIChild4::SlideViewBtnClick()
{
    // The two headings alone fill positions 0 and 1, so an empty show has no position 2 and there
    // is nothing to try.
    if (CMBSSTIME->currentText().isEmpty() || !nodeAt(2))
        return;
    // The pace is read from the first two characters: "5 s" gives "5 " and then 5, "10 s" gives
    // 10. Text that is no number gives 0, which is raised to one second below.
    const int seconds = CMBSSTIME->currentText().left(2).trimmed().toInt();
    // Without a test picture, the first file of the show (a show of one
    // picture has the "Audio" heading there: its picture then).
    QString picture = m_testPicture;
    if (picture.isEmpty()) {
        // With two pictures, position 2 is the second of them. With one, position 2 is the "Audio"
        // heading, which has no parent, and position 1 holds the picture.
        const QTreeWidgetItem *second = nodeAt(2);
        picture = second->parent() ? second->text(0) : nodeAt(1)->text(0);
    }
    Image1->show();
    const QSize size = Image1->size();
    // On a high-density screen grab returns more pixels than the widget's size. Scaling back to
    // that size makes the image match m_previewTo, since previewFrame blends only images of equal
    // size.
    m_previewFrom = Image1->grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(size);
    m_previewTo = makeSlide(picture, size, lookOf(m_settings)).slide;
    // List rows count from 0 and transition types from 1, so the first row is type 1.
    m_previewType = ListBox1->currentRow() + 1;
    // previewFrame divides by this length, so it must stay above zero; it is at least 1000 ms.
    m_previewMs = std::max(1, seconds) * 1000;
    m_previewClock.start();
    m_previewTimer->start();
    // Draws the first frame at once instead of waiting for the timer's first tick.
    previewFrame();
}

// Works out the frame from elapsed time, not from a count of ticks: 1500 ms into a 3000 ms preview
// t is 0.5, however many frames were drawn before. At the end, or when the two images differ in
// size, it stops the timer and puts up the finished slide.
void TMDIChild4::previewFrame()
{
    const double t = double(m_previewClock.elapsed()) / double(m_previewMs);
    if (t >= 1 || m_previewTo.size() != m_previewFrom.size()) {
        m_previewTimer->stop();
        Image1->setFrame(m_previewTo);
        return;
    }
    QImage out(m_previewTo.size(), QImage::Format_RGB32);
    lumora::imaging::transitions::byType(m_previewType).render(out, m_previewFrom, m_previewTo, t);
    Image1->setFrame(out);
}

// Collects the whole job on the GUI thread, then hands a copy to a worker. The editor stays usable
// meanwhile, and later changes to the tree or the settings do not reach the running export.
void TMDIChild4::SlideExportBtnClick()
{
    const SlideShow s = currentShow();
    if (s.pictures.isEmpty()) {
        Msg::info(this, QStringLiteral("Please Select File to Add to Slide Show"));
        return;
    }
    const TGlobals &g = Globals();
    // The dialog starts beside the current show file, or in the SlideShow folder under the
    // application folder when no show has been named yet.
    const QString folder = g.Slides.SlideShowFile.isEmpty()
                               ? QDir(g.AppFolder).filePath(QStringLiteral("SlideShow"))
                               : QFileInfo(g.Slides.SlideShowFile).path();
    QFileDialog dialog(this, QStringLiteral("Export Slide Show to Video"), folder,
                       QStringLiteral("MP4 Video (*.mp4 *.MP4)"));
    dialog.setObjectName(QStringLiteral("ExportDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mp4"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    lumora::media::ShowVideoJob job;
    job.pictures = s.pictures;
    job.music = s.audio;
    job.target = dialog.selectedFiles().constFirst();
    const SlideLook look = lookOf(s.settings);
    // Captures the look by value, because the worker calls this after the function has returned.
    // It must not touch the editor's widgets.
    job.compose = [look](const QString &path, const QSize &size) {
        return makeSlide(path, size, look).slide;
    };
    // Effect modes 1 and 3 include a transition. For the others the job gets a transition length
    // of 0, whatever the settings hold.
    const bool transitions = s.settings.EffectMode == 1 || s.settings.EffectMode == 3;
    job.transitionType = transitionType(s.settings.TransitionNo);
    job.transitionSecs = transitions ? s.settings.TransitionSecs : 0;
    job.pictureSecs = s.settings.PictureSecs;

    // The bar has 1000 steps, and the worker reports a fraction: 0.25 becomes step 250.
    const TJobProgress progress =
        startJobProgress(this, QStringLiteral("Exporting %1").arg(QFileInfo(job.target).fileName()), 1000,
                         QStringLiteral("ExportProgress"), 0);
    const auto cancel = progress.cancel;
    // The member, the finished handler and the worker share one flag. Each lambda holds its own
    // copy of the pointer, so a later export that replaces the member leaves this one's flag
    // alive.
    m_exportCancel = cancel;
    auto *watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture, so that even a job that ends at once is noticed. With the editor
    // as context the handler runs on the GUI thread, and not at all once the editor is gone.
    connect(watcher, &QFutureWatcher<QString>::finished, this,
            [this, watcher, dialog = progress.dialog, cancel] {
                const QString error = watcher->result();
                watcher->deleteLater();
                dialog->deleteLater();
                // An empty result means success. After a cancel the error text is dropped, as the
                // user already knows why the export ended.
                if (!error.isEmpty() && !cancel->load())
                    Msg::info(this, error);
            });
    watcher->setFuture(QtConcurrent::run([job, cancel, setValue = progress.report] {
        const auto report = [setValue](double done) { setValue(static_cast<int>(std::lround(done * 1000))); };
        return lumora::media::exportShowVideo(job, *cancel, report);
    }));
}
