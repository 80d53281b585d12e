/*
 * Runs one three-slider dialog for three effects: reflection ("R"), colorize ("C") and unsharp
 * mask ("U"). showEvent takes the mode from Globals().PreviewMode and sets up the sliders from
 * kModes. A slider move then flows through takeSliders into the fields, through operation() into a
 * parameter set, and on to the preview. accept reads the sliders once more and stores the unsharp
 * values in the globals.
 */
#include "TAddUnShrp1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

using namespace lumora::imaging;

namespace {

// Sets up one slider. Its minimum is 0 in showEvent, so only the maximum is listed.
struct SliderSetUp
{
    const char *label; // shown on set-up
    int max, ticks, start;
    const char *changed; // the label's text before the value once the slider moves
};

struct ThreeSliderSetUp
{
    const char *mode;
    const char *title;
    SliderSetUp sliders[3];
};

// The mode letters are also tested in takeSliders and operation(), so a new mode needs an entry
// here and a branch in both. Starting values written into a label are plain text and have to be
// kept in step with `start`.
const ThreeSliderSetUp kModes[] = {
    {"R",
     "Create Image Reflection",
     {{" Alpha Minimum: 125", 255, 25, 125, " Alpha Minimum: "},
      {" Alpha Maximum: 125", 255, 25, 125, " Alpha Maximum: "},
      {"Effect Percentage: 50", 100, 10, 50, " Effective Percentage: "}}},
    {"C",
     "Colorize Image",
     {{"Hue: 100", 359, 50, 100, " Hue: "},
      {" Saturation: 0", 99, 10, 0, " Saturation: "},
      {"Luminosity: 50", 100, 10, 50, " Luminosity: "}}},
    {"U",
     "UnSharpen Mask to Image",
     {{"Amount: ", 500, 50, 0, " Amount: "},
      {"Radius: ", 5, 1, 1, " Radius: "},
      {"Threshold: ", 100, 10, 1, " Threshold: "}}},
};

// Gives a pointer into the static table, which stays valid, or null for an unknown mode; both
// callers test for that.
const ThreeSliderSetUp *setUpFor(const QString &mode)
{
    for (const ThreeSliderSetUp &m : kModes)
        if (mode == QLatin1String(m.mode))
            return &m;
    return nullptr;
}

} // namespace

TAddUnShrp1::TAddUnShrp1(const QImage &working, QWidget *parent) : AdjustDialog(working, true, parent)
{
    setObjectName(QStringLiteral("TAddUnShrp1"));
    setWindowTitle(QStringLiteral("Unsharpen Mask"));
    Label1 = label("Label1", QString());
    TrackBar1 = trackBar("TrackBar1");
    TrackBar2 = trackBar("TrackBar2");
    TrackBar3 = trackBar("TrackBar3");
    Label2 = label("Label2", QString());
    Label9 = label("Label9", QString());
    Label10 = label("Label10", QString());
    // The limits go in pairs, left and right of a slider: the second one has m_limits[2] and
    // m_limits[3], named Label5 and Label6.
    const char *limitNames[] = {"Label3", "Label4", "Label5", "Label6", "Label7", "Label8"};
    for (int i = 0; i < 6; ++i)
        m_limits[i] = label(limitNames[i], QString());

    auto *sliders = new QGridLayout;
    QSlider *bars[] = {TrackBar1, TrackBar2, TrackBar3};
    QLabel *names[] = {Label2, Label9, Label10};
    for (int i = 0; i < 3; ++i) {
        sliders->addWidget(names[i], i, 0);
        sliders->addWidget(m_limits[2 * i], i, 1);
        sliders->addWidget(bars[i], i, 2);
        sliders->addWidget(m_limits[2 * i + 1], i, 3);
        connect(bars[i], &QSlider::valueChanged, this, &TAddUnShrp1::sliderChange);
    }
    sliders->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    addButtons(buttons, "Viewing Pictures and Images.htm");
    stackRows(Label1, {sliders}, buttons);
}

// Resets the fields and reads the mode at each showing, so one dialog object can serve a different
// effect next time. With an unknown mode the sliders and labels stay as they were.
void TAddUnShrp1::showEvent(QShowEvent *e)
{
    UnsharpAmount = 1;
    UnsharpRadius = 0;
    UnsharpThreshold = 0;
    MinAlpha = MaxAlpha = 125;
    Percentage = 50;
    Hue = 100;
    Saturation = 0;
    Luminosity = 0.5;
    m_mode = Globals().PreviewMode;
    if (const ThreeSliderSetUp *m = setUpFor(m_mode)) {
        Label1->setText(QString::fromLatin1(m->title));
        QSlider *bars[] = {TrackBar1, TrackBar2, TrackBar3};
        QLabel *names[] = {Label2, Label9, Label10};
        for (int i = 0; i < 3; ++i) {
            const SliderSetUp &s = m->sliders[i];
            setUpSlider(bars[i], 0, s.max, s.ticks, s.start);
            names[i]->setText(QString::fromLatin1(s.label));
            m_limits[2 * i]->setText(QStringLiteral("0"));
            m_limits[2 * i + 1]->setText(QString::number(s.max));
        }
    }
    AdjustDialog::showEvent(e);
}

// Copies the slider positions into the fields of the current mode and leaves those of the other
// modes alone. Sliders hold whole numbers, so fractions come from dividing by 100: luminosity 50
// becomes 0.5 and threshold 1 becomes 0.01.
void TAddUnShrp1::takeSliders()
{
    const int a = TrackBar1->value(), b = TrackBar2->value(), c = TrackBar3->value();
    if (m_mode == QLatin1String("R")) {
        MinAlpha = a;
        MaxAlpha = b;
        Percentage = c;
    } else if (m_mode == QLatin1String("C")) {
        Hue = a;
        Saturation = b;
        Luminosity = c / 100.0;
    } else if (m_mode == QLatin1String("U")) {
        UnsharpAmount = a;
        UnsharpRadius = b;
        UnsharpThreshold = c / 100.0;
    }
}

void TAddUnShrp1::sliderChange()
{
    // Changes made while the sliders are being set up are not the user's and must not start a
    // preview.
    if (m_settingUp)
        return;
    const ThreeSliderSetUp *m = setUpFor(m_mode);
    if (!m)
        return;
    takeSliders();
    QSlider *bars[] = {TrackBar1, TrackBar2, TrackBar3};
    QLabel *names[] = {Label2, Label9, Label10};
    // The three sliders share this slot; sender() tells which one moved, so only its label is
    // rewritten.
    auto *moved = qobject_cast<QSlider *>(sender());
    for (int i = 0; i < 3; ++i)
        if (bars[i] == moved)
            names[i]->setText(QString::fromLatin1(m->sliders[i].changed) + QString::number(bars[i]->value()));
    // The scaling changes the radius in this copy of the parameters. UnsharpRadius keeps the
    // full-size value, which accept later stores.
    if (auto op = operation()) {
        // The blur radius is in pixels: it shrinks with the preview.
        if (auto *u = std::get_if<UnsharpParams>(&op->params))
            u->radius = preview()->scaled(u->radius);
        preview()->request(op->id, op->params);
    }
}

// Builds the operation from the fields, not from the sliders, so takeSliders has to run first to
// pick up the latest positions. An unknown mode gives no operation.
std::optional<TableOperation> TAddUnShrp1::operation() const
{
    if (m_mode == QLatin1String("R"))
        return TableOperation{"reflection", ReflectionParams{MinAlpha, MaxAlpha, Percentage}};
    if (m_mode == QLatin1String("C"))
        return TableOperation{"colorize", ColorizeParams{Hue, Saturation, Luminosity}};
    if (m_mode == QLatin1String("U"))
        return TableOperation{"unsharp", UnsharpParams{UnsharpAmount, UnsharpRadius, UnsharpThreshold}};
    return std::nullopt;
}

void TAddUnShrp1::accept()
{
    // Covers OK without a slider having moved: showEvent sets UnsharpRadius to 0, while its slider
    // starts at 1, and the slider's value is the one to store.
    takeSliders();
    TGlobals &g = Globals();
    g.UnsharpAmount = UnsharpAmount;
    g.UnsharpRadius = UnsharpRadius;
    g.UnsharpThreshold = UnsharpThreshold;
    g.StopRequested = false;
    AdjustDialog::accept();
}
