/*
 * Previews a motion blur while the user moves a radius slider and an angle dial, and publishes
 * both values on OK. Each change runs settingsChange, which records the controls in g_radius and
 * g_angle, refreshes the labels and requests a preview. showEvent restores the controls from those
 * two variables. They keep the last settings tried even without an OK, whereas Globals() receives
 * the values only in accept.
 */
#include "TADDBlur1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QDial>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using namespace lumora::imaging;

namespace {

// The dialog's controls outlive each use, as one dialog serves every window.
int g_radius = 3;
int g_angle = 0;

} // namespace

TADDBlur1::TADDBlur1(const QImage &working, QWidget *parent) : AdjustDialog(working, true, parent)
{
    setObjectName(QStringLiteral("TADDBlur1"));
    setWindowTitle(QStringLiteral("Add Motion Blur"));
    Label1 = label("Label1", QStringLiteral("Add Motion Blur to Image"));
    TrackBar1 = trackBar("TrackBar1");
    Label2 = label("Label2", QString());
    Gauge1 = new QDial(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(-360, 360);
    Gauge1->setNotchesVisible(true);
    Gauge1->setFixedSize(90, 90);
    Label5 = label("Label5", QStringLiteral("0"));
    Label6 = label("Label6", gaugeText(0));
    connect(TrackBar1, &QSlider::valueChanged, this, &TADDBlur1::settingsChange);
    connect(Gauge1, &QDial::valueChanged, this, &TADDBlur1::settingsChange);

    auto *slider = new QHBoxLayout;
    slider->addWidget(label("Label3", QStringLiteral("3")));
    slider->addWidget(TrackBar1, 1);
    slider->addWidget(label("Label4", QStringLiteral("100")));
    slider->addWidget(Label2);
    auto *gauge = new QVBoxLayout;
    gauge->addWidget(Gauge1);
    gauge->addWidget(Label6);
    gauge->addWidget(Label5);
    auto *controls = new QHBoxLayout;
    controls->addLayout(slider, 1);
    controls->addLayout(gauge);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    addButtons(buttons, "Viewing Pictures and Images.htm");
    stackRows(Label1, {controls}, buttons);
}

QString TADDBlur1::gaugeText(double angle)
{
    // The sign goes on after the padding, so no zeros land in front of it: -45 becomes "45.00",
    // then "045.00", then "-045.00".
    const QString digits = QString::number(std::abs(angle), 'f', 2).rightJustified(6, QLatin1Char('0'));
    return angle < 0 ? QLatin1Char('-') + digits : digits;
}

void TADDBlur1::showEvent(QShowEvent *e)
{
    // Setting the controls emits valueChanged. Without this flag, settingsChange could run while
    // the dial still holds its old value and write that over g_angle before it is restored.
    m_settingUp = true;
    setUpSlider(TrackBar1, 3, 100, 10, g_radius);
    Gauge1->setValue(g_angle);
    m_settingUp = false;
    Label2->setText(QString::number(g_radius));
    Label5->setText(QString::number(g_angle));
    Label6->setText(gaugeText(g_angle));
    AdjustDialog::showEvent(e);
}

void TADDBlur1::settingsChange()
{
    if (m_settingUp)
        return;
    g_radius = TrackBar1->value();
    g_angle = Gauge1->value();
    Label2->setText(QString::number(g_radius));
    Label5->setText(QString::number(g_angle));
    Label6->setText(gaugeText(g_angle));
    // The radius is a length in picture pixels, so it is scaled to the reduced copy; the angle is
    // the same at any size.
    preview()->request("motion-blur", MotionBlurParams{g_angle, preview()->scaled(g_radius), 7});
}

void TADDBlur1::accept()
{
    // The unscaled values are stored here, since they are meant for the full picture and not for
    // the preview copy.
    Globals().MotionRadius = TrackBar1->value();
    Globals().MotionAngle = Gauge1->value();
    Globals().StopRequested = false;
    AdjustDialog::accept();
}
