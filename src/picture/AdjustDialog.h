#pragma once
// What the picture window's adjustment dialogs share: the working picture
// held in memory with its preview job, the "after" view that shows each
// preview (and, for the effect dialogs, the "before" view beside it), the
// dialog colours on show, and the OK / Cancel / Help row. Cancel, Escape and
// the close box set Globals().StopRequested; showing the dialog clears it.

#include "PreviewJob.h"

#include <QDialog>

#include <array>
#include <initializer_list>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;

namespace lumora::imaging {
class PictureView;
}

// An operation of the imaging table with its arguments.
struct TableOperation
{
    const char *id;
    lumora::imaging::OperationParams params;
};

class AdjustDialog : public QDialog
{
    Q_OBJECT
public:
    // working: the picture (or selected area) the dialog previews on.
    AdjustDialog(const QImage &working, bool beforeView, QWidget *parent);

    lumora::imaging::PictureView *Image1 = nullptr; // "before"; null in the prompt
    lumora::imaging::PictureView *Image2 = nullptr; // "after"
    PreviewJob *preview() const { return m_preview; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *) override;
    // Image2 back to the working copy, as every preview starts from it.
    void reload();
    // The OK, Cancel and Help buttons (OKBtn, CancelBtn, HelpBtn), added to
    // row unless it is null; OK runs accept().
    std::array<QPushButton *, 3> addButtons(QHBoxLayout *row, const char *helpTopic);
    // The dialog's rows, top to bottom: the title, the "before" and "after"
    // views side by side, `rows`, then the button row.
    void stackRows(QLabel *title, std::initializer_list<QLayout *> rows, QLayout *buttons);
    QLabel *label(const char *name, const QString &text);
    QSlider *trackBar(const char *name);
    // A slider's range, tick interval and position, set without previews.
    void setUpSlider(QSlider *slider, int min, int max, int ticks, int start);
    // True while the dialog sets its controls up: changes then start no preview.
    bool m_settingUp = false;

private:
    PreviewJob *m_preview = nullptr;
};

// The double-click rule of the dialogs' picture views: fitted (stretched
// and shrunk) when neither was on, otherwise actual size.
void toggleViewFit(lumora::imaging::PictureView *view);
