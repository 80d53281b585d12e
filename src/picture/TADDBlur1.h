#pragma once
// The motion-blur dialog: a radius slider and an angle gauge previewed on
// the working copy. It keeps its last radius and angle from one use to the
// next; OK leaves them in Globals().MotionRadius and MotionAngle.

#include "AdjustDialog.h"

class QDial;

class TADDBlur1 : public AdjustDialog
{
    Q_OBJECT
public:
    explicit TADDBlur1(const QImage &working, QWidget *parent = nullptr);

    // "000.00": at least three whole digits and two decimals.
    static QString gaugeText(double angle);

    QLabel *Label1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *Label2 = nullptr;
    QDial *Gauge1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr; // the gauge's value

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    void settingsChange();
};
