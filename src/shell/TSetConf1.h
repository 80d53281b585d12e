#pragma once
// The options dialog: the 30 scheme colours, the program options and the
// e-mail defaults. OK copies everything into Globals(), re-applies the main
// window's colours (colorsApplied) and writes Colors.Ini at once; Options.INI
// is written when the program closes.

#include <QDialog>
#include <array>

class ColorBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

class TSetConf1 : public QDialog
{
    Q_OBJECT
public:
    explicit TSetConf1(QWidget *parent = nullptr);

    // The box of each Colors.Ini line, in file order.
    std::array<ColorBox *, 30> Boxes{};

    // Leading decimal number of a text; 0 when it does not begin with one.
    static double LeadingNumber(const QString &text);
    // Index of CMBTRESL for a ThumbBits value, -1 to leave the selection.
    static int ResolutionIndexFor(int bits);

signals:
    void colorsApplied();

protected:
    void showEvent(QShowEvent *) override;

private slots:
    void OKBtn1Click();

private:
    QWidget *buildColorsPage();
    QWidget *buildOptionsPage();
    QWidget *buildEmailPage();

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *THeight1 = nullptr;
    QLineEdit *TWidth1 = nullptr;
    QComboBox *CMBTRESL = nullptr;
    QScrollBar *SCJPGQLTY = nullptr;
    QLabel *Label21 = nullptr;
    QCheckBox *CHKBOLD = nullptr, *CHKGRID = nullptr, *CHKHTML = nullptr, *CHKWINMAX = nullptr;
    QCheckBox *CHKTWAIN1 = nullptr, *CHKTOOLBAR = nullptr, *CHKCAPTURE = nullptr, *CHKSTARTTIPS = nullptr;
    QLineEdit *FREMail1 = nullptr;
    std::array<QLineEdit *, 10> TOEMail{};
};
