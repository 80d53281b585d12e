#pragma once
// The text dialog of the picture window: the text to place, its font and
// style, its colour, shadow, highlight and frame colours, whether to frame it
// and its angle. The box keeps its text from one use to the next.
//
// The window calls exec(). Every choice goes to Globals().Drawing as it is
// made: the font dialog sets AddTextFont, AddTextSize and AddTextBold/
// Italic/Underline/StrikeOut, each colour button its colour (AddTextColor,
// AddTextShadowColor, AddTextHighlightColor, AddTextRectColor), and only
// when its dialog is confirmed. OK sets AddTextString (lines joined with
// CR LF), AddTextRectangle and AddTextAngle and clears StopRequested; Cancel,
// Escape or closing set StopRequested.

#include "Choosers.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;

class TAddText1 : public QDialog
{
    Q_OBJECT
public:
    explicit TAddText1(QWidget *parent = nullptr);

    // The dialogs the buttons open; tests answer in their place.
    ColorChooser chooseColor = askColor;
    FontChooser chooseFont = askFont;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    void FontBtnClick();
    // Asks for the colour stored in `field` and stores the answer there.
    void pickColor(int *field);
    // The box and the labels in the font and colours chosen so far.
    void paintChoices();
    QFont chosenFont() const;

    QPlainTextEdit *Text1 = nullptr;
    QMenu *m_textMenu = nullptr;
    QLabel *m_fontLabel = nullptr;
    QLabel *m_colorLabel = nullptr;
    QLabel *m_shadowLabel = nullptr;
    QLabel *m_highlightLabel = nullptr;
    QLabel *m_rectLabel = nullptr;
    QCheckBox *CHKRECTANGLE = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
};
