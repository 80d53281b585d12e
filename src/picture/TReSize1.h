#pragma once
// The resize dialog of the picture window. It starts from the selection size
// (Globals().SelHeight/SelWidth), keeps the picture's proportions while asked
// to, and hands its answer back through Globals(): OK sets SelHeight,
// SelWidth, ResizeResample and PictureChanged and clears StopRequested;
// Cancel, Escape or closing the window set StopRequested. The window then
// applies resizemath::applyResize (ResizeMath.h).

#include <QDialog>

class QCheckBox;
class QSpinBox;

class TReSize1 : public QDialog
{
    Q_OBJECT
public:
    explicit TReSize1(QWidget *parent = nullptr);

public slots:
    void accept() override;
    void reject() override;

signals:

protected:
    void showEvent(QShowEvent *) override;

private:
    // Proportion rules: one side typed, the other follows.
    void SpinHeight1Change(int height);
    void SpinWidth1Change(int width);

    QSpinBox *SpinHeight1 = nullptr;
    QSpinBox *SpinWidth1 = nullptr;
    QCheckBox *CHKASPECT = nullptr;
    QCheckBox *CHKRESAMPLE = nullptr;
    // Set while one side is written by the other's rule (or on show), so
    // that write does not start the opposite rule.
    bool m_following = false;
};
