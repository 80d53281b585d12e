/*
 * Works the options dialog through its controls and compares the shared settings and the scratch
 * folder's files afterwards. The dialog takes its values and its page from Globals() when it is
 * shown, so a test that changes those first hides it and shows it again. OK copies the colours,
 * then checks the thumbnail size, and writes Colors.Ini only if the size is accepted. Cancel
 * leaves settings and files as they were.
 */
#include "shell/TSetConf1.h"
#include "CaseName.h"
#include "DialogFixture.h"
#include "ModalAnswer.h"
#include "core/Globals.h"
#include "ui/ColorBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

namespace {

class SetConf : public DialogFixture<TSetConf1>
{
protected:
    void clickOK() { QTest::mouseClick(child<QPushButton>("OKBtn1"), Qt::LeftButton); }
};

// One thumbnail size as typed. Height and width are text rather than numbers, so that a case can
// hold a unit or no leading number at all.
struct Bounds
{
    const char *height;
    const char *width;
    const char *message; // nullptr: accepted
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Bounds.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Bounds &b, std::ostream *os)
{
    *os << b.height << " x " << b.width << " -> " << (b.message ? b.message : "accepted");
}

class SetConfBounds : public SetConf, public ::testing::WithParamInterface<Bounds>
{
};

TEST_P(SetConfBounds, ThumbnailSizeIsValidated)
{
    const Bounds &b = GetParam();
    child<QLineEdit>("THeight1")->setText(b.height);
    child<QLineEdit>("TWidth1")->setText(b.width);
    std::shared_ptr<ModalAnswer> answer;
    // The message box holds up the click on OK until it is answered, so the answer is armed
    // beforehand, and only for a case that expects a box.
    if (b.message)
        answer = pressInNextMessageBox("OK");
    clickOK();
    if (b.message) {
        EXPECT_EQ(answer->seenText, b.message);
        EXPECT_EQ(answer->seenTitle, " Lumora 7.9 ");
        EXPECT_TRUE(dlg->isVisible());
        // 2.2 is the height from before the click. In the case 2 by 9 the height is good by itself
        // and still not taken, because the width is refused.
        EXPECT_DOUBLE_EQ(Globals().ThumbHeight, 2.2);
    } else {
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_DOUBLE_EQ(Globals().ThumbHeight, TSetConf1::LeadingNumber(b.height));
    }
}

// Both limits belong to the range: 0.5 and 5.0 pass, 0.49 and 5.01 do not. "3cm" passes on its
// leading 3, while "cm3" has no number in front and gets the range message.
INSTANTIATE_TEST_SUITE_P(
    Limits, SetConfBounds,
    ::testing::Values(Bounds{"0.5", "2", nullptr}, Bounds{"5.0", "5.0", nullptr}, Bounds{"3cm", "2", nullptr},
                      Bounds{"0.49", "2", "Height must be between 0.5 and 5.0 Centimeters."},
                      Bounds{"5.01", "2", "Height must be between 0.5 and 5.0 Centimeters."},
                      Bounds{"cm3", "2", "Height must be between 0.5 and 5.0 Centimeters."},
                      Bounds{"2", "9", "Width must be between 0.5 and 5.0 Centimeters."}),
    [](const auto &p) {
        // Names like 0.5_by_2 contain a point, which googletest does not accept in a test name, so
        // they go through caseName(). They must also differ from case to case.
        return lumora::testing::caseName(std::string(p.param.height) + "_by_" + p.param.width);
    });

TEST_F(SetConf, ThumbBitsSelectsResolution)
{
    // The order matters: 12 has no entry in the box, which keeps what the case before it selected.
    // After 0 that is "16 Bits"; placed after 1 it would be "1 Bit".
    const struct
    {
        int bits;
        const char *shown;
    } cases[] = {
        {32, "32 Bits"}, {1, "1 Bit"}, {0, "16 Bits"}, {12, "16 Bits"} /* left alone */, {7, "7 Bits"}};
    auto *box = child<QComboBox>("CMBTRESL");
    for (const auto &c : cases) {
        Globals().ThumbBits = c.bits;
        dlg->hide();
        dlg->show();
        EXPECT_EQ(box->currentText(), c.shown) << c.bits;
    }
    box->setCurrentText("1 Bit");
    clickOK();
    EXPECT_EQ(Globals().ThumbBits, 1);
}

TEST_F(SetConf, PageFollowsConfMode)
{
    auto *pages = child<QTabWidget>("PageControl1");
    dlg->hide();
    Globals().ConfMode = "O";
    dlg->show();
    EXPECT_EQ(pages->currentIndex(), 1);
    dlg->hide();
    // Neither "O" nor "C" leads to this page, so an unwanted jump to either of theirs would be
    // noticed.
    pages->setCurrentIndex(2);
    Globals().ConfMode = "";
    dlg->show();
    EXPECT_EQ(pages->currentIndex(), 2); // the page last shown
    dlg->hide();
    Globals().ConfMode = "C";
    dlg->show();
    EXPECT_EQ(pages->currentIndex(), 0);
}

// Pixels of the widget's picture that stand out from the background beside
// them in the same row (the column `backgroundX`): what the eye sees drawn.
int drawnPixels(const QImage &shot, const QRect &area, int backgroundX)
{
    int drawn = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Taken afresh for each row, so a background that changes from top to bottom is not
        // counted as drawing.
        const QColor bg = shot.pixelColor(backgroundX, y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The differences of the three channels are added: 20 in each makes 60 and does not
            // count, 21 in each makes 63 and does.
            if (qAbs(c.red() - bg.red()) + qAbs(c.green() - bg.green()) + qAbs(c.blue() - bg.blue()) > 60)
                ++drawn;
        }
    }
    return drawn;
}

TEST_F(SetConf, UncheckedBoxesAndDisabledButtonsAreDrawn)
{
    Globals().ConfMode = "O";
    dlg->hide();
    dlg->show();
    QTest::qWait(1);
    const QImage shot = dlg->grab().toImage();

    // An unchecked box: its indicator stands out from the dialog behind it.
    auto *box = child<QCheckBox>("CHKBOLD");
    ASSERT_FALSE(box->isChecked());
    QStyleOptionButton option;
    option.initFrom(box);
    // The style gives the indicator in the check box's own coordinates; the picture is of the
    // whole dialog, so the rectangle is moved to match.
    const QRect indicator = box->style()
                                ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                .translated(box->mapTo(dlg.get(), QPoint(0, 0)));
    // The background is sampled two pixels to the left of the indicator, and that column must
    // still lie inside the picture.
    ASSERT_GT(indicator.left(), 1);
    // More than a quarter of the area must stand out, for instance over 64 pixels of a 16 by 16
    // indicator.
    EXPECT_GT(drawnPixels(shot, indicator, indicator.left() - 2), indicator.width() * indicator.height() / 4);

    // A disabled button still shows its caption.
    auto *help = child<QPushButton>("HelpBtn");
    help->setEnabled(false);
    const QImage button = help->grab().toImage();
    // Four pixels are cut off on each side so that the frame does not pass for a caption. Column
    // 3, just outside what remains, serves as the background.
    const QRect inner = button.rect().adjusted(4, 4, -4, -4);
    EXPECT_GT(drawnPixels(button, inner, 3), 10);
}

TEST_F(SetConf, CancelChangesNothing)
{
    // A copy, not a reference, so that it keeps the old colours for the comparison.
    const TColorScheme before = Globals().Colors;
    dlg->Boxes[12]->setColor(0x010203);
    child<QLineEdit>("FREMail1")->setText("x@y.z");
    QTest::mouseClick(child<QPushButton>("CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(Globals().Colors, before);
    EXPECT_TRUE(Globals().FromAddress.isEmpty());
    EXPECT_FALSE(QFile::exists(path("Colors.Ini")));
}

TEST_F(SetConf, OkWritesColorsAtOnceAndTakesOptions)
{
    // A colour comes from the platform colour dialog opened by a double-click.
    auto *box = child<ColorBox>("BText6");
    answerNextModal([](QWidget *w) {
        auto *colors = qobject_cast<QColorDialog *>(w);
        ASSERT_NE(colors, nullptr);
        colors->setCurrentColor(QColor(0x11, 0x22, 0x33));
        colors->accept();
    });
    QTest::mouseDClick(box, Qt::LeftButton);
    // Red is in the lowest byte: red 0x11, green 0x22 and blue 0x33 make 0x332211.
    EXPECT_EQ(box->color(), 0x332211);

    child<QScrollBar>("SCJPGQLTY")->setValue(75);
    EXPECT_EQ(child<QLabel>("Label21")->text(), "75");
    child<QLineEdit>("TOEMail3")->setText("third@example.org");
    QTest::mouseClick(child<QWidget>("CHKBOLD"), Qt::LeftButton);
    clickOK();

    EXPECT_EQ(Globals().Colors.ThumbColor, 0x332211);
    EXPECT_EQ(Globals().JpegQuality, 75);
    EXPECT_EQ(Globals().ToAddresses[2], "third@example.org");
    EXPECT_TRUE(Globals().BoldText);
    const QStringList colors = readFile("Colors.Ini");
    ASSERT_EQ(colors.size(), 30);
    // Entry 12, counted from 0, is the thumbnail colour, written in decimal: 3351057.
    EXPECT_EQ(colors[12], QString::number(0x332211));
    EXPECT_FALSE(QFile::exists(path("Options.INI"))); // written only at close
}

TEST_F(SetConf, ColoursAreCopiedEvenWhenValidationFails)
{
    dlg->Boxes[0]->setColor(0x0A0B0C);
    // 0 is below the lower limit of 0.5, so OK is refused after the colours have been copied and
    // before the file is written.
    child<QLineEdit>("THeight1")->setText("0");
    pressInNextMessageBox("OK");
    clickOK();
    EXPECT_EQ(Globals().Colors.MainColorStart, 0x0A0B0C);
    EXPECT_FALSE(QFile::exists(path("Colors.Ini")));
}

} // namespace
