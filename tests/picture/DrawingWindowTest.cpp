// Drawing on a picture through the picture window's buttons, menus and mouse.
#include "ModalAnswer.h"
#include "PictureWindowFixture.h"

#include "codecs/CodecRegistry.h"
#include "imaging/Shapes.h"
#include "picture/TAddShape1.h"
#include "picture/TAddText1.h"
#include "picture/TMergePic1.h"
#include "picture/TNewValue1.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace {

// Works a real picture window with clicks, menu commands and drags, then reads the result from
// pixels, window fields and the undo snapshot count. Each test starts from a white 200 by 150
// picture shown at full size, so any mark stands out and mouse points equal picture pixels.
// Drawing has to be switched on and a tool chosen before a drag leaves a mark. Where a command
// opens a modal dialog, its answer is prepared first and the outcome is read once the command
// returns. The last test skips the window and calls placeText() on plain images.
class DrawingWindow : public PictureWindowFixture
{
protected:
    void SetUp() override
    {
        // The base must run first, since path(), open() and win belong to it.
        PictureWindowFixture::SetUp();
        QImage white(200, 150, QImage::Format_RGB32);
        white.fill(Qt::white);
        // A failed ASSERT in SetUp ends it, and the test body is then not run.
        ASSERT_TRUE(white.save(path("white.png")));
        open(path("white.png"));
        ASSERT_FALSE(win->Image1->image().isNull());
        // At any other zoom the points given to drag() would not be the pixels read by at().
        win->Image1->setZoomPercent(100);
    }
    QToolButton *button(const char *name) const
    {
        return win->findChild<QToolButton *>(QString::fromLatin1(name));
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    bool checked(const char *entry) const { return win->command(entry)->isChecked(); }
    // The value is laid out as alpha, red, green, blue, and a picture without alpha reads as
    // opaque. White is therefore 0xffffffff and black 0xff000000.
    QRgb at(int x, int y) const { return win->Image1->image().pixel(x, y); }
};

} // namespace

// The two buttons and the menu pair show one state, DrawEnabled, with different captions. The test
// switches on with one button and off with the other to show that both follow it.
TEST_F(DrawingWindow, ToggleShowsItsStateOnBothButtonsAndTheMenu)
{
    EXPECT_FALSE(win->DrawEnabled);
    EXPECT_EQ(button("TDrawBtn")->text(), "Off");
    EXPECT_TRUE(checked("DisableDraw1"));
    EXPECT_TRUE(checked("SetObjecttoLine1"));

    click("TDrawBtn");
    EXPECT_TRUE(win->DrawEnabled);
    EXPECT_EQ(button("TDrawBtn")->text(), "On");
    EXPECT_EQ(button("TDrawBtn1")->text(), "Draw On");
    EXPECT_TRUE(button("TDrawBtn")->isChecked());
    EXPECT_TRUE(checked("EnableDraw1"));
    EXPECT_FALSE(checked("DisableDraw1"));

    click("TDrawBtn1");
    EXPECT_FALSE(win->DrawEnabled);
    EXPECT_EQ(button("TDrawBtn1")->text(), "Draw Off");
    EXPECT_FALSE(button("TDrawBtn1")->isChecked());

    // Re-entered while busy, the toggle does nothing.
    win->DrawToggleBusy = true;
    trigger("EnableDraw1");
    EXPECT_FALSE(win->DrawEnabled);
    // Must be lowered again, or the next command would be ignored as well.
    win->DrawToggleBusy = false;

    trigger("EnableDraw1");
    // Set by hand to stand for text placing in progress, so that switching off is seen to return
    // the target to Object.
    win->DrawTarget = QStringLiteral("Text");
    trigger("DisableDraw1");
    EXPECT_FALSE(win->DrawEnabled);
    EXPECT_EQ(win->DrawTarget, "Object");
}

TEST_F(DrawingWindow, ChoosingAToolChecksOnlyItsEntryAndButton)
{
    click("TDrwRtBtn");
    EXPECT_EQ(win->DrawKind, TMDIChild1::DrawTool::Rectangle);
    EXPECT_TRUE(checked("SetObjecttoRectangle1"));
    EXPECT_FALSE(checked("SetObjecttoLine1"));
    EXPECT_TRUE(button("TDrwRtBtn")->isChecked());
    EXPECT_FALSE(button("TDrwLnBtn")->isChecked());

    trigger("SetSprayPaintBrush1");
    EXPECT_EQ(win->DrawKind, TMDIChild1::DrawTool::Brush);
    // A brush is described by two fields: DrawKind says that it is a brush, BrushShape says which
    // one.
    EXPECT_EQ(win->BrushShape, lumora::imaging::drawing::BrushShape::Spray);
    EXPECT_TRUE(button("TSpryBrshBtn")->isChecked());
    EXPECT_FALSE(button("TDrwRtBtn")->isChecked());

    // The eraser has no button: the buttons stay as they were.
    trigger("SetEraser1");
    EXPECT_TRUE(checked("SetEraser1"));
    EXPECT_FALSE(checked("SetSprayPaintBrush1"));
    EXPECT_TRUE(button("TSpryBrshBtn")->isChecked());
}

// No tool is chosen because the line is the one a new window starts with.
TEST_F(DrawingWindow, ALineIsDrawnCommittedAndUndone)
{
    const QImage before = win->Image1->image();
    const int snapshots = win->SnapshotTotal();
    trigger("EnableDraw1");
    drag({20, 50}, {120, 50});
    EXPECT_EQ(at(20, 50), 0xff000000u);
    EXPECT_EQ(at(70, 50), 0xff000000u);
    EXPECT_EQ(at(120, 50), 0xff000000u);
    // The row just below stays white, since the pen starts one pixel wide.
    EXPECT_EQ(at(70, 51), 0xffffffffu);
    EXPECT_TRUE(win->Modified);
    // A whole drag, from press to release, counts as one undo step.
    EXPECT_EQ(win->SnapshotTotal(), snapshots + 1);

    trigger("UndoImageEdit1");
    // QImage compares unequal when formats differ, so the restored picture is brought to the
    // format of the first one before comparing.
    EXPECT_EQ(win->Image1->image().convertToFormat(QImage::Format_RGB32), before);
}

TEST_F(DrawingWindow, RightClickSwitchesDrawingOffAndDrawsNothing)
{
    trigger("EnableDraw1");
    const QImage before = win->Image1->image();
    // The right button ends drawing instead of starting a stroke, so the picture stays equal and
    // is not marked as modified.
    drag({20, 20}, {100, 100}, Qt::RightButton);
    EXPECT_FALSE(win->DrawEnabled);
    EXPECT_EQ(button("TDrawBtn")->text(), "Off");
    EXPECT_EQ(win->Image1->image(), before);
    EXPECT_FALSE(win->Modified);
}

TEST_F(DrawingWindow, BrushEraserAndFloodFill)
{
    trigger("EnableDraw1");
    trigger("SetRectanglarPaintBrush1");
    drag({30, 30}, {90, 30});
    EXPECT_EQ(at(60, 30), 0xffff0000u); // red, the brush's first colour
    // The brush starts at size 10, so a point ten pixels below the centre of the stroke is out of
    // its reach.
    EXPECT_EQ(at(60, 40), 0xffffffffu);

    trigger("SetEraser1");
    // Start and end are the same point: a press and release without movement already paints.
    drag({60, 30}, {60, 30});
    EXPECT_EQ(at(60, 30), 0xff808080u); // no alpha: the eraser paints grey

    // A closed rectangle, filled at the next press.
    trigger("SetObjecttoRectangle1");
    drag({100, 80}, {180, 140});
    trigger("FillClosedObjects1");
    EXPECT_TRUE(win->FloodFillMode);
    drag({140, 110}, {140, 110});
    // The fill mode lasts for one press and then switches itself off.
    EXPECT_FALSE(win->FloodFillMode);
    EXPECT_EQ(at(140, 110), 0xffffff00u);
    // The outline keeps its black and the corner outside stays white, which shows that the fill
    // stopped at the border of the rectangle.
    EXPECT_EQ(at(100, 110), 0xff000000u);
    EXPECT_EQ(at(20, 140), 0xffffffffu);
}

TEST_F(DrawingWindow, ColourDialogStoresOnlyOnOk)
{
    // Has to be prepared before the click, because the click returns only when the dialog has been
    // closed.
    auto answer = answerNextModal([](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->currentColor(), QColor(Qt::black)); // starts at the pen's colour
        dialog->setCurrentColor(Qt::green);
        dialog->accept();
    });
    click("TPenClrBtn");
    // Without this check a dialog that never opened would go unnoticed, as the expectations inside
    // the handler would simply not run.
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(win->PenColor, QColor(Qt::green));

    answer = answerNextModal([](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        ASSERT_TRUE(dialog);
        // A new colour is set before rejecting, so that a window reading the dialog's colour
        // regardless of its result would be caught.
        dialog->setCurrentColor(Qt::blue);
        dialog->reject();
    });
    trigger("SetPaintBrushColor1");
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(win->BrushColor, QColor(255, 0, 0));
}

TEST_F(DrawingWindow, PenAndBrushSizesComeFromTheirDialog)
{
    auto answer = answerNextModal([](QWidget *w) {
        ASSERT_TRUE(qobject_cast<TNewValue1 *>(w));
        EXPECT_EQ(w->findChild<QSlider *>("TrackBar1")->value(), 1); // the pen's width
        w->findChild<QSlider *>("TrackBar1")->setValue(6);
        QTest::mouseClick(w->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    click("TDrwPenBtn");
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(win->PenWidth, 6);

    answer = answerNextModal([](QWidget *w) {
        // A maximum of 100 shows that the dialog was opened in its brush mode; the pen mode ends
        // at 15.
        EXPECT_EQ(w->findChild<QSlider *>("TrackBar1")->maximum(), 100);
        w->findChild<QSlider *>("TrackBar1")->setValue(40);
        QTest::mouseClick(w->findChild<QPushButton *>("CancelBtn"), Qt::LeftButton);
    });
    click("TBrshSzBtn");
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(win->BrushSize, 10);
}

TEST_F(DrawingWindow, TextIsPlacedAtEachReleaseUntilDrawingGoesOff)
{
    // The window's background is white here, so the picture is cut to what
    // was written on it.
    Globals().Colors.PictureColor = 0xFFFFFF;
    auto answer = answerNextModal([](QWidget *w) {
        ASSERT_TRUE(qobject_cast<TAddText1 *>(w));
        w->findChild<QPlainTextEdit *>("Text1")->setPlainText(QStringLiteral("Hi\nthere"));
        QTest::mouseClick(w->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    click("TTextBtn");
    ASSERT_TRUE(answer->answered);
    EXPECT_TRUE(win->DrawEnabled);
    EXPECT_EQ(win->DrawTarget, "Text");
    // The window finds the text in the shared choices, with the single line feed from the box
    // stored as carriage return and line feed.
    EXPECT_EQ(Globals().Drawing.AddTextString, "Hi\r\nthere");
    drag({30, 30}, {30, 30});
    EXPECT_TRUE(win->Modified);
    const QImage placed = win->Image1->image();
    EXPECT_LT(placed.width(), 200); // cut down to the text
    EXPECT_LT(placed.height(), 150);
    // Lines are placed 25 pixels apart, so a picture higher than that must hold both of them.
    EXPECT_GT(placed.height(), 25); // two lines

    // Cancelled: drawing goes off.
    answer = answerNextModal(
        [](QWidget *w) { QTest::mouseClick(w->findChild<QPushButton *>("CancelBtn"), Qt::LeftButton); });
    click("TTextBtn");
    EXPECT_TRUE(answer->answered);
    EXPECT_FALSE(win->DrawEnabled);
    // Cancel raises this flag in the dialog. The window acts on it by switching drawing off and
    // lowers it again, so it cannot affect a later command.
    EXPECT_FALSE(Globals().StopRequested);
}

TEST_F(DrawingWindow, AShapeIsDrawnAtThePressPoint)
{
    auto answer = answerNextModal([](QWidget *w) {
        ASSERT_TRUE(qobject_cast<TAddShape1 *>(w));
        QTest::mouseClick(w->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    win->command("TAddShape1")->trigger();
    ASSERT_TRUE(answer->answered);
    EXPECT_TRUE(win->DrawEnabled);
    // Set after the dialog has closed: the colour is read when the shape is drawn, not when OK is
    // pressed. Stored colours keep red in the lowest byte, the reverse of the pixel values checked
    // below.
    Globals().Drawing.ShapeColor = 0x0000FF; // red, as a stored colour
    drag({100, 75}, {100, 75});
    EXPECT_EQ(at(100, 75), 0xffff0000u); // the rounded rectangle's fill, centred there
    // 25 pixels below the centre lies outside the shape.
    EXPECT_EQ(at(100, 100), 0xffffffffu);
    EXPECT_TRUE(win->Modified);
}

TEST_F(DrawingWindow, MergedPicturesReplaceTheWindowsPicture)
{
    QImage blue(50, 40, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path("blue.png")));
    const int snapshots = win->SnapshotTotal();
    auto answer = answerNextModal([this](QWidget *w) {
        auto *merge = qobject_cast<TMergePic1 *>(w);
        ASSERT_TRUE(merge);
        // Replaces the file picker, so that Open1Btn loads the blue picture without a second
        // dialog.
        merge->choosePicture = [this](QWidget *) { return path("blue.png"); };
        QTest::mouseClick(w->findChild<QPushButton *>("Open1Btn"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    win->command("MergePhotos1")->trigger();
    ASSERT_TRUE(answer->answered);
    EXPECT_EQ(win->Image1->image().size(), QSize(50, 40));
    // Pure blue would give 0; the margin allows small colour differences from merging.
    EXPECT_LT(qRed(at(25, 20)) + qGreen(at(25, 20)), 20);
    EXPECT_TRUE(win->Modified);
    EXPECT_EQ(win->SnapshotTotal(), snapshots + 1);

    // Cancelled: the picture stays.
    answer = answerNextModal(
        [](QWidget *w) { QTest::mouseClick(w->findChild<QPushButton *>("CancelBtn"), Qt::LeftButton); });
    win->command("MergePhotos1")->trigger();
    EXPECT_TRUE(answer->answered);
    // Still one more than at the start: the accepted merge added a snapshot and the cancelled one
    // did not.
    EXPECT_EQ(win->SnapshotTotal(), snapshots + 1);
    EXPECT_FALSE(Globals().StopRequested);
}

// Text needs the fonts of a GUI application, so it is tried here.
TEST(TextPlacement, LinesAre25PixelsApartAndTheFrameIsDrawnOnItsCorners)
{
    using namespace lumora::imaging::drawing;
    const auto blank = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    PlacedText text;
    text.colour = Qt::red;
    text.size = 10;
    // The empty first line pushes A down by one line. Placed at y 20, it must land where a single
    // A placed at 20 + 25 = 45 does, and the pair \r\n counts as one break.
    text.text = QStringLiteral("\r\nA");
    QImage twoLines = blank(120, 120);
    placeText(twoLines, {20, 20}, text);
    text.text = QStringLiteral("A");
    QImage oneLineLower = blank(120, 120);
    placeText(oneLineLower, {20, 45}, text);
    EXPECT_EQ(twoLines, oneLineLower);
    // Two blank images would also be equal, so this makes sure that letters were drawn.
    EXPECT_NE(oneLineLower, blank(120, 120)); // something was written

    text.text = QStringLiteral("ABCDE");
    text.frame = true;
    // Blue differs from the red text, so a blue pixel can come only from the frame.
    text.frameColour = Qt::blue;
    text.canvasFontHeight = 13;
    QImage framed = blank(300, 300);
    placeText(framed, {100, 100}, text);
    // Pairs of neighbouring pixels pin the edges: the right one is drawn at x 200 and not at 201,
    // the bottom one at y 168 and not at 169. The bottom edge is probed at x 60, left of the given
    // point 100, so the frame reaches out to both sides of it.
    EXPECT_EQ(framed.pixel(200, 120), 0xff0000ffu);
    EXPECT_NE(framed.pixel(201, 120), 0xff0000ffu);
    EXPECT_EQ(framed.pixel(60, 168), 0xff0000ffu);
    EXPECT_NE(framed.pixel(60, 169), 0xff0000ffu);
}
