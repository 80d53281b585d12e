#pragma once
// The colour dialog of Cast Color ("P") and White Balance ("W"): three
// colour sliders, "PreView" applying the effect to the "after" view as it
// stands (previews accumulate) and "ReSet" starting again from the working
// copy. The window reads the colours or coefficients from its fields.

#include "AdjustDialog.h"

#include <QColor>

class TAddPostrz1 : public AdjustDialog
{
    Q_OBJECT
public:
    explicit TAddPostrz1(const QImage &working, QWidget *parent = nullptr);

    // Mode "P": the colour range and its replacement, kept from one use to
    // the next (black at first).
    static QColor StartColor;
    static QColor EndColor;
    static QColor ReplaceColor;
    // Mode "W": the slider values / 100.
    double RedCoef = 0;
    double GreenCoef = 0;
    double BlueCoef = 0;
    int RedValue = 0;
    int GreenValue = 0;
    int BlueValue = 0;

    // The mode's operation with the dialog's values.
    std::optional<TableOperation> operation() const;

    QLabel *Label1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QSlider *TrackBar2 = nullptr;
    QSlider *TrackBar3 = nullptr;
    QPushButton *PreViewBtn = nullptr;
    QPushButton *ReSetBtn = nullptr;
    QPushButton *StartShape = nullptr;
    QPushButton *EndShape = nullptr;
    QPushButton *ReplaceShape = nullptr;

protected:
    void showEvent(QShowEvent *) override;

private:
    void sliderChange();
    void PreViewClick();
    void ReSetClick();
    // The colour of the three slider values (each modulo 256) into the box
    // and the colour it stands for.
    void takeColour(QPushButton *box, QColor &colour);
    QString m_mode;
    QImage m_after; // what Image2 shows: previews build on it
};
