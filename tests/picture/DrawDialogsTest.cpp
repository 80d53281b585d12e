// The pen-size, text and shape dialogs: what each shows, and what it hands
// back through Globals().Drawing on OK and keeps on Cancel.
#include "DialogFixture.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "imaging/Shapes.h"
#include "picture/TAddShape1.h"
#include "picture/TAddText1.h"
#include "picture/TNewValue1.h"
#include "ui/HelpRequests.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

using Drawing = TGlobals::DrawingChoices;

// Drives three dialogs through their child widgets, found by object name, and compares the screen
// state with the choices held in Globals().Drawing. That shared structure is both input and
// output: a dialog loads from it when shown, and its buttons decide what is written back. A test
// that changes the choices must therefore show the dialog again before looking at it. DrawDialog
// adds clicking, showing again and help capture to the common fixture, and one small fixture per
// dialog builds on it. Colour and font pickers are replaced by callbacks, so a test decides what
// the user picked.
template <class Dialog> class DrawDialog : public DialogFixture<Dialog>
{
protected:
    void click(const char *button)
    {
        // The base class depends on Dialog, so child is found only through this->, and the
        // template keyword makes the following < open an argument list.
        QTest::mouseClick(this->template child<QPushButton>(button), Qt::LeftButton);
    }
    void reshow()
    {
        // Showing a visible widget does nothing, so it has to be hidden first for the dialog to
        // load the choices again.
        this->dlg->hide();
        this->dlg->show();
    }
    QString helpTopic()
    {
        // The spy must exist before the click to record its signal. No request, or more than one,
        // gives an empty string, which then fails the comparison in the caller.
        QSignalSpy help(&HelpRequests::instance(), &HelpRequests::topicRequested);
        click("HelpBtn");
        return help.size() == 1 ? help[0][0].toString() : QString();
    }
};

// ---- pen size ----

class PenSizeDialog : public DrawDialog<TNewValue1>
{
};

// One row of the pen-size table. The member pointers let one loop body check both sizes: field is
// the value this mode edits, other is the one it must leave alone.
struct PenMode
{
    const char *mode;
    int maximum, tick;
    const char *title;
    int Drawing::*field, Drawing::*other;
};

// Runs two modes with two buttons, so four passes. In mode B the start is 40 and the slider goes
// to 7: OK leaves the brush at 7, Cancel leaves it at 40, and the pen stays 3 both times.
TEST_F(PenSizeDialog, EachModeHasItsRangeAndOnlyOKStores)
{
    const PenMode modes[] = {
        {"P", 15, 1, "Select Draw Pen Thickness", &Drawing::PenSizeValue, &Drawing::BrushSizeValue},
        {"B", 100, 10, "Select Paint Brush Size", &Drawing::BrushSizeValue, &Drawing::PenSizeValue},
    };
    // Checked before a mode is set: the window title is separate from the heading in TitleBox,
    // which changes with the mode.
    EXPECT_EQ(dlg->windowTitle(), "Select Pen Thickness");
    EXPECT_EQ(helpTopic(), "Altering a Picture or Image.htm");
    for (const PenMode &m : modes)
        for (const char *button : {"OKBtn", "CancelBtn"}) {
            SCOPED_TRACE(std::string(m.mode) + " " + button);
            Drawing &d = Globals().Drawing;
            d.ValueMode = QString::fromLatin1(m.mode);
            // Both sizes are set afresh in each pass. Otherwise the 7 stored by OK would be the
            // start of the Cancel pass, and a wrongly stored 7 could not be told from an untouched
            // value.
            d.PenSizeValue = 3;
            d.BrushSizeValue = 40;
            // Copied before the click, because d refers to the live choices that OK changes.
            const int start = d.*m.field, otherStart = d.*m.other;
            reshow();
            QSlider *slider = child<QSlider>("TrackBar1");
            EXPECT_EQ(slider->minimum(), 0);
            EXPECT_EQ(slider->maximum(), m.maximum);
            EXPECT_EQ(slider->tickInterval(), m.tick);
            EXPECT_EQ(slider->value(), start);
            EXPECT_EQ(child<QGroupBox>("TitleBox")->title(), m.title);
            // 7 fits the smaller range of 0 to 15 and differs from both starting sizes.
            slider->setValue(7);
            EXPECT_EQ(child<QLabel>("ValueLabel")->text(), "7");
            click(button);
            EXPECT_FALSE(dlg->isVisible());
            // The name is wrapped in std::string because comparing two char pointers would compare
            // addresses, not text.
            EXPECT_EQ(d.*m.field, std::string(button) == "OKBtn" ? 7 : start);
            EXPECT_EQ(d.*m.other, otherStart);
        }
}

// ---- text ----

class TextDialog : public DrawDialog<TAddText1>
{
protected:
    // The name Text1 is a text box in this dialog but a spin box in the shape dialog, so the type
    // asked for differs between the fixtures.
    QPlainTextEdit *box() { return child<QPlainTextEdit>("Text1"); }
};

TEST_F(TextDialog, OKHandsBackTheTextWithCrLfTheFrameAndTheAngle)
{
    EXPECT_EQ(dlg->windowTitle(), "Add Text to Image or Picture");
    EXPECT_EQ(helpTopic(), "adding text to pictures and images.htm");
    // Raised by hand so that the check after showing proves the dialog lowers the flag when it
    // appears, before any button is pressed.
    Globals().StopRequested = true;
    reshow();
    EXPECT_FALSE(Globals().StopRequested);
    QTest::keyClicks(box(), "A");
    // Return makes a plain line break in the box. OK turns it into a carriage return and line
    // feed, so the typed A, Return, BB is stored as "A\r\nBB".
    QTest::keyClick(box(), Qt::Key_Return);
    QTest::keyClicks(box(), "BB");
    child<QCheckBox>("CHKRECTANGLE")->click();
    child<QSpinBox>("SpinEdit1")->setValue(45);
    EXPECT_EQ(child<QSpinBox>("SpinEdit1")->maximum(), 360);
    click("OKBtn");

    const Drawing &d = Globals().Drawing;
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(d.AddTextString, "A\r\nBB");
    EXPECT_TRUE(d.AddTextRectangle);
    EXPECT_EQ(d.AddTextAngle, 45);
    EXPECT_FALSE(Globals().StopRequested);
}

// Text and frame choice behave differently here: the typed text lives on in the box although it
// was not stored, while the check box is loaded again from the stored choice.
TEST_F(TextDialog, CancelStopsAndTheBoxKeepsItsText)
{
    QTest::keyClicks(box(), "Kept");
    click("CancelBtn");
    EXPECT_TRUE(Globals().StopRequested);
    EXPECT_EQ(Globals().Drawing.AddTextString, "");
    Globals().Drawing.AddTextRectangle = true;
    reshow();
    EXPECT_EQ(box()->toPlainText(), "Kept");
    EXPECT_TRUE(child<QCheckBox>("CHKRECTANGLE")->isChecked());
}

// Pairs a colour button and its label with the stored colour they set. The shape test uses the
// same type but never reads label.
struct ColourChoice
{
    const char *button, *label;
    int Drawing::*field;
};

TEST_F(TextDialog, ColourButtonsAndTheirLabelsStoreOnlyAConfirmedColour)
{
    const ColourChoice choices[] = {
        {"TextClrBtn", "TextClrLbl", &Drawing::AddTextColor},
        {"TexShwClrBtn", "TexShwClrLbl", &Drawing::AddTextShadowColor},
        {"TextHLghtClrBtn", "TextHLghtClrLbl", &Drawing::AddTextHighlightColor},
        {"TextRectClrBtn", "TextRectClrLbl", &Drawing::AddTextRectColor},
    };
    // No value stands for a cancelled picker. The callback captures this variable by reference, so
    // changing it steers the next click without installing a new callback.
    std::optional<QColor> answer;
    QList<QColor> asked;
    dlg->chooseColor = [&](QWidget *, const QColor &start) {
        asked << start;
        return answer;
    };
    for (const ColourChoice &c : choices) {
        SCOPED_TRACE(c.button);
        Drawing &d = Globals().Drawing;
        // A known start colour, so that the cancelled pass has something to keep.
        d.*c.field = fromQColor(QColor(10, 20, 30));
        // Cancelled: the colour stays.
        answer.reset();
        click(c.button);
        EXPECT_EQ(d.*c.field, fromQColor(QColor(10, 20, 30)));
        // By the button, then by a click and a double-click on the label.
        answer = QColor(200, 0, 0);
        click(c.button);
        EXPECT_EQ(d.*c.field, fromQColor(QColor(200, 0, 0)));
        answer = QColor(0, 200, 0);
        QTest::mouseClick(child<QLabel>(c.label), Qt::LeftButton);
        EXPECT_EQ(d.*c.field, fromQColor(QColor(0, 200, 0)));
        // Counted before the double-click, which may open the picker once or twice since it also
        // delivers a single click's events.
        const int before = int(asked.size());
        answer = QColor(0, 0, 200);
        QTest::mouseDClick(child<QLabel>(c.label), Qt::LeftButton);
        EXPECT_EQ(d.*c.field, fromQColor(QColor(0, 0, 200)));
        EXPECT_LE(asked.size(), before + 2); // at most one choice for each click
        // Each dialog started at the colour it sets; the label shows it.
        EXPECT_EQ(asked.at(2), QColor(200, 0, 0));
        EXPECT_EQ(child<QLabel>(c.label)->palette().color(QPalette::WindowText), QColor(0, 0, 200));
        // Emptied so that index 2 means the same call for the next colour.
        asked.clear();
    }
}

TEST_F(TextDialog, FontDialogSetsFontSizeAndStyleButNotTheColour)
{
    Drawing &d = Globals().Drawing;
    // Red is set beforehand so that a font choice which also wrote a colour would show up.
    d.AddTextColor = fromQColor(Qt::red);
    QFont asked;
    dlg->chooseFont = [&](QWidget *, const QFont &start) -> std::optional<QFont> {
        asked = start;
        // Bold and underline are set while italic and strike-out are not, so the four stored flags
        // can be checked in both states.
        QFont f(QStringLiteral("Serif"), 20);
        f.setBold(true);
        f.setUnderline(true);
        return f;
    };
    click("FontBtn");
    EXPECT_EQ(asked.pointSize(), 10);
    EXPECT_EQ(d.AddTextFont, "Serif");
    EXPECT_EQ(d.AddTextSize, 20);
    EXPECT_TRUE(d.AddTextBold);
    EXPECT_FALSE(d.AddTextItalic);
    EXPECT_TRUE(d.AddTextUnderline);
    EXPECT_FALSE(d.AddTextStrikeOut);
    EXPECT_EQ(d.AddTextColor, fromQColor(Qt::red));
    EXPECT_EQ(box()->font().pointSize(), 20);
    EXPECT_TRUE(box()->font().underline());
    // The font label opens it too; cancelled, nothing changes.
    dlg->chooseFont = [](QWidget *, const QFont &) -> std::optional<QFont> { return std::nullopt; };
    QTest::mouseClick(child<QLabel>("FontLbl"), Qt::LeftButton);
    EXPECT_EQ(d.AddTextSize, 20);
}

TEST_F(TextDialog, ItsMenuCutsCopiesAndPastes)
{
    box()->setPlainText("Hello");
    box()->selectAll();
    // Triggers the action directly, without opening the menu. The lambda returns nothing because
    // ASSERT_NE needs a void function, and a failure there leaves the lambda, not the test.
    const auto trigger = [this](const char *name) {
        QAction *a = dlg->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    };
    // Copy is checked before Cut, since both put the same text on the clipboard and a later check
    // could not tell them apart.
    trigger("Copy1");
    EXPECT_EQ(QApplication::clipboard()->text(), "Hello");
    trigger("Cut1");
    EXPECT_EQ(box()->toPlainText(), "");
    trigger("Paste1");
    // The second paste lands after the first, as the cursor stands at the end of the pasted text.
    trigger("Paste1");
    EXPECT_EQ(box()->toPlainText(), "HelloHello");
}

// ---- shapes ----

class ShapeDialog : public DrawDialog<TAddShape1>
{
protected:
    // Sets the choices before the dialog is first shown, so these tests need no reshow(). Height
    // and width differ, so swapped fields would be noticed.
    void prepare() override
    {
        Drawing &d = Globals().Drawing;
        d.ShapeIndex = 2;
        d.ShapeHeight = 30;
        d.ShapeWidth = 40;
    }
    QListWidget *list() { return child<QListWidget>("ListBox1"); }
    void type(const char *field, const char *digits)
    {
        // Leaving a field is only seen in the active window.
        dlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        QSpinBox *s = child<QSpinBox>(field);
        s->setFocus();
        // With the old number selected, the digits replace it: 55 typed over 30 gives 55 instead
        // of being added to it.
        s->selectAll();
        QTest::keyClicks(s, QString::fromLatin1(digits));
    }
};

TEST_F(ShapeDialog, ShowsEveryShapeWithItsPictureAndTheStoredChoice)
{
    EXPECT_EQ(dlg->windowTitle(), "Add Shapes to Picture or Image");
    EXPECT_EQ(helpTopic(), "Adding Object Shapes to an Image.htm");
    const auto kinds = lumora::imaging::shapeKinds();
    ASSERT_EQ(list()->count(), int(kinds.size()));
    for (int i = 0; i < list()->count(); ++i) {
        // List rows and shapeKinds() run in the same order, which is why the other tests may use
        // kinds[5] for row 5.
        EXPECT_EQ(list()->item(i)->text(), kinds[size_t(i)].name);
        EXPECT_FALSE(list()->item(i)->icon().isNull());
    }
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_EQ(child<QSpinBox>("Text1")->value(), 30);
    EXPECT_EQ(child<QSpinBox>("Text2")->value(), 40);
    EXPECT_TRUE(child<QRadioButton>("RDINNERNone")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("RDOUTERNone")->isChecked());
    EXPECT_EQ(Globals().Drawing.ShapeCode, 8012); // showing stores nothing
}

TEST_F(ShapeDialog, OKStoresShapeSizesAndBands)
{
    const auto kinds = lumora::imaging::shapeKinds();
    Globals().StopRequested = true;
    list()->setCurrentRow(5);
    // Choosing a row stores the shape's code at once, whereas ShapeIndex waits for OK, as the
    // Cancel test shows.
    EXPECT_EQ(Globals().Drawing.ShapeCode, kinds[5].code);
    type("Text1", "55");
    type("Text2", "80");
    child<QSpinBox>("Text1")->setFocus(); // leaving the width field stores it
    EXPECT_EQ(Globals().Drawing.ShapeWidth, 80);
    QTest::mouseClick(child<QRadioButton>("RDINNERRaised"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("RDOUTERInset"), Qt::LeftButton);
    click("OKBtn");

    const Drawing &d = Globals().Drawing;
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(d.ShapeIndex, 5);
    EXPECT_EQ(d.ShapeCode, kinds[5].code);
    EXPECT_EQ(d.ShapeHeight, 55);
    EXPECT_EQ(d.ShapeWidth, 80);
    // The bands are stored as numbers: Raised gives 1 and Inset gives 2, while None, as the Cancel
    // test reads it, is 0.
    EXPECT_EQ(d.ShapeInnerBand, 1);
    EXPECT_EQ(d.ShapeOuterBand, 2);
    EXPECT_FALSE(Globals().StopRequested);
}

// Row and band are changed on screen but not handed over. ShapeCode is left out because selecting
// a row already writes it.
TEST_F(ShapeDialog, CancelStopsAndKeepsIndexAndBands)
{
    list()->setCurrentRow(4);
    QTest::mouseClick(child<QRadioButton>("RDINNERInset"), Qt::LeftButton);
    click("CancelBtn");
    EXPECT_TRUE(Globals().StopRequested);
    EXPECT_EQ(Globals().Drawing.ShapeIndex, 2);
    EXPECT_EQ(Globals().Drawing.ShapeInnerBand, 0);
}

TEST_F(ShapeDialog, ColourButtonsStoreTheirColourAndTheShapeCode)
{
    const ColourChoice choices[] = {
        {"ShapeClrBtn", "", &Drawing::ShapeColor},
        {"ShapeBorderClrBtn", "", &Drawing::ShapeBorderColor},
        {"InnerClrBtn", "", &Drawing::ShapeInnerColor},
        {"OuterClrBtn", "", &Drawing::ShapeOuterColor},
    };
    const auto kinds = lumora::imaging::shapeKinds();
    std::optional<QColor> answer;
    dlg->chooseColor = [&](QWidget *, const QColor &) { return answer; };
    for (const ColourChoice &c : choices) {
        SCOPED_TRACE(c.button);
        Drawing &d = Globals().Drawing;
        d.*c.field = 0;
        // Cleared so that the final check proves the colour button wrote the code again, taken
        // from row 2, which prepare() selected.
        d.ShapeCode = 0;
        answer.reset();
        click(c.button);
        EXPECT_EQ(d.*c.field, 0);
        answer = QColor(12, 34, 56);
        click(c.button);
        EXPECT_EQ(d.*c.field, fromQColor(QColor(12, 34, 56)));
        EXPECT_EQ(d.ShapeCode, kinds[2].code);
    }
}

} // namespace
