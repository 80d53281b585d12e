#pragma once
// The pen-size dialog of the picture window. The window sets
// Globals().Drawing.ValueMode ("P" pen thickness, 0 to 15; "B" brush size,
// 0 to 100) and the current value in PenSizeValue or BrushSizeValue, then
// calls exec(). OK writes the slider's position back into the field of the
// mode (exec() answers Accepted); Cancel, Escape or closing leave it.

#include <QDialog>

class QGroupBox;
class QLabel;
class QSlider;

class TNewValue1 : public QDialog
{
    Q_OBJECT
public:
    explicit TNewValue1(QWidget *parent = nullptr);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    bool brushMode() const;

    QGroupBox *m_title = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *m_value = nullptr; // the slider's number
};
