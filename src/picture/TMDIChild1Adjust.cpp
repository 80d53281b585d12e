// The picture window's colour adjustments and filters: commands that run one
// operation of the imaging table with fixed arguments, on the selected area
// while there is one, and leave an undo step behind.
#include "TMDIChild1.h"

#include "views/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace lumora::imaging;

void TMDIChild1::bindAdjustments()
{
    struct Binding
    {
        const char *entry;
        const char *operation;
        OperationParams params;
    };
    const Binding bindings[] = {
        {"TBrightBtn2", "brightness", ChannelScaleParams{}},
        {"InvertColor1", "negative", PlainParams{}},
        {"GrayScale1", "bw", PlainParams{}},
        {"HalfTone1", "gray", PlainParams{}},
        {"HistogramEqualize1", "equalize", EqualizeParams{}},
        {"Sobel1", "sobel", PlainParams{}},
        {"BlurFilter1", "filter", FilterParams{FilterPreset::Blur}},
        {"EdgeFilter1", "filter", FilterParams{FilterPreset::Edges}},
        {"LineSegment1", "filter", FilterParams{FilterPreset::Edges}},
        {"Emboss1", "filter", FilterParams{FilterPreset::Emboss}},
        {"HighPass1", "filter", FilterParams{FilterPreset::HighPass1}},
        {"HighPass2", "filter", FilterParams{FilterPreset::HighPass2}},
        {"HighPass3", "filter", FilterParams{FilterPreset::HighPass3}},
        {"LowPass1", "filter", FilterParams{FilterPreset::LowPass1}},
        {"LowPass2", "filter", FilterParams{FilterPreset::LowPass2}},
    };
    for (const Binding &b : bindings) {
        QAction *a = command(b.entry);
        if (!a)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this,
                [this, operation = b.operation, params = b.params] { applyAdjustment(operation, params); });
    }
    if (QAction *a = command("FillAreawithSelectedColor1")) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &TMDIChild1::FillAreawithSelectedColor1Click);
    }
}

namespace {

// Operations run here, not on the global pool: Qt's raster painting waits
// for tasks there, and the progress note must paint while one runs.
QThreadPool &operationPool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

} // namespace

void TMDIChild1::applyAdjustment(const char *operation, const OperationParams &params)
{
    const Selection area = Selecting ? Image1->selection() : Selection();
    const QImage picture = MergedPicture();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The operation runs on a worker while the window waits without taking
    // input; past half a second a note says that work is going on.
    QFuture<QImage> result = QtConcurrent::run(&operationPool(), [operation, params, picture, area] {
        return applyOperationInside(operation, picture, params, area);
    });
    // The program may be told to end while it waits, taking this window.
    const QPointer<TMDIChild1> self(this);
    if (!result.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<QImage> watcher;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        watcher.setFuture(result);
        QPointer<QProgressDialog> note;
        QTimer::singleShot(500, &loop, [this, &note] {
            note = new QProgressDialog(QStringLiteral("Changing the picture - Please Wait."), QString(), 0, 0,
                                       this);
            note->setObjectName(QStringLiteral("OperationProgress"));
            note->setWindowModality(Qt::WindowModal);
            note->setMinimumDuration(0);
            note->show();
        });
        if (!result.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        delete note.data();
    }
    QApplication::restoreOverrideCursor();
    if (self)
        ApplyEdit(result.result());
}

void TMDIChild1::FillAreawithSelectedColor1Click()
{
    QColorDialog dlg(Qt::black, this);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    applyAdjustment("fill", FillParams{dlg.selectedColor()});
}
