#pragma once
// The one-slider prompt of the picture window's colour commands. The window
// sets Globals().PromptMode (the mode word) and CurrentFile before showing
// it; every slider move previews the mode's operation at that position on
// the working copy. OK leaves the position in PromptValue1..3.

#include "AdjustDialog.h"

#include <array>
#include <optional>

class QButtonGroup;
class QGroupBox;

class TImagPrmpt1 : public AdjustDialog
{
    Q_OBJECT
public:
    explicit TImagPrmpt1(const QImage &working, QWidget *parent = nullptr);

    // What a mode applies with PromptValue1..3; nothing for an unknown mode.
    // background fills what a rotation uncovers; keepSize keeps a rotated
    // selection its size.
    static std::optional<TableOperation> operationFor(const QString &mode, const std::array<int, 3> &values,
                                                      const QColor &background, bool keepSize);

    QLabel *Label1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *RDCOLOR = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void TrackBar1Change(int position);
    // PromptValue1..3 for the slider's position and the colour chosen.
    std::array<int, 3> values() const;
    QString m_mode;
    QButtonGroup *m_colours = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
};
