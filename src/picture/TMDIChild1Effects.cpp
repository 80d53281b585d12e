// The picture window's colour and effect commands that take their values
// from a dialog (or, for the shadows, from a colour chosen earlier). Each
// hands its dialog the picture it works on in memory; the working copy
// files are written beside it on a worker for whoever reads them.
#include "TADDBlur1.h"
#include "TAddEffect1.h"
#include "TAddLens1.h"
#include "TAddPostrz1.h"
#include "TAddUnShrp1.h"
#include "TImagPrmpt1.h"
#include "TMDIChild1.h"
#include "TPreviews1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using namespace lumora::imaging;

namespace {

// Working copies are written one after the other, never two to one file.
struct CopyPool : QThreadPool
{
    // With one thread, jobs of equal priority run in the order they were queued, so when several
    // copies go to the same file the last one queued is the one left on disk.
    CopyPool() { setMaxThreadCount(1); }
};

QThreadPool &copyPool()
{
    // Built on first use and shared by the windows of this class, so the one-at-a-time order holds
    // between windows as well as within one.
    static CopyPool pool;
    return pool;
}

// A dialog confirmed: OK, and not stopped meanwhile.
bool confirmed(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted && !Globals().StopRequested;
}

} // namespace

void TMDIChild1::bindEffects()
{
    // Pairs an action's name with the member that runs it; a new dialog command needs a row here.
    // Call this once per window: a second call would connect the handlers again, and one click
    // would then run a command twice.
    const std::pair<const char *, void (TMDIChild1::*)()> handlers[] = {
        {"Contrast1", &TMDIChild1::Contrast1Click},
        {"Hue1", &TMDIChild1::Hue1Click},
        {"Saturation1", &TMDIChild1::Saturation1Click},
        {"IntensityDetect1", &TMDIChild1::IntensityDetect1Click},
        {"StretchIntensity1", &TMDIChild1::StretchIntensity1Click},
        {"GammaCorrect1", &TMDIChild1::GammaCorrect1Click},
        {"Rotate1", &TMDIChild1::Rotate1Click},
        {"RoundImage1", &TMDIChild1::RoundImage1Click},
        {"Median1", &TMDIChild1::Median1Click},
        {"Sharpen1", &TMDIChild1::Sharpen1Click},
        {"RemoveNoise1", &TMDIChild1::RemoveNoise1Click},
        {"AdjustTint1", &TMDIChild1::AdjustTint1Click},
        {"MotionBlur1", &TMDIChild1::MotionBlur1Click},
        {"Reflection1", &TMDIChild1::Reflection1Click},
        {"Colorize1", &TMDIChild1::Colorize1Click},
        {"UnsharpMask1", &TMDIChild1::UnsharpMask1Click},
        {"CastColor1", &TMDIChild1::CastColor1Click},
        {"WhiteBalance1", &TMDIChild1::WhiteBalance1Click},
        {"Lens1", &TMDIChild1::Lens1Click},
        {"Wave1", &TMDIChild1::Wave1Click},
        {"Resolution1", &TMDIChild1::Resolution1Click},
        {"ImageEffects1", &TMDIChild1::ImageEffects1Click},
        {"AddSoftShadow1", &TMDIChild1::AddSoftShadow1Click},
        {"AddInnerShadow1", &TMDIChild1::AddInnerShadow1Click},
        {"SetShadowColor1", &TMDIChild1::SetShadowColor1Click},
    };
    for (const auto &[name, handler] : handlers) {
        // A name without an action is passed over, so the rest of the table is still wired.
        QAction *a = command(name);
        if (!a)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    }
    // These commands have their values set here and go straight to applyAdjustment, with no dialog
    // in between.
    const std::pair<const char *, TableOperation> fixed[] = {
        {"AutoEnhanceImage1", {"auto-enhance", AutoEnhanceParams{60, 20, 25, 2}}},
        {"RemoveRedEye1", {"red-eye", RedEyeParams{}}},
        {"RemoveRedEye2", {"red-eye", RedEyeParams{}}},
    };
    for (const auto &[name, op] : fixed) {
        QAction *a = command(name);
        if (!a)
            continue;
        a->setEnabled(true);
        // The lambda holds its own copy of op, because the table is a local that is gone by the
        // time the action fires.
        connect(a, &QAction::triggered, this, [this, op] { applyAdjustment(op.id, op.params); });
    }
}

bool TMDIChild1::selectionActive() const
{
    // Both conditions count: an area still marked on Image1 is ignored while Selecting is off.
    return Selecting && Image1->selection().isActive();
}

QImage TMDIChild1::workingPicture()
{
    // The selected area wins; if it comes back null, the merged picture is used instead, so a
    // dialog still has something to show.
    if (selectionActive()) {
        const QImage area = selectedArea();
        if (!area.isNull())
            return area;
    }
    return MergedPicture();
}

void TMDIChild1::writeWorkingCopy(const QImage &picture, const QString &file)
{
    // Read here, on the calling thread, so the worker doesn't touch the globals.
    const int quality = Globals().JpegQuality;
    // The picture is captured by value. QImage shares its pixels until one side changes them, so
    // this costs little and later edits don't reach the worker's copy. The member keeps just the
    // newest job, which is enough to wait on: the single thread has finished the window's earlier
    // jobs before it.
    m_workingCopy = QtConcurrent::run(&copyPool(), [picture, file, quality] {
        QDir().mkpath(QFileInfo(file).absolutePath());
        picture.save(file, "JPG", quality);
    });
}

void TMDIChild1::FlushWorkingCopy()
{
    // Blocks the caller until this window's latest copy has been written; returns at once if none
    // was started.
    m_workingCopy.waitForFinished();
}

// --- the one-slider prompt --------------------------------------------------

void TMDIChild1::PromptForValue(const char *mode)
{
    TGlobals &g = Globals();
    g.PromptMode = QString::fromLatin1(mode);
    const QString file = g.AppFolder + QStringLiteral("/a.jpg");
    // A copy still being written must end before the remove below, or the worker could put the old
    // file back afterwards.
    FlushWorkingCopy();
    QFile::remove(file);
    const QImage working = workingPicture();
    writeWorkingCopy(working, file);
    // Set before the prompt is built, as are PromptMode and the queued copy, so all three are in
    // place when its constructor runs.
    g.CurrentFile = windowTitle();
    TImagPrmpt1 prompt(working, this);
    if (!confirmed(prompt))
        return;
    // The prompt's answer is read back from the globals once it has closed. The result may be
    // empty, and then the picture is left alone.
    const auto op = TImagPrmpt1::operationFor(g.PromptMode, {g.PromptValue1, g.PromptValue2, g.PromptValue3},
                                              toQColor(g.Colors.PictureColor), selectionActive());
    if (op)
        applyAdjustment(op->id, op->params);
}

void TMDIChild1::Contrast1Click()
{
    PromptForValue("CONTRAST");
}

void TMDIChild1::Hue1Click()
{
    PromptForValue("HUE");
}

void TMDIChild1::Saturation1Click()
{
    PromptForValue("SATURATION");
}

void TMDIChild1::IntensityDetect1Click()
{
    PromptForValue("LUMINOSITY");
}

void TMDIChild1::StretchIntensity1Click()
{
    PromptForValue("STRETCH INTENSITY");
}

void TMDIChild1::GammaCorrect1Click()
{
    PromptForValue("GAMMA CORRECT");
}

void TMDIChild1::Rotate1Click()
{
    PromptForValue("ROTATE");
}

void TMDIChild1::RoundImage1Click()
{
    PromptForValue("ROUND");
}

// --- effect dialogs ---------------------------------------------------------

QImage TMDIChild1::openEffect(const char *mode)
{
    // Set before the caller's dialog exists: this function runs as an argument of the dialog's
    // constructor, so the mode is known and the copy queued by the time the constructor starts.
    Globals().PreviewMode = QString::fromLatin1(mode);
    const QImage working = workingPicture();
    // The folder and the name are joined with no separator, so TempFolder has to end in one.
    writeWorkingCopy(working, Globals().TempFolder + QStringLiteral("a.jpg"));
    return working;
}

void TMDIChild1::effectCommand(const char *mode)
{
    TAddEffect1 effect(openEffect(mode), this);
    const bool ok = confirmed(effect);
    TGlobals &g = Globals();
    // Done before the result is looked at, so cancelling clears the mode too. The other modes that
    // come through here stay set.
    if (g.PreviewMode == QLatin1String("A"))
        g.PreviewMode.clear();
    if (!ok)
        return;
    // The two arrays run in parallel and must keep the same order. Mode "M" matches index 1, so
    // MedianWidth is the level used. They are filled after the dialog has closed, which is when
    // the globals hold the confirmed values.
    const int levels[] = {g.NoiseLevel, g.MedianWidth, g.TintLevel, g.SharpenLevel};
    const char *modes[] = {"N", "M", "A", "S"};
    for (size_t i = 0; i < std::size(modes); ++i)
        if (qstrcmp(mode, modes[i]) == 0)
            if (const auto op = TAddEffect1::operationFor(QString::fromLatin1(mode), levels[i]))
                applyAdjustment(op->id, op->params);
}

void TMDIChild1::Median1Click()
{
    effectCommand("M");
}

void TMDIChild1::Sharpen1Click()
{
    effectCommand("S");
}

void TMDIChild1::RemoveNoise1Click()
{
    effectCommand("N");
}

void TMDIChild1::AdjustTint1Click()
{
    effectCommand("A");
}

void TMDIChild1::MotionBlur1Click()
{
    TADDBlur1 blur(openEffect("B"), this);
    // The answer is kept rather than tested at once, so that PreviewMode is cleared on cancel as
    // well as on OK.
    const bool ok = confirmed(blur);
    TGlobals &g = Globals();
    g.PreviewMode.clear();
    if (ok)
        applyAdjustment("motion-blur", MotionBlurParams{g.MotionAngle, g.MotionRadius, 7});
}

void TMDIChild1::threeSliderCommand(const char *mode)
{
    TAddUnShrp1 sliders(openEffect(mode), this);
    if (!confirmed(sliders))
        return;
    // Not const, because the parameters may be adjusted below before they are applied.
    auto op = sliders.operation();
    if (!op)
        return;
    // get_if gives null unless the variant holds that type, so each adjustment touches its own
    // kind of operation and the others pass through as the dialog made them.
    if (auto *r = std::get_if<ReflectionParams>(&op->params))
        r->keepSize = selectionActive(); // a selected area keeps its size
    if (auto *u = std::get_if<UnsharpParams>(&op->params)) {
        const TGlobals &g = Globals();
        *u = UnsharpParams{g.UnsharpAmount, g.UnsharpRadius, g.UnsharpThreshold};
    }
    applyAdjustment(op->id, op->params);
}

void TMDIChild1::Reflection1Click()
{
    threeSliderCommand("R");
}

void TMDIChild1::Colorize1Click()
{
    threeSliderCommand("C");
}

void TMDIChild1::UnsharpMask1Click()
{
    threeSliderCommand("U");
}

void TMDIChild1::colourCommand(const char *mode)
{
    // The mode letter has meaning only together with its dialog: "W" is passed here for the white
    // balance and by lensCommand for the wave.
    TAddPostrz1 colours(openEffect(mode), this);
    const bool ok = confirmed(colours);
    Globals().PreviewMode.clear();
    if (!ok)
        return;
    // Taken from the dialog object itself, which is still alive here after closing.
    if (const auto op = colours.operation())
        applyAdjustment(op->id, op->params);
}

void TMDIChild1::CastColor1Click()
{
    colourCommand("P");
}

void TMDIChild1::WhiteBalance1Click()
{
    colourCommand("W");
}

void TMDIChild1::lensCommand(const char *mode)
{
    TAddLens1 lens(openEffect(mode), this);
    if (!confirmed(lens))
        return;
    // Unlike colourCommand, the values come from the globals and the mode from the argument, not
    // from the dialog object.
    if (const auto op = TAddLens1::operationFor(QString::fromLatin1(mode), Globals().LensValues))
        applyAdjustment(op->id, op->params);
}

void TMDIChild1::Lens1Click()
{
    lensCommand("L");
}

void TMDIChild1::Wave1Click()
{
    lensCommand("W");
}

void TMDIChild1::previewsCommand(const QStringList &pages)
{
    // The pictures go straight to the dialog: no working copy is written and PreviewMode is left
    // as it was.
    TPreviews1 previews(workingPicture(), pages, this);
    if (!confirmed(previews))
        return;
    if (const auto op = previews.operation(toQColor(Globals().Colors.PictureColor), selectionActive()))
        applyAdjustment(op->id, op->params);
}

void TMDIChild1::Resolution1Click()
{
    previewsCommand(TPreviews1::resolutionPages());
}

void TMDIChild1::ImageEffects1Click()
{
    previewsCommand(TPreviews1::effectPages());
}

// --- shadows ----------------------------------------------------------------

void TMDIChild1::AddSoftShadow1Click()
{
    // A selected area cannot grow: its shadow stays inside it.
    applyAdjustment("soft-shadow",
                    SoftShadowParams{5.0, 4, 4, !selectionActive(), toQColor(Globals().ShadowColor), 100});
}

void TMDIChild1::AddInnerShadow1Click()
{
    // Takes no selection flag, unlike the soft shadow, which has to be told whether the picture
    // may grow.
    applyAdjustment("inner-shadow", InnerShadowParams{5.0, 4, 4, toQColor(Globals().ShadowColor)});
}

void TMDIChild1::SetShadowColor1Click()
{
    // This only stores the colour for later shadow commands; the picture itself isn't changed.
    // Cancelling keeps the earlier colour.
    QColorDialog dlg(toQColor(Globals().ShadowColor), this);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    if (dlg.exec() == QDialog::Accepted)
        Globals().ShadowColor = fromQColor(dlg.selectedColor());
}
