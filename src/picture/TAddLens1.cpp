/*
 * Collects five whole numbers for a lens or wave effect and previews them when the Preview button
 * is pressed. showEvent takes the mode from Globals().PreviewMode, then relabels and clears the
 * fields. values reads them in a fixed order that operationFor maps to the parameters of the mode.
 * The preview passes its own scale there, while accept stores the numbers unscaled in
 * Globals().LensValues.
 */
#include "TAddLens1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

using namespace lumora::imaging;

TAddLens1::TAddLens1(const QImage &working, QWidget *parent) : AdjustDialog(working, true, parent)
{
    setObjectName(QStringLiteral("TAddLens1"));
    setWindowTitle(QStringLiteral("Add Lens or Wave Effect"));
    Label1 = label("Label1", QString());
    auto *fields = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        SpinEdit[i] = new QSpinBox(this);
        SpinEdit[i]->setObjectName(QStringLiteral("SpinEdit%1").arg(i + 1));
        // A spin box allows only 0 to 99 by default, which would cut off negative and larger pixel
        // values.
        SpinEdit[i]->setRange(-99999, 99999);
        // Label1 is the heading, so the field labels are named Label2 to Label6 beside SpinEdit1
        // to SpinEdit5.
        SpinLabel[i] = label(QByteArray("Label").append(QByteArray::number(i + 2)).constData(), QString());
        fields->addRow(SpinLabel[i], SpinEdit[i]);
    }
    PreviewBtn = new QPushButton(QStringLiteral("Preview"), this);
    PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
    PreviewBtn->setToolTip(QStringLiteral("Preview Settings"));
    connect(PreviewBtn, &QPushButton::clicked, this, &TAddLens1::PreviewClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // With no layout passed in, the buttons are placed by hand below, which lets Preview sit
    // between the first and the second.
    const auto row = addButtons(nullptr, "Viewing Pictures and Images.htm");
    buttons->addWidget(row[0]);
    buttons->addWidget(PreviewBtn);
    buttons->addWidget(row[1]);
    buttons->addWidget(row[2]);
    stackRows(Label1, {fields}, buttons);
}

void TAddLens1::showEvent(QShowEvent *e)
{
    m_mode = Globals().PreviewMode;
    const bool lensMode = m_mode == QLatin1String("L");
    Label1->setText(lensMode ? QStringLiteral("Lens Effect") : QStringLiteral("Wave Effect"));
    const char *lensLabels[] = {"Top:", "Left:", "Height:", "Width:", "Refraction:"};
    const char *waveLabels[] = {"Amplitude::", "Wavelenght:", "Phase:", "", ""};
    for (int i = 0; i < 5; ++i) {
        // Clearing all five also covers the two fields hidden in wave mode, so a lens entry from
        // an earlier use can't stay behind in values().
        SpinEdit[i]->setValue(0);
        SpinLabel[i]->setText(QString::fromLatin1(lensMode ? lensLabels[i] : waveLabels[i]));
        SpinEdit[i]->setVisible(lensMode || i < 3);
        SpinLabel[i]->setVisible(lensMode || i < 3);
    }
    AdjustDialog::showEvent(e);
}

std::array<int, 5> TAddLens1::values() const
{
    std::array<int, 5> v{};
    for (int i = 0; i < 5; ++i)
        v[size_t(i)] = SpinEdit[i]->value();
    return v;
}

std::optional<TableOperation> TAddLens1::operationFor(const QString &mode, const std::array<int, 5> &v,
                                                      double scale)
{
    // Lengths are rounded to the nearest pixel, halves away from zero: 10 at scale 0.25 is 2.5 and
    // gives 3, and -10 gives -3.
    const auto px = [scale](int length) { return int(std::lround(length * scale)); };
    // The order follows the labels: top, left, height, width. Refraction is no length and stays
    // unscaled, as does the phase of the wave below.
    if (mode == QLatin1String("L"))
        return TableOperation{"lens", LensParams{px(v[0]), px(v[1]), px(v[2]), px(v[3]), double(v[4])}};
    if (mode == QLatin1String("W"))
        return TableOperation{"wave", WaveParams{px(v[0]), px(v[1]), v[2], false}};
    return std::nullopt;
}

void TAddLens1::PreviewClick()
{
    reload();
    if (const auto op = operationFor(m_mode, values(), preview()->scale()))
        preview()->request(op->id, op->params);
}

void TAddLens1::accept()
{
    Globals().LensValues = values();
    Globals().StopRequested = false;
    AdjustDialog::accept();
}
