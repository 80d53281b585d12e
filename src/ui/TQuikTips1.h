#pragma once
// The tips window: one tip at a time, always on top. Its mode comes from the
// shared TipsMode when it is shown (a getting-started group, or the quick
// tips at random); "Next" goes on, and its check box turns the start-up tips
// off. Windows that want tips ask the main window, which owns the one
// instance.

#include "core/TipTexts.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

class TQuikTips1 : public QDialog
{
    Q_OBJECT
public:
    explicit TQuikTips1(QWidget *parent = nullptr);

    // Reads the tip file of Globals().TipsMode and shows its first tip; the
    // show does it, and a window already shown is given the new mode so.
    void FormShow();

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QTextBrowser *Memo1 = nullptr;
    QCheckBox *CHKSTART = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowTip();

    TipTexts m_tips;
};
