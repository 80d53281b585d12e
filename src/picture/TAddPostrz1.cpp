/*
 * Drives two effects that share three channel sliders: colour casting in mode "P" and white
 * balance in the other. sliderChange keeps the slider values both as whole numbers, which
 * takeColour turns into a colour, and as coefficients for white balance. operation builds the
 * effect for the current mode from the stored colours or the coefficients. Previews accumulate:
 * each finished one is kept in m_after and feeds the next, until ReSetClick or a new showEvent
 * goes back to the reduced working picture.
 */
#include "TAddPostrz1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace lumora::imaging;

// The colours are static, so a choice lasts beyond a single dialog object; showEvent paints the
// boxes from them instead of resetting them.
QColor TAddPostrz1::StartColor = Qt::black;
QColor TAddPostrz1::EndColor = Qt::black;
QColor TAddPostrz1::ReplaceColor = Qt::black;

namespace {

QPushButton *colourBox(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QStringLiteral("Click to Select"));
    return b;
}

void paintBox(QPushButton *box, const QColor &colour)
{
    // The caption stays readable on dark and light boxes alike: pure red has a qGray of 87 and
    // gets white text, yellow has 215 and gets black.
    const QColor text = qGray(colour.rgb()) < 128 ? Qt::white : Qt::black;
    box->setStyleSheet(QStringLiteral("background: %1; color: %2").arg(colour.name(), text.name()));
}

} // namespace

TAddPostrz1::TAddPostrz1(const QImage &working, QWidget *parent) : AdjustDialog(working, true, parent)
{
    setObjectName(QStringLiteral("TAddPostrz1"));
    setWindowTitle(QStringLiteral("Posterize Image"));
    Label1 = label("Label1", windowTitle());
    TrackBar1 = trackBar("TrackBar1");
    TrackBar2 = trackBar("TrackBar2");
    TrackBar3 = trackBar("TrackBar3");
    PreViewBtn = new QPushButton(QStringLiteral("PreView"), this);
    PreViewBtn->setObjectName(QStringLiteral("PreViewBtn"));
    PreViewBtn->setToolTip(QStringLiteral("Preview Image Effect Window without setting Effect"));
    ReSetBtn = new QPushButton(QStringLiteral("ReSet"), this);
    ReSetBtn->setObjectName(QStringLiteral("ReSetBtn"));
    ReSetBtn->setToolTip(QStringLiteral("Reload Image 2 as Image 1"));
    StartShape = colourBox(this, "StartShape", "Start");
    EndShape = colourBox(this, "EndShape", "End");
    ReplaceShape = colourBox(this, "ReplaceShape", "Replace");
    connect(PreViewBtn, &QPushButton::clicked, this, &TAddPostrz1::PreViewClick);
    connect(ReSetBtn, &QPushButton::clicked, this, &TAddPostrz1::ReSetClick);
    connect(StartShape, &QPushButton::clicked, this, [this] { takeColour(StartShape, StartColor); });
    connect(EndShape, &QPushButton::clicked, this, [this] { takeColour(EndShape, EndColor); });
    connect(ReplaceShape, &QPushButton::clicked, this, [this] { takeColour(ReplaceShape, ReplaceColor); });
    // Every finished preview becomes the input of the next one. The picture passed through by
    // ReSetClick arrives here as well.
    connect(preview(), &PreviewJob::ready, this, [this](const QImage &shown) { m_after = shown; });

    auto *sliders = new QVBoxLayout;
    const char *names[] = {"Red", "Green", "Blue"};
    QSlider *bars[] = {TrackBar1, TrackBar2, TrackBar3};
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(QByteArray("Label").append(QByteArray::number(i + 2)).constData(),
                             QString::fromLatin1(names[i])));
        row->addWidget(bars[i], 1);
        sliders->addLayout(row);
        connect(bars[i], &QSlider::valueChanged, this, &TAddPostrz1::sliderChange);
    }
    auto *boxes = new QHBoxLayout;
    for (QPushButton *b : {StartShape, EndShape, ReplaceShape})
        boxes->addWidget(b);
    boxes->addStretch();
    boxes->addWidget(PreViewBtn);
    boxes->addWidget(ReSetBtn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    addButtons(buttons, "Viewing Pictures and Images.htm");
    stackRows(Label1, {sliders, boxes}, buttons);
}

void TAddPostrz1::showEvent(QShowEvent *e)
{
    RedValue = GreenValue = BlueValue = 0;
    RedCoef = GreenCoef = BlueCoef = 0;
    m_mode = Globals().PreviewMode;
    const bool cast = m_mode == QLatin1String("P");
    setWindowTitle(cast ? QStringLiteral("Cast Color or Posterize") : QStringLiteral("Apply White Balance"));
    Label1->setText(windowTitle());
    for (QSlider *s : {TrackBar1, TrackBar2, TrackBar3}) {
        // Casting needs signed channel values, while white balance runs from 0 to 200, which
        // sliderChange turns into coefficients from 0 to 2.
        if (cast)
            setUpSlider(s, -255, 255, 25, 1);
        else
            setUpSlider(s, 0, 200, 10, 0);
    }
    for (QPushButton *b : {StartShape, EndShape, ReplaceShape})
        b->setVisible(cast);
    paintBox(StartShape, StartColor);
    paintBox(EndShape, EndColor);
    paintBox(ReplaceShape, ReplaceColor);
    m_after = preview()->reduced();
    // Called directly because a slider emits valueChanged only when its value differs. On a second
    // showing it may already stand at its start value, and the zeros set above would remain.
    sliderChange(); // the values are those the sliders show
    AdjustDialog::showEvent(e);
}

void TAddPostrz1::sliderChange()
{
    RedValue = TrackBar1->value();
    GreenValue = TrackBar2->value();
    BlueValue = TrackBar3->value();
    // Dividing by 100.0 keeps the fraction: 150 gives 1.5, where a whole-number division would
    // give 1.
    RedCoef = RedValue / 100.0;
    GreenCoef = GreenValue / 100.0;
    BlueCoef = BlueValue / 100.0;
}

// The box takes its colour from the sliders as they stand, with no colour picker. The reference is
// to one of the static colours, so the choice takes effect at once for the next preview.
void TAddPostrz1::takeColour(QPushButton *box, QColor &colour)
{
    // Wraps a negative value into 0 to 255, as % alone would keep the sign: -1 gives 255 and -255
    // gives 1. Values from 0 to 255 come out unchanged.
    const auto byte = [](int v) { return ((v % 256) + 256) % 256; };
    colour = QColor(byte(RedValue), byte(GreenValue), byte(BlueValue));
    paintBox(box, colour);
}

std::optional<TableOperation> TAddPostrz1::operation() const
{
    if (m_mode == QLatin1String("P"))
        return TableOperation{"cast-color", CastColorParams{StartColor, EndColor, ReplaceColor}};
    if (m_mode == QLatin1String("W"))
        return TableOperation{"white-balance", ChannelScaleParams{RedCoef, GreenCoef, BlueCoef}};
    return std::nullopt;
}

void TAddPostrz1::PreViewClick()
{
    // An unknown mode yields no operation, and the click then leaves the view alone.
    const auto op = operation();
    if (!op)
        return;
    // On the "after" view as it stands, so previews build on each other.
    preview()->request(
        [after = m_after, op = *op](const QImage &) { return applyOperation(op.id, after, op.params); });
}

void TAddPostrz1::ReSetClick()
{
    // Only casting puts its sliders back, and to 0 rather than the 1 they show on opening;
    // setValue runs sliderChange, so the stored values follow. White balance keeps its settings,
    // and the three chosen colours stay in both modes.
    if (m_mode == QLatin1String("P"))
        for (QSlider *s : {TrackBar1, TrackBar2, TrackBar3})
            s->setValue(0);
    // A preview still running would otherwise land on the reloaded view.
    preview()->request([](const QImage &reduced) { return reduced; });
    // Set here without waiting for the ready signal, so that a PreView click straight after the
    // reset starts from the reduced picture and not from the last effect.
    m_after = preview()->reduced();
    reload();
}
