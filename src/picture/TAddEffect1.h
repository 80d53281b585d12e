#pragma once
// The effect dialog of Remove Noise ("N"), Median ("M"), Adjust Tint ("A")
// and Sharpen ("S"): the working copy before and after one slider's value.
// The window sets Globals().PreviewMode before showing it; OK leaves the
// value in NoiseLevel, MedianWidth, TintLevel or SharpenLevel.

#include "AdjustDialog.h"

class QComboBox;

class TAddEffect1 : public AdjustDialog
{
    Q_OBJECT
public:
    explicit TAddEffect1(const QImage &working, QWidget *parent = nullptr);

    // The operation a mode applies with value v (Median with the window's
    // further arguments); nothing for an unknown mode.
    static std::optional<TableOperation> operationFor(const QString &mode, int v);

    QLabel *Label1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *CMBBOX1 = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    void TrackBar1Change(int value);
    QString m_mode;
};
