#pragma once
// The three-slider dialog of Reflection ("R"), Colorize ("C") and UnSharp
// Mask ("U"), set up by Globals().PreviewMode. OK leaves the unsharp values
// in Globals(); the window reads the reflection and colorize values from
// the dialog's own fields.

#include "AdjustDialog.h"

class TAddUnShrp1 : public AdjustDialog
{
    Q_OBJECT
public:
    explicit TAddUnShrp1(const QImage &working, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QSlider *TrackBar2 = nullptr;
    QSlider *TrackBar3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;

    // The values the sliders show, for the mode the dialog was shown in.
    int UnsharpAmount = 1;
    int UnsharpRadius = 0;
    double UnsharpThreshold = 0;
    int MinAlpha = 125;
    int MaxAlpha = 125;
    int Percentage = 50;
    int Hue = 100;
    int Saturation = 0;
    double Luminosity = 0.5;

    // The mode's operation with the dialog's values; nothing for another mode.
    std::optional<TableOperation> operation() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    void sliderChange();
    // The fields from the sliders' positions.
    void takeSliders();
    QString m_mode;
    QLabel *m_limits[6] = {}; // minimum and maximum of each slider
};
