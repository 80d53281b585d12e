#pragma once
// The find dialog of the text windows: the text typed here becomes the
// search text all text windows look for. OK keeps it, Cancel clears it, and
// closing by the frame leaves the search text as it was.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFindText1 : public QDialog
{
    Q_OBJECT
public:
    explicit TFindText1(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
