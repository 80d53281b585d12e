#pragma once
// The shape dialog of the picture window: which shape (lumora::imaging::
// shapeKinds(), each entry with a small drawing of it), its height and
// width, its raised or inset bands and its four colours.
//
// The window calls exec(). Choices go to Globals().Drawing as they are made:
// a list entry or a colour stores the entry's code in ShapeCode, leaving a
// size field its number in ShapeHeight or ShapeWidth, each colour button its
// colour (ShapeColor, ShapeBorderColor, ShapeInnerColor, ShapeOuterColor)
// when its dialog is confirmed. OK stores ShapeIndex, ShapeCode, both sizes
// and ShapeInnerBand/ShapeOuterBand (0 none, 1 raised, 2 inset) and clears
// StopRequested; Cancel, Escape or closing set StopRequested.

#include "Choosers.h"

#include <QDialog>

class QButtonGroup;
class QListWidget;
class QSpinBox;

class TAddShape1 : public QDialog
{
    Q_OBJECT
public:
    explicit TAddShape1(QWidget *parent = nullptr);

    // The colour dialog the buttons open; tests answer in its place.
    ColorChooser chooseColor = askColor;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    void fillList();
    void storeCode();
    void pickColor(int *field);
    void showColours();

    QListWidget *ListBox1 = nullptr;
    QSpinBox *Text1 = nullptr; // height
    QSpinBox *Text2 = nullptr; // width
    QButtonGroup *RDINNER = nullptr;
    QButtonGroup *RDOUTER = nullptr;
};
