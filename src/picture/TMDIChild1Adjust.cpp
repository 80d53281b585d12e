// The picture window's colour adjustments and filters: commands that run one
// operation of the imaging table with fixed arguments, on the selected area
// while there is one, and leave an undo step behind.
#include "TMDIChild1.h"

#include "views/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>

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

void TMDIChild1::applyAdjustment(const char *operation, const OperationParams &params)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Selection area = Selecting ? Image1->selection() : Selection();
    ApplyEdit(applyOperationInside(operation, MergedPicture(), params, area));
    QApplication::restoreOverrideCursor();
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
