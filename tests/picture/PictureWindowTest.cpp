/*
 * Each test opens a picture window on files in a scratch home, works it through named commands,
 * toolbar buttons and mouse drags, and then checks the picture, the snapshot number and the shared
 * Globals() record. Loading puts snapshot 1 in place and each edit checked here adds one, so the
 * snapshot number tells whether a command really changed something. Answers to modal boxes are set
 * up before the action that raises them, since a modal box holds up the code behind it. The
 * fixture deletes win at the end, so a test that deletes it early either sets it to null or opens
 * another. Later groups add an answer for the resize dialog and small local servers for pictures
 * fetched over HTTP.
 */
#include "ModalAnswer.h"
#include "PictureWindowFixture.h"
#include "PictureWindows.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "picture/SaveFormats.h"
#include "picture/TCopyImg1.h"
#include "picture/TMDIChild1.h"
#include "views/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Adds nothing to the fixture; tests are listed under this name.
class PictureWindow : public PictureWindowFixture
{
};

TEST_F(PictureWindow, LoadingTakesTheFirstSnapshotAndSharesTheSize)
{
    // With nothing selected, the shared selection size is that of the whole picture, which is why
    // SelHeight is expected to be 20 here.
    open(path("quarters.png"));
    EXPECT_EQ(win->windowTitle(), path("quarters.png"));
    EXPECT_EQ(win->PictureName, "quarters.png");
    EXPECT_FALSE(win->Modified);
    EXPECT_EQ(win->SnapshotIndex(), 1);
    EXPECT_EQ(win->SnapshotName(1), "quarters@1.png");
    EXPECT_EQ(Globals().PictureWidth, 40);
    EXPECT_EQ(Globals().SelHeight, 20);
    // The text puts height before width: the picture is 40 wide and 20 high.
    EXPECT_EQ(win->SizeText(), "20 x 40");
    EXPECT_TRUE(win->Image1->isVisibleTo(win));
    EXPECT_TRUE(win->BytesText().endsWith(" Bytes"));
}

TEST_F(PictureWindow, CommandsThatCannotBeUsedLookIt)
{
    open(path("quarters.png"));
    win->command("Normal1")->setEnabled(false); // its button goes with it
    // The darkest pixel of a button's caption: a disabled caption is faded.
    const auto darkest = [](QToolButton *b) {
        // Grabbing renders the button as it is drawn on the screen, so the check sees the faded
        // text itself and not just the enabled flag.
        const QImage shot = b->grab().toImage();
        int lowest = 255;
        // Two pixels are left out on each side so that a dark frame does not pass for the caption.
        for (int y = 2; y < shot.height() - 2; ++y)
            for (int x = 2; x < shot.width() - 2; ++x)
                lowest = qMin(lowest, qGray(shot.pixel(x, y)));
        return lowest;
    };
    QToolButton *enabled = nullptr, *disabled = nullptr;
    // Only visible buttons with a caption and no icon count, as an icon's dark pixels would spoil
    // the measure. The last one found of each kind is kept.
    for (QToolButton *b : win->findChildren<QToolButton *>())
        if (!b->text().isEmpty() && b->isVisible() && b->icon().isNull())
            (b->isEnabled() ? enabled : disabled) = b;
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(disabled, nullptr);
    // The gap of 40 grey levels out of 255 asks for a difference that can be seen, not a rounding
    // step in the drawing.
    EXPECT_GT(darkest(disabled), darkest(enabled) + 40)
        << disabled->text().toStdString() << " against " << enabled->text().toStdString();
}

TEST_F(PictureWindow, LoadsInTheBackgroundAndCanBeClosedMeanwhile)
{
    QImage big(4000, 3000, QImage::Format_RGB32);
    // Whole rows are filled through scanLine because setPixel on twelve million pixels would be
    // slow. The cast holds since RGB32 stores one 32-bit value per pixel. The red part follows the
    // row and starts again every 256 rows.
    for (int y = 0; y < big.height(); ++y) // noise-free but not a flat fill: some work for the decoder
        std::fill_n(reinterpret_cast<QRgb *>(big.scanLine(y)), big.width(), qRgb(y & 0xFF, 0x40, 0x80));
    ASSERT_TRUE(big.save(path("big.png")));

    // The first round closes the window during the load, the second lets the load finish.
    for (const bool waitForIt : {false, true}) {
        PictureSource source;
        source.path = path("big.png");
        // The window is made by hand because open() waits for the picture, and the loading state
        // would be over before it could be checked.
        win = new TMDIChild1(source);
        win->show();
        // The show is over before the decode: the window is on the screen
        // with its label and the view's room, and answers events.
        EXPECT_TRUE(win->isLoading());
        EXPECT_TRUE(win->ImgLabel1->isVisible());
        EXPECT_EQ(win->ImgLabel1->text(), QString::fromUtf8("Loading\u2026"));
        EXPECT_TRUE(win->Image1->isVisible());
        bool ticked = false;
        // A zero timer fires only when the event loop gets a turn, so the flag shows that the load
        // does not block the window.
        QTimer::singleShot(0, [&] { ticked = true; });
        QTest::qWait(1);
        EXPECT_TRUE(ticked);
        if (!waitForIt) {
            // Closed while loading: the result goes nowhere, nothing is asked.
            QSignalSpy saves(win, &TMDIChild1::saveRequested);
            win->close();
            EXPECT_EQ(saves.count(), 0);
            delete win;
            // Without the null, TearDown would delete the same window a second time if the test
            // stopped before the next one is made.
            win = nullptr;
            // Gives a decode still under way time to finish and deliver its result after the
            // window is gone; a result sent to the deleted window would show up here.
            QTest::qWait(200);
            continue;
        }
        ASSERT_TRUE(waitForPicture(win));
        EXPECT_EQ(win->Image1->image().size(), QSize(4000, 3000));
        EXPECT_FALSE(win->ImgLabel1->isVisible());
        EXPECT_FALSE(win->Modified);
    }
}

TEST_F(PictureWindow, KeypadKeysOnlySetTheNextZoomStep)
{
    open(path("quarters.png"));
    const double zoomBefore = win->Image1->zoomPercent();
    struct Case
    {
        int start;
        Qt::Key key;
        int expected;
    };
    // The usual step is 5, as in 595 to 600 and 100 to 95. The ends differ: plus at 600 gives 590,
    // and minus at 7 gives 5 instead of 2.
    for (const Case &c : {Case{600, Qt::Key_Plus, 590}, Case{595, Qt::Key_Plus, 600},
                          Case{7, Qt::Key_Minus, 5}, Case{100, Qt::Key_Minus, 95}}) {
        win->ZoomPercent = c.start;
        QTest::keyClick(win, c.key, Qt::KeypadModifier);
        EXPECT_EQ(win->ZoomPercent, c.expected) << c.start;
    }
    // The keys have changed ZoomPercent four times, yet the view still has the zoom it opened
    // with; the button below is what moves the view.
    EXPECT_EQ(win->Image1->zoomPercent(), zoomBefore);
    win->ZoomPercent = 100;
    QTest::mouseClick(win->findChild<QToolButton *>("TZoomBtn"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(win->Image1->zoomPercent(), 110);
}

TEST_F(PictureWindow, CropNeedsASelectionAndKeepsTheSelectedRectangle)
{
    open(path("quarters.png"));
    // With no selection the command must do nothing, and must not mark the picture as changed
    // either.
    trigger("CropImage1");
    EXPECT_EQ(win->Image1->image().size(), QSize(40, 20));
    EXPECT_FALSE(win->Modified);

    trigger("SelectAreaRectangle1");
    EXPECT_TRUE(win->command("SelectAreaRectangle1")->isChecked());
    // The drag covers 10 by 10 pixels inside the blue quarter, which starts at x 20 and ends at y
    // 10.
    drag(QPoint(20, 0), QPoint(30, 10));
    EXPECT_EQ(win->Image2->image().size(), QSize(10, 10)) << "the selection is copied to Image2";
    EXPECT_EQ(Globals().SelWidth, 10);
    trigger("CropImage1");
    EXPECT_EQ(win->Image1->image().size(), QSize(10, 10));
    // Pixel (5, 5) of the crop was (25, 5) before it, so blue shows that the right part was kept
    // and not the red top-left corner.
    EXPECT_EQ(win->Image1->image().pixel(5, 5), 0xff0000ffu);
    EXPECT_TRUE(win->Modified);
    EXPECT_EQ(win->SnapshotIndex(), 2);
}

TEST_F(PictureWindow, RightButtonAndSelectNoneEndTheSelection)
{
    open(path("quarters.png"));
    trigger("SelectCircularArea1");
    // The drag goes 6 across and 4 down. The ellipse gets that as its full size, not its radius,
    // around (10, 10): its left is 10 - 3 = 7 and its top 10 - 2 = 8.
    drag(QPoint(10, 10), QPoint(16, 14));
    // An ellipse centred where the button went down.
    EXPECT_EQ(win->Image1->selection().rect, QRectF(7, 8, 6, 4));
    // The right button ends the selection even when it is dragged, and no new area is started.
    drag(QPoint(10, 10), QPoint(12, 12), Qt::RightButton);
    EXPECT_FALSE(win->Selecting);

    trigger("SelectAreaRectangle1");
    drag(QPoint(1, 1), QPoint(5, 5));
    trigger("CancelSelectedArea1");
    // Select none has three effects to check: the mode ends, the marked area goes, and the command
    // loses its tick.
    EXPECT_FALSE(win->Selecting);
    EXPECT_FALSE(win->Image1->selection().isActive());
    EXPECT_FALSE(win->command("SelectAreaRectangle1")->isChecked());
}

TEST_F(PictureWindow, CopyAndPasteWithAndWithoutSelection)
{
    open(path("quarters.png"));
    trigger("Copy1");
    // QImage compares the pixel format as well as the pixels, and the clipboard may hand back
    // another format, so both sides are brought to RGB32 first.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);

    trigger("SelectAreaRectangle1");
    drag(QPoint(0, 0), QPoint(10, 10));
    trigger("Cut1");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(10, 10));
    // The copy window is looked up as a child of the picture window; cutting a selection brings it
    // up.
    auto *copyWindow = win->findChild<TCopyImg1 *>();
    ASSERT_NE(copyWindow, nullptr);
    EXPECT_TRUE(copyWindow->isVisible());
    EXPECT_EQ(win->Image1->image(), picture) << "cut leaves the picture alone";

    // Pasting the red quarter into a selection over the black one.
    drag(QPoint(30, 10), QPoint(40, 20));
    trigger("Paste1");
    // The first point lies in the selection and takes the red of the cut piece. The second, at x
    // 25, is in the same black quarter but left of the selection and must stay black.
    EXPECT_EQ(win->Image1->image().pixel(35, 15), 0xffff0000u);
    EXPECT_EQ(win->Image1->image().pixel(25, 15), 0xff000000u);

    trigger("CancelSelectedArea1");
    EXPECT_FALSE(copyWindow->isVisible());
    // Without a selection a paste replaces the whole picture, so the window takes on the 5 by 6
    // size of the clipboard image.
    QImage small(5, 6, QImage::Format_RGB32);
    small.fill(Qt::cyan);
    QGuiApplication::clipboard()->setImage(small);
    trigger("Paste1");
    EXPECT_EQ(win->Image1->image().size(), QSize(5, 6));
}

TEST_F(PictureWindow, FlipReverseAndUndoRedo)
{
    open(path("quarters.png"));
    // Flipping swaps top and bottom, which brings green to the corner. Reversing then swaps left
    // and right, which brings black there from the other side.
    trigger("FlipImage1");
    EXPECT_EQ(win->Image1->image().pixel(0, 0), 0xff00ff00u);
    trigger("ReverseImage1");
    EXPECT_EQ(win->Image1->image().pixel(0, 0), 0xff000000u);
    // One snapshot from the load and one for each of the two edits.
    EXPECT_EQ(win->SnapshotIndex(), 3);

    // The toolbar button and the menu command must step through the same history: the button goes
    // back to the flipped picture, the command to the original, and redo returns to the flipped
    // one.
    QTest::mouseClick(win->findChild<QToolButton *>("TUndoBtn"), Qt::LeftButton);
    EXPECT_EQ(win->Image1->image().pixel(0, 0), 0xff00ff00u);
    trigger("UndoImageEdit1");
    EXPECT_EQ(win->Image1->image(), picture);
    QTest::mouseClick(win->findChild<QToolButton *>("TRedoBTn"), Qt::LeftButton);
    EXPECT_EQ(win->Image1->image().pixel(0, 0), 0xff00ff00u);
}

TEST_F(PictureWindow, AdjustmentsChangeThePictureOrTheSelectedAreaAndCanBeUndone)
{
    open(path("quarters.png"));
    QTest::mouseClick(win->findChild<QToolButton *>("TInvertBtn"), Qt::LeftButton);
    // Inverting turns each colour part into 255 minus itself, so red ff0000 becomes 00ffff, while
    // the alpha stays ff.
    EXPECT_EQ(win->Image1->image().pixel(0, 0), 0xff00ffffu);
    EXPECT_TRUE(win->Modified);
    EXPECT_EQ(win->SnapshotIndex(), 2);
    trigger("UndoImageEdit1");
    EXPECT_EQ(win->Image1->image(), picture);

    // Both commands run the "Edges" kernel.
    trigger("EdgeFilter1");
    const QImage edges = win->Image1->image();
    // Without this check, two commands that both did nothing would pass the comparison below.
    EXPECT_NE(edges, picture);
    // The second command has to start from the same picture as the first, or the two results could
    // not be compared.
    trigger("UndoImageEdit1");
    trigger("LineSegment1");
    EXPECT_EQ(win->Image1->image(), edges);
    trigger("UndoImageEdit1");

    trigger("SelectAreaRectangle1");
    drag(QPoint(0, 0), QPoint(10, 10));
    // The answer is set up before the trigger because the colour dialog is modal and the trigger
    // does not return until it is closed.
    auto answer = answerNextModal([](QWidget *w) {
        auto *colours = qobject_cast<QColorDialog *>(w);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(1, 2, 3));
        colours->accept();
    });
    trigger("FillAreawithSelectedColor1");
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(win->Image1->image().pixel(5, 5), qRgb(1, 2, 3));
    EXPECT_EQ(win->Image1->image().pixel(15, 5), 0xffff0000u) << "outside the selection";
    EXPECT_EQ(win->Image1->image().pixel(35, 15), 0xff000000u);
}

TEST_F(PictureWindow, UniqueColourCountIsShownInABox)
{
    open(path("quarters.png"));
    auto box = pressInNextMessageBox("OK");
    trigger("CountNumberofUniqueColors1");
    // The four quarters cover the white the picture was first filled with, so four colours are
    // left and not five.
    EXPECT_EQ(box->seenText, "Image Total Number of Colors - 4");
    EXPECT_EQ(box->seenTitle, Globals().AppTitle);
}

TEST_F(PictureWindow, ViewCommandsToggleFitPanAndToolbars)
{
    open(path("quarters.png"));
    EXPECT_FALSE(win->Image1->autoShrink()) << "a new window shows the actual size";
    // One command switches shrinking and stretching together, and the second use must turn both
    // off and bring the zoom back to 100.
    trigger("Normal1");
    EXPECT_TRUE(win->Image1->autoShrink() && win->Image1->autoStretch());
    trigger("Normal1");
    EXPECT_FALSE(win->Image1->autoShrink() || win->Image1->autoStretch());
    EXPECT_EQ(win->Image1->zoomPercent(), 100);

    trigger("Pan1");
    // Panning is a tool of the view, and using the command again puts the tool back to none.
    EXPECT_EQ(win->Image1->tool(), lumora::imaging::PictureView::Tool::MovingScroll);
    EXPECT_TRUE(win->command("Pan1")->isChecked());
    trigger("Pan1");
    EXPECT_EQ(win->Image1->tool(), lumora::imaging::PictureView::Tool::None);

    ASSERT_TRUE(win->ToolBar1->isVisible());
    trigger("ToolbarVisible1");
    EXPECT_FALSE(win->ToolBar1->isVisible());
    EXPECT_FALSE(win->ToolBar3->isVisible());
    // The caption names what the command would do next, so it reads Visible while the bars are
    // hidden.
    EXPECT_EQ(win->command("ToolbarVisible1")->text(), "Toolbar Visible");
    // Showing the bars through this other command must also correct the caption of the first one.
    trigger("Toolbar1Visible1");
    EXPECT_TRUE(win->ToolBar3->isVisible());
    EXPECT_EQ(win->command("ToolbarVisible1")->text(), "Toolbar Invisible");
}

TEST_F(PictureWindow, HelpMenuAsksForTipsAndAbout)
{
    open(path("quarters.png"));
    QSignalSpy tips(win, &TMDIChild1::tipsRequested);
    QSignalSpy about(win, &TMDIChild1::aboutRequested);
    for (const char *name : {"GettingStarted1", "QuickTips1", "HelpAboutCorvel"}) {
        ASSERT_TRUE(win->command(name)->isEnabled()) << name;
        win->command(name)->trigger();
    }
    // This check stops the test when a signal is missing, since the next lines index both entries.
    // They come in the order of the commands above.
    ASSERT_EQ(tips.size(), 2);
    EXPECT_EQ(tips[0][0].toInt(), 80);
    EXPECT_EQ(tips[1][0].toInt(), 88);
    EXPECT_EQ(about.size(), 1);
}

TEST_F(PictureWindow, ButtonsFollowTheirCommands)
{
    open(path("quarters.png"));
    // Undo can be pressed even though only the first snapshot exists.
    EXPECT_TRUE(win->findChild<QToolButton *>("TUndoBtn")->isEnabled());
    // A button is enabled and disabled with its command.
    win->command("AddTexttoPicture1")->setEnabled(false);
    EXPECT_FALSE(win->findChild<QToolButton *>("TTextBtn")->isEnabled());
    // Entries listed in a menu and a popup are one command.
    EXPECT_TRUE(win->PopupMenu2->actions().contains(win->command("Copy1")));
}

TEST_F(PictureWindow, ClosingAsksOnlyWhenChangedAndRemovesSnapshots)
{
    open(path("quarters.png"));
    // The snapshot has to be on the disk before the folder is listed, otherwise the check that
    // closing removes it would prove nothing.
    win->FlushSnapshots();
    EXPECT_EQ(tempFiles(), QStringList{"quarters@1.png"});
    QSignalSpy saves(win, &TMDIChild1::saveRequested);
    win->close(); // unchanged: no question (an unanswered box would fail the test)
    EXPECT_TRUE(tempFiles().isEmpty());
    // open() overwrites win without deleting it, so the first window has to go here.
    delete win;

    open(path("quarters.png"));
    trigger("FlipImage1");
    // A spy is tied to one object, so the second window needs its own.
    QSignalSpy saves2(win, &TMDIChild1::saveRequested);
    auto box = pressInNextMessageBox("&Yes");
    win->close();
    EXPECT_EQ(box->seenText, "Do You want to Save the Picture - " + path("quarters.png") + "?");
    // On Yes the window only sends out a request to save, exactly once. Nobody takes it up in this
    // test, and the snapshots are removed all the same.
    EXPECT_EQ(saves2.count(), 1);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(PictureWindow, AFileThatCannotBeReadGivesTheErrorBox)
{
    QFile bad(path("broken.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // Set up before open(), because the box may already come up while open() waits for the
    // picture.
    auto box = pressInNextMessageBox("OK");
    open(path("broken.jpg"));
    // isVisibleTo asks whether the view itself was hidden, whatever the state of the window around
    // it.
    EXPECT_FALSE(win->Image1->isVisibleTo(win));
    EXPECT_FALSE(win->ImgLabel1->isVisibleTo(win));
    // The bars keep their height while the box is up; the room is left empty.
    EXPECT_EQ(win->ToolBar2->height(), win->ToolBar2->sizeHint().height());
    // The box comes once the window's show is over, then the window goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->answered; }, 5000));
    EXPECT_EQ(box->seenTitle, "Error! ");
    // It names the file, says why, and what the user can do.
    EXPECT_TRUE(box->seenText.startsWith("Lumora could not open broken.jpg.")) << box->seenText.toStdString();
    EXPECT_TRUE(box->seenText.contains("JPEG")) << box->seenText.toStdString();
    EXPECT_TRUE(box->seenText.contains("save it from there")) << box->seenText.toStdString();
    // The window only hides itself; the object stays alive, so win can still be read here and is
    // deleted by TearDown.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !win->isVisible(); }, 5000));
}

TEST_F(PictureWindow, WindowDestroyedWhileItsErrorBoxWaitsLeavesNothingBehind)
{
    // As when the program is told to end while the box is up.
    writeFile("broken.png", {"not a picture"});
    // Deletes the window from inside its own box, so whatever the window does once the box returns
    // must not touch its members.
    auto box = answerNextModal([this](QWidget *) {
        delete win;
        win = nullptr;
    });
    open(path("broken.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->answered; }, 5000));
    // Lets events still queued for the deleted window run, so that a late use of it would show
    // within the test.
    QTest::qWait(50);
    EXPECT_EQ(win, nullptr);
}

TEST_F(PictureWindow, ANewImageCaptureIsTrimmedAsSoonAsItIsRead)
{
    // Red margins of 5 left and right, 4 top and bottom, around blue.
    QImage capture(60, 40, QImage::Format_RGB32);
    capture.fill(Qt::red);
    for (int y = 4; y < 36; ++y)
        for (int x = 5; x < 55; ++x)
            capture.setPixel(x, y, 0xff0000ffu);
    ASSERT_TRUE(capture.save(path("capture.png")));
    // What the shared record says is someone else's business.
    Globals().CurrentFile = path("quarters.png");
    PictureSource source;
    source.path = path("capture.png");
    // The blue area is 50 by 32 pixels (55 - 5 and 36 - 4), and the size asked for is half of that
    // each way. The result must therefore be blue in both opposite corners checked below.
    source.trim = resizemath::CaptureArea{5, 4, QSize(25, 16)};
    win = new TMDIChild1(source);
    win->show();
    ASSERT_TRUE(waitForPicture(win));

    EXPECT_EQ(win->windowTitle(), path("capture.png"));
    EXPECT_EQ(win->Image1->image().size(), QSize(25, 16));
    EXPECT_EQ(win->Image1->image().pixel(0, 0), 0xff0000ffu) << "no margin left";
    EXPECT_EQ(win->Image1->image().pixel(24, 15), 0xff0000ffu);
    EXPECT_TRUE(win->Modified);
    EXPECT_EQ(win->SnapshotIndex(), 1) << "the capture as read is the first snapshot";
    // The shared record keeps the width of the capture as it was read, 60, and not the trimmed 25.
    EXPECT_EQ(Globals().PictureWidth, 60);
    // Becoming the active window again trims nothing more.
    win->Activated();
    EXPECT_EQ(win->Image1->image().size(), QSize(25, 16));
    win->Modified = false;
}

TEST_F(PictureWindow, APictureMadeByItsOpenerIsShownAsANewUnsavedOne)
{
    PictureSource source;
    source.path = path("made.png");
    // With an image handed over there is nothing to load, so the window is ready right after
    // show(). The path only gives it a name, and no file is written there.
    source.captured = picture;
    win = new TMDIChild1(source);
    win->show();
    EXPECT_FALSE(win->isLoading());
    EXPECT_EQ(win->PictureName, "made.png");
    EXPECT_EQ(win->Image1->image(), picture);
    EXPECT_TRUE(win->Image1->isVisibleTo(win));
    EXPECT_TRUE(win->Modified);
    EXPECT_FALSE(QFile::exists(path("made.png")));
    win->Modified = false;
}

TEST_F(PictureWindow, SavingDrawsTheLayersInAndStaysModifiedWhenTheFileCannotBeWritten)
{
    open(path("quarters.png"));
    // SavePicture takes the position of the file type in the filter list, so it is looked up by
    // its text. A missing entry would give -1, which the next line catches.
    const int png = int(SaveFormats::pictureFilters().indexOf("Portable Network Graphics (PNG) (*.png)"));
    ASSERT_GE(png, 0) << SaveFormats::pictureFilters().join(", ").toStdString();
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    win->Image1->setLayers({lumora::imaging::Layer{white, QPoint(0, 0)}});
    win->Modified = true;

    // The result is the error text, and an empty one means success. A failed save must leave the
    // picture marked as changed, or closing would drop the work without a question.
    EXPECT_FALSE(win->SavePicture(path("no/such/folder/x.png"), png).isEmpty());
    EXPECT_TRUE(win->Modified);

    EXPECT_EQ(win->SavePicture(path("saved.png"), png), QString());
    EXPECT_FALSE(win->Modified);
    // After a good save the layers are part of the picture itself, so none may be left to be drawn
    // a second time.
    EXPECT_TRUE(win->Image1->layers().isEmpty());
    const QImage saved(path("saved.png"));
    ASSERT_EQ(saved.size(), picture.size());
    // Point (1, 1) is under the 4 by 4 white layer and was red before; (30, 15) is far outside it
    // and keeps its black.
    EXPECT_EQ(saved.pixel(1, 1), 0xffffffffu) << "the layer is in";
    EXPECT_EQ(saved.pixel(30, 15), 0xff000000u);
}

TEST_F(PictureWindow, SavingRunsOnAWorkerAndTheWindowStaysUntilItIsWritten)
{
    QImage big(3000, 2000, QImage::Format_RGB32);
    // The colours change from pixel to pixel so that the PNG encoder has real work and the save
    // lasts long enough for the timer to fall into it.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb((x * 13) & 0xFF, (y * 7) & 0xFF, (x ^ y) & 0xFF));
    ASSERT_TRUE(big.save(path("big.png")));
    open(path("big.png"));
    ASSERT_EQ(win->Image1->image().size(), big.size());
    const int png = int(SaveFormats::pictureFilters().indexOf("Portable Network Graphics (PNG) (*.png)"));
    win->Modified = true;

    // A timer still runs while the file is written, and a close then is refused.
    bool ranWhileSaving = false, closed = true;
    // The flags start at the values that fail the checks, so a timer that never fires during the
    // save is noticed too.
    QTimer::singleShot(0, win, [&] {
        ranWhileSaving = win->isSaving();
        closed = win->close();
    });
    // The call returns only when the file is written, but it lets events run in the meantime,
    // which is how the timer gets its turn.
    EXPECT_EQ(win->SavePicture(path("copy.png"), png), QString());
    EXPECT_TRUE(ranWhileSaving);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(win->isSaving());
    EXPECT_FALSE(win->Modified);
    EXPECT_EQ(QImage(path("copy.png")).size(), big.size());
}

} // namespace

namespace {

// Answers the resize dialog: proportions off, the given size, resampling as asked.
std::shared_ptr<ModalAnswer> answerResize(QSize size, bool resample, bool ok = true)
{
    // The values are captured by copy because the dialog opens after this function has returned.
    // Proportions are switched off first, or setting the width would change the height as well.
    return answerNextModal([=](QWidget *w) {
        w->findChild<QCheckBox *>("CHKASPECT")->setChecked(false);
        w->findChild<QCheckBox *>("CHKRESAMPLE")->setChecked(resample);
        w->findChild<QSpinBox *>("SpinWidth1")->setValue(size.width());
        w->findChild<QSpinBox *>("SpinHeight1")->setValue(size.height());
        QTest::mouseClick(w->findChild<QPushButton *>(ok ? "OKBtn" : "CancelBtn"), Qt::LeftButton);
    });
}

TEST_F(PictureWindow, ResizeChangesCanvasOrScalesAndCancelChangesNothing)
{
    open(path("quarters.png"));
    // The new size is typed in and then cancelled, so neither the picture nor the snapshot number
    // may move.
    answerResize(QSize(10, 10), true, false);
    trigger("ResizeImage1");
    EXPECT_EQ(win->Image1->image(), picture);
    EXPECT_EQ(win->SnapshotIndex(), 1);

    // Without resampling the picture stays at the top-left, unscaled.
    answerResize(QSize(50, 10), false);
    trigger("ResizeImage1");
    const QImage canvas = win->Image1->image();
    ASSERT_EQ(canvas.size(), QSize(50, 10));
    EXPECT_EQ(canvas.pixel(5, 5), 0xffff0000u);
    EXPECT_EQ(canvas.pixel(25, 5), 0xff0000ffu);
    // Column 45 lies beyond the old width of 40, so it shows the fill colour for new canvas. Red
    // at 5 and blue at 25 show that the rest kept its scale.
    EXPECT_EQ(QColor(canvas.pixel(45, 5)), toQColor(Globals().Colors.PictureColor));
    EXPECT_EQ(win->SnapshotIndex(), 2);

    // This starts from the 50 by 10 canvas made above, not from the original picture.
    answerResize(QSize(100, 40), true);
    trigger("ResizeImage1");
    EXPECT_EQ(win->Image1->image().size(), QSize(100, 40));
    EXPECT_TRUE(win->Modified);
}

} // namespace

namespace {

// A one-file web server on 127.0.0.1: /photo.png is the picture, anything
// else is not found.
class PictureServer : public QTcpServer
{
public:
    explicit PictureServer(const QByteArray &png) : m_png(png)
    {
        // No port is given, so the system picks a free one and test runs do not get in each
        // other's way; url() asks for it afterwards.
        listen(QHostAddress::LocalHost);
        // One signal may stand for several waiting connections, so they are taken until none is
        // left.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    // The space after the name makes the match exact: a longer path that begins
                    // the same way is not found.
                    const bool found = request.startsWith("GET /photo.png ");
                    const QByteArray body = found ? m_png : QByteArray("missing");
                    s->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                             QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the bytes already written have been sent, so the reply is
                    // not cut short.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url(const char *file) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(QLatin1String(file));
    }

private:
    QByteArray m_png;
};

TEST_F(PictureWindow, PictureFromTheInternetIsFetchedAndShown)
{
    QFile png(path("quarters.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    PictureServer server(png.readAll());
    // The test sets the shared flag itself before opening, and the window has to clear it.
    Globals().FromInternet = true;
    open(server.url("photo.png"), true);
    EXPECT_EQ(win->PictureName, "photo.png");
    EXPECT_TRUE(win->ImgLabel1->isVisible());
    // open() comes back while the download is still going, as the visible label shows, so the
    // picture is waited for here.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !win->Image1->image().isNull(); }, 5000));
    EXPECT_EQ(win->Image1->image().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_FALSE(win->ImgLabel1->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals().FromInternet; }, 5000)) << "cleared once painted";
    EXPECT_EQ(win->SnapshotIndex(), 1);
}

TEST_F(PictureWindow, FailedFetchGivesTheErrorBoxAndCloses)
{
    // The server has no picture to give, and the name asked for gets a 404 in any case.
    PictureServer server({});
    Globals().FromInternet = true;
    auto box = pressInNextMessageBox("OK");
    open(server.url("gone.png"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->answered; }, 5000));
    EXPECT_EQ(box->seenTitle, "Error! ");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !win->isVisible(); }, 5000));
    // The flag must be cleared after a failure too, not only once a picture was painted.
    EXPECT_FALSE(Globals().FromInternet);

    // Other schemes are refused without being read.
    Globals().FromInternet = true;
    delete win;
    box = pressInNextMessageBox("OK");
    // The file exists and can be read, so an empty picture can only mean that the address was
    // refused for its scheme.
    open("file://" + path("quarters.png"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->answered; }, 5000));
    EXPECT_TRUE(win->Image1->image().isNull());
}

TEST_F(PictureWindow, DownloadShowsItsProgressAndCancelClosesQuietly)
{
    QTcpServer silent; // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Globals().FromInternet = true;
    open(QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort()), true);
    auto *cancel = win->findChild<QPushButton *>(QStringLiteral("DownloadCancel"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(win->findChild<QProgressBar *>(QStringLiteral("DownloadProgress"))->isVisible());
    // No answer for a box is set up here, so an error box after the cancel would stay open and
    // keep the window from closing in time.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !win->isVisible(); }, 5000)) << "no error box in the way";
    EXPECT_FALSE(Globals().FromInternet);
}

} // namespace
