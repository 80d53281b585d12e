/*
 * Runs four single-slider effects through one dialog, chosen by the mode letter in
 * Globals().PreviewMode. showEvent copies that letter to m_mode and sets up the texts and slider
 * from the matching kModes row. Slider changes go through operationFor to the preview, and accept
 * writes the slider value to the TGlobals field named in the same row. PreviewMode must therefore
 * be set before the dialog is shown.
 */
#include "TAddEffect1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

using namespace lumora::imaging;

namespace {

// One row for each mode. The result member is a pointer to a TGlobals field, so accept can store
// the value without a branch per mode. A new mode needs a row here and a case in operationFor.
struct EffectSetUp
{
    const char *mode;
    const char *title;
    int min, max, start;
    int TGlobals::*result;
};

const EffectSetUp kModes[] = {
    {"N", "Remove Noise from Image", 0, 1000, 0, &TGlobals::NoiseLevel},
    {"M", "Image Median", 2, 100, 2, &TGlobals::MedianWidth},
    {"A", "Image Average", 2, 255, 2, &TGlobals::TintLevel},
    {"S", "Image Sharpen", -1000, 1000, 0, &TGlobals::SharpenLevel},
};

// Gives null for an unknown mode, so callers test the result before using it.
const EffectSetUp *setUpFor(const QString &mode)
{
    for (const EffectSetUp &m : kModes)
        if (mode == QLatin1String(m.mode))
            return &m;
    return nullptr;
}

} // namespace

TAddEffect1::TAddEffect1(const QImage &working, QWidget *parent) : AdjustDialog(working, true, parent)
{
    setObjectName(QStringLiteral("TAddEffect1"));
    setWindowTitle(QStringLiteral("Add Image Effect"));
    Label1 = label("Label1", QString());
    TrackBar1 = trackBar("TrackBar1");
    Label2 = label("Label2", QString());
    Label3 = label("Label3", QString());
    Label4 = label("Label4", QString());
    CMBBOX1 = new QComboBox(this);
    CMBBOX1->setObjectName(QStringLiteral("CMBBOX1"));
    CMBBOX1->addItems(
        {QStringLiteral("Red Channel"), QStringLiteral("Blue Channel"), QStringLiteral("Green Channel")});
    connect(TrackBar1, &QSlider::valueChanged, this, &TAddEffect1::TrackBar1Change);

    auto *slider = new QHBoxLayout;
    slider->addWidget(Label3);
    slider->addWidget(TrackBar1, 1);
    slider->addWidget(Label4);
    slider->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CMBBOX1);
    buttons->addStretch();
    addButtons(buttons, "viewing images and pictures.htm");
    stackRows(Label1, {slider}, buttons);
}

void TAddEffect1::showEvent(QShowEvent *e)
{
    m_mode = Globals().PreviewMode;
    if (const EffectSetUp *m = setUpFor(m_mode)) {
        Label1->setText(QString::fromLatin1(m->title));
        // The fourth argument is a tenth of the range in whole numbers: (100 - 2) / 10 gives 9 for
        // "M", and 2000 / 10 gives 200 for "S".
        setUpSlider(TrackBar1, m->min, m->max, (m->max - m->min) / 10, m->start);
        Label3->setText(QString::number(m->min));
        Label4->setText(QString::number(m->max));
        Label2->setText(QString::number(m->start));
    }
    CMBBOX1->setCurrentIndex(0);
    CMBBOX1->setVisible(m_mode == QLatin1String("N"));
    AdjustDialog::showEvent(e);
}

void TAddEffect1::TrackBar1Change(int value)
{
    if (m_settingUp)
        return;
    // The label shows the value in full-picture terms, even where the preview below uses a smaller
    // one.
    Label2->setText(QString::number(value));
    // A median window is a size in pixels: on the reduced copy it shrinks too.
    const int v = m_mode == QLatin1String("M") ? qMax(2, preview()->scaled(value)) : value;
    if (const auto op = operationFor(m_mode, v))
        preview()->request(op->id, op->params);
}

void TAddEffect1::accept()
{
    // The slider's own value is stored, not the reduced median width used for the preview. An
    // unknown mode stores nothing, yet the dialog still closes as accepted.
    if (const EffectSetUp *m = setUpFor(m_mode))
        Globals().*(m->result) = TrackBar1->value();
    Globals().StopRequested = false;
    AdjustDialog::accept();
}

// Works from its arguments alone, so the caller has to scale v beforehand if the target is a
// reduced copy. Mode "A" is titled "Image Average" but applies "tint", in line with its TintLevel
// field.
std::optional<TableOperation> TAddEffect1::operationFor(const QString &mode, int v)
{
    if (mode == QLatin1String("N"))
        return TableOperation{"denoise", DenoiseParams{v}};
    if (mode == QLatin1String("M"))
        return TableOperation{"median", MedianParams{v, 5}};
    if (mode == QLatin1String("A"))
        return TableOperation{"tint", TintParams{v}};
    if (mode == QLatin1String("S"))
        return TableOperation{"sharpen", SharpenParams{v, 4}};
    return std::nullopt;
}
