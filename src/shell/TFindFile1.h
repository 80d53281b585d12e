#pragma once
// The find dialog: one radio button per kind of file, or a typed name. OK
// hands the choice back in FindKind and FindText; Cancel raises StopRequested.

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TFindFile1 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ChoiceCount = 35;
    explicit TFindFile1(QWidget *parent = nullptr);

    int FindKind = 0;
    QString FindText;

    std::array<QRadioButton *, ChoiceCount> Choices{};
    QCheckBox *CHKBEGINFOLDER = nullptr;
    QLineEdit *Text1 = nullptr;

    // The kind and wildcard list of each radio button.
    static int KindOf(int choice);
    static QString PatternOf(int choice);

signals:
    // The walk should restart at this folder ("/" for the start of the disk).
    void startFolderChosen(const QString &folder);

protected:
    void showEvent(QShowEvent *) override;

private:
    void OKBtn1Click();
    void StrtSrchBtnClick();
};
