/*
 * Lets one slider edit either of two numbers in Globals().Drawing. brushMode() picks which, and is
 * asked on showing and again on OK, so ValueMode must not change while the dialog is open.
 * showEvent loads the chosen number into the slider, and accept() is the one place that writes it
 * back.
 */
#include "TNewValue1.h"

#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

TNewValue1::TNewValue1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNewValue1"));
    setWindowTitle(QStringLiteral("Select Pen Thickness"));
    setModal(true);

    m_title = new QGroupBox(this);
    m_title->setObjectName(QStringLiteral("TitleBox"));
    TrackBar1 = new QSlider(Qt::Horizontal, m_title);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setMinimumWidth(260);
    m_value = new QLabel(m_title);
    m_value->setObjectName(QStringLiteral("ValueLabel"));
    // Room for "100" whatever the mode, so the slider does not jump.
    m_value->setMinimumWidth(m_value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLabel::setNum exists for int and double, so the overload has to be named.
    connect(TrackBar1, &QSlider::valueChanged, m_value, qOverload<int>(&QLabel::setNum));

    QPushButton *ok = pushButton(this, "OKBtn", "OK", "Select Pen Thickness");
    ok->setDefault(true);
    QPushButton *cancel = pushButton(this, "CancelBtn", "Cancel", "Cancel Pen Thickness Selection");
    QPushButton *help = pushButton(this, "HelpBtn", "Help", "Help Selecting Pen Thickness");
    connect(ok, &QPushButton::clicked, this, &TNewValue1::accept);
    connect(cancel, &QPushButton::clicked, this, &TNewValue1::reject);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Altering a Picture or Image.htm")); });

    auto *slider = new QHBoxLayout(m_title);
    slider->addWidget(TrackBar1, 1);
    slider->addWidget(m_value);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(buttons);
}

// Anything but "B" counts as pen mode, an empty ValueMode included.
bool TNewValue1::brushMode() const
{
    return Globals().Drawing.ValueMode == QLatin1String("B");
}

void TNewValue1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    const TGlobals::DrawingChoices &d = Globals().Drawing;
    const bool brush = brushMode();
    m_title->setTitle(brush ? QStringLiteral("Select Paint Brush Size")
                            : QStringLiteral("Select Draw Pen Thickness"));
    // Must precede setValue, which clamps to the current range: after a pen showing, a brush size
    // of 60 would be cut to 15. A stored number outside the new range is clamped as well, and OK
    // then saves the clamped one.
    TrackBar1->setRange(0, brush ? 100 : 15);
    TrackBar1->setTickInterval(brush ? 10 : 1);
    TrackBar1->setPageStep(brush ? 10 : 1);
    TrackBar1->setValue(brush ? d.BrushSizeValue : d.PenSizeValue);
    // valueChanged is not sent when the value stays the same, such as 0 on the first showing, so
    // the label is filled in directly.
    m_value->setNum(TrackBar1->value());
    QDialog::showEvent(e);
}

// Stores the number before the base class ends exec(), so the caller finds it in place on return.
// The conditional yields a reference to one of the two fields, and the other keeps its value.
void TNewValue1::accept()
{
    TGlobals::DrawingChoices &d = Globals().Drawing;
    (brushMode() ? d.BrushSizeValue : d.PenSizeValue) = TrackBar1->value();
    QDialog::accept();
}
