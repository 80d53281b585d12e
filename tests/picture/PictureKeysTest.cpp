// The picture window's keys: going through the folder in the same window,
// zoom, fit and the whole screen; the desktop's editing keys; the question
// about a modified picture; and a large JPEG shown reduced first.
#include "ModalAnswer.h"
#include "PictureHome.h"
#include "PictureWindows.h"
#include "codecs/CodecRegistry.h"
#include "core/Globals.h"
#include "picture/TMDIChild1.h"
#include "views/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

using lumora::imaging::PictureView;

// Shows one picture window on a folder, photos, that holds just the files a test has put there, so
// a picture's neighbours are known. The fixture owns the window and deletes it before the folders
// are torn down; win stays null until a test opens one.
class PictureKeys : public PictureHome
{
protected:
    void SetUp() override
    {
        PictureHome::SetUp();
        QDir().mkpath(path("photos"));
    }
    void TearDown() override
    {
        delete win;
        ScratchHome::TearDown();
    }
    // A small picture of one colour, so which one is shown can be seen.
    QString picture(const QString &name, QColor colour, QSize size = QSize(60, 40))
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        const QString file = path("photos/" + name);
        EXPECT_TRUE(lumora::codecs::encodeFile(img, file).isEmpty()) << qPrintable(file);
        return file;
    }
    // Has a picture's extension but cannot be decoded, so going through the folder meets it and
    // loading it fails. The data is written out when f closes at the end of its scope.
    QString broken(const QString &name)
    {
        const QString file = path("photos/" + name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xff\xd8\xff\xe0 this is no picture at all");
        return file;
    }
    TMDIChild1 *open(const QString &file)
    {
        PictureSource source;
        source.path = file;
        win = new TMDIChild1(source);
        win->resize(640, 480);
        win->show();
        win->activateWindow();
        // key() asks for the focus widget, which exists only in an active window, so the window
        // has to be active before keys are sent.
        EXPECT_TRUE(QTest::qWaitForWindowActive(win));
        EXPECT_TRUE(waitForPicture(win));
        win->Image1->setFocus();
        return win;
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // On the whole screen Image1 lives in a window of its own, so the key goes straight to it.
        // Otherwise it goes to whatever has the focus, as a real key press would. The wait
        // afterwards lets a newly chosen picture finish loading before the caller checks it.
        QWidget *target = win->isFullScreenView() ? win->Image1 : QApplication::focusWidget();
        QTest::keyClick(target ? target : win->Image1, Qt::Key(k), mods);
        EXPECT_TRUE(waitForPicture(win));
    }
    QString shown() const { return QFileInfo(win->PicturePath).fileName(); }

    TMDIChild1 *win = nullptr;
};

// The cases form one sequence, each starting where the one before it ended, so their order
// matters. The pictures shown go B, c, a, c, B, c, a, c, B, and stay at B until the step on the
// whole screen goes to c.
TEST_F(PictureKeys, KeyTable)
{
    picture("a.png", Qt::red);
    // The capital matters: by character code B.png would come before a.png, and Right from it
    // would give a.png. Without regard to case the order is a, B, c and the next one is c.png.
    picture("B.png", Qt::green, QSize(1600, 1200));
    picture("c.png", Qt::blue);
    QFile notes(path("photos/notes.txt")); // not a picture kind: never shown
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("a.png is red\n");
    notes.close();
    open(path("photos/B.png"));
    win->Image1->setZoomPercent(50);

    struct Case
    {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        std::function<void()> check;
    };
    // Carries the last zoom from one case to the next; the lambdas capture it by reference.
    double zoom = 0;
    const auto zoomNow = [this] { return win->Image1->zoomPercent(); };
    const Case cases[] = {
        {"Right: next, names without regard to case",
         Qt::Key_Right,
         {},
         [&] { EXPECT_EQ(shown(), "c.png"); }},
        {"Right at the end wraps", Qt::Key_Right, {}, [&] { EXPECT_EQ(shown(), "a.png"); }},
        {"Left at the start wraps", Qt::Key_Left, {}, [&] { EXPECT_EQ(shown(), "c.png"); }},
        {"Page Up: previous", Qt::Key_PageUp, {}, [&] { EXPECT_EQ(shown(), "B.png"); }},
        {"Page Down: next", Qt::Key_PageDown, {}, [&] { EXPECT_EQ(shown(), "c.png"); }},
        {"Home: first", Qt::Key_Home, {}, [&] { EXPECT_EQ(shown(), "a.png"); }},
        {"End: last", Qt::Key_End, {}, [&] { EXPECT_EQ(shown(), "c.png"); }},
        {"Left again",
         Qt::Key_Left,
         {},
         [&] {
             EXPECT_EQ(shown(), "B.png");
             EXPECT_EQ(win->windowTitle(), path("photos/B.png"));
             zoom = zoomNow();
         }},
        {"+ zooms in",
         Qt::Key_Plus,
         {},
         [&] {
             EXPECT_GT(zoomNow(), zoom);
             zoom = zoomNow();
         }},
        {"- zooms out",
         Qt::Key_Minus,
         {},
         [&] {
             EXPECT_LT(zoomNow(), zoom);
             zoom = zoomNow();
         }},
        {"Ctrl++ zooms in", Qt::Key_Plus, Qt::ControlModifier, [&] { EXPECT_GT(zoomNow(), zoom); }},
        {"F fits", Qt::Key_F, {}, [&] { EXPECT_NEAR(zoomNow(), win->Image1->fitZoomPercent(), 0.01); }},
        {"0: actual size",
         Qt::Key_0,
         {},
         [&] {
             EXPECT_EQ(zoomNow(), 100);
             zoom = zoomNow();
         }},
        {"keypad + keeps its meaning: the Zoom command's step", Qt::Key_Plus, Qt::KeypadModifier,
         [&] {
             // The two plus keys differ: the main one changes the view's zoom, while the keypad
             // one raises ZoomPercent to 105 and leaves the view at 100.
             EXPECT_EQ(win->ZoomPercent, 105);
             EXPECT_EQ(zoomNow(), zoom);
         }},
        {"F11: the whole screen",
         Qt::Key_F11,
         {},
         [&] {
             EXPECT_TRUE(win->isFullScreenView());
             // The view itself is moved to another window, not copied, which is why the Esc case
             // checks that win is its parent again.
             EXPECT_NE(win->Image1->window(), win->window());
             // All of the screen, with all of the picture on it.
             EXPECT_EQ(win->Image1->window()->geometry(), win->screen()->geometry());
             EXPECT_DOUBLE_EQ(win->Image1->zoomPercent(), win->Image1->fitZoomPercent());
         }},
        {"keys work on the whole screen", Qt::Key_Right, {}, [&] { EXPECT_EQ(shown(), "c.png"); }},
        {"Esc leaves it",
         Qt::Key_Escape,
         {},
         [&] {
             EXPECT_FALSE(win->isFullScreenView());
             EXPECT_EQ(win->Image1->parentWidget(), win);
         }},
        {"Ctrl+C copies the picture", Qt::Key_C, Qt::ControlModifier,
         [&] { EXPECT_EQ(QGuiApplication::clipboard()->image().pixelColor(0, 0), QColor(Qt::blue)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        key(c.key, c.mods);
        c.check();
    }
    EXPECT_FALSE(win->Modified);
}

TEST_F(PictureKeys, CtrlWheelZoomsAboutThePointerAndTheWheelScrolls)
{
    open(picture("a.png", Qt::red, QSize(2000, 1500)));
    PictureView *view = win->Image1;
    view->setZoomPercent(50);
    const auto wheel = [view](QPointF at, int delta, Qt::KeyboardModifiers mods) {
        // An angle delta of 120 is one notch of an ordinary wheel. The event goes to the viewport,
        // so the position has to be in the viewport's coordinates.
        QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    };
    const QPointF pointer(200, 150);
    const QPointF held = view->viewToBitmap(pointer);
    wheel(pointer, 120, Qt::ControlModifier);
    // One notch multiplies the zoom by 1.25: 50 becomes 62.5. There a view pixel covers 1 / 0.625
    // = 1.6 picture pixels, so scrolling by whole pixels can shift the held point a little, and 2
    // is allowed.
    EXPECT_NEAR(view->zoomPercent(), 62.5, 0.01);
    EXPECT_NEAR(view->viewToBitmap(pointer).x(), held.x(), 2);
    EXPECT_NEAR(view->viewToBitmap(pointer).y(), held.y(), 2);
    EXPECT_FALSE(view->autoShrink());

    const double zoom = view->zoomPercent();
    const int scrolled = view->verticalScrollBar()->value();
    // At 62.5 percent the picture is about 937 high, more than the 480 of the window, so there is
    // room to scroll down.
    wheel(pointer, -120, Qt::NoModifier);
    EXPECT_EQ(view->zoomPercent(), zoom);
    EXPECT_GT(view->verticalScrollBar()->value(), scrolled);
}

TEST_F(PictureKeys, UndoAndRedoKeys)
{
    open(picture("a.png", Qt::red));
    // The opened picture is snapshot 1 and the flip makes 2. Ctrl+Z and Ctrl+Y step between them,
    // and Ctrl+Shift+Z has to do the same as Ctrl+Y.
    win->command("FlipImage1")->trigger();
    ASSERT_EQ(win->SnapshotIndex(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(win->SnapshotIndex(), 1);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(win->SnapshotIndex(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(win->SnapshotIndex(), 2);
    EXPECT_EQ(win->command("Copy1")->text(), "Copy") << "captions stay";
}

TEST_F(PictureKeys, BrokenFilesAreSkippedAndNamed)
{
    picture("a.png", Qt::red);
    broken("b.jpg");
    picture("c.png", Qt::blue);
    open(path("photos/a.png"));
    QSignalSpy notes(win, &TMDIChild1::statusNoteChanged);

    // One key press passes over b.jpg and lands on c.png, and the note changes once for the whole
    // step.
    key(Qt::Key_Right);
    EXPECT_EQ(shown(), "c.png");
    EXPECT_TRUE(win->StatusNote.contains("b.jpg")) << qPrintable(win->StatusNote);
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.last().at(0).toString(), win->StatusNote);

    key(Qt::Key_Right); // wraps, nothing skipped
    EXPECT_EQ(shown(), "a.png");
    EXPECT_TRUE(win->StatusNote.isEmpty());
    key(Qt::Key_Left); // wraps backwards
    EXPECT_EQ(shown(), "c.png");
    key(Qt::Key_Left); // over the broken one
    EXPECT_EQ(shown(), "a.png");
    EXPECT_TRUE(win->StatusNote.contains("b.jpg"));
    EXPECT_EQ(win->Image1->image().pixelColor(0, 0), QColor(Qt::red));

    // Nothing else can be read: the window stays, and says why.
    QFile::remove(path("photos/c.png"));
    // With c.png deleted and b.jpg unreadable there is nothing else to go to, so a.png has to stay
    // loaded and the search has to end.
    key(Qt::Key_Right);
    EXPECT_EQ(shown(), "a.png");
    EXPECT_FALSE(win->Image1->image().isNull());
    EXPECT_TRUE(win->StatusNote.contains("b.jpg"));
    EXPECT_FALSE(win->isLoading());
}

TEST_F(PictureKeys, AModifiedPictureIsAskedAboutFirst)
{
    picture("a.png", Qt::red);
    picture("b.png", Qt::green);
    open(path("photos/a.png"));
    QSignalSpy saves(win, &TMDIChild1::saveRequested);

    // "Yes": the save is asked for; it did not happen here, so the window stays.
    win->command("FlipImage1")->trigger();
    ASSERT_TRUE(win->Modified);
    // The button is named with its & mnemonic. Nothing but the spy listens to saveRequested here,
    // so no save takes place, Modified stays set and the next key asks again.
    auto yes = pressInNextMessageBox("&Yes");
    key(Qt::Key_Right);
    EXPECT_TRUE(yes->answered);
    EXPECT_EQ(yes->seenText, "Do You want to Save the Picture - " + path("photos/a.png") + "?");
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(shown(), "a.png");
    EXPECT_TRUE(win->Modified);

    // "No": the edits go knowingly, with their snapshot files.
    auto no = pressInNextMessageBox("&No");
    key(Qt::Key_Right);
    EXPECT_TRUE(no->answered);
    EXPECT_EQ(shown(), "b.png");
    EXPECT_FALSE(win->Modified);
    EXPECT_EQ(win->SnapshotIndex(), 1);
    EXPECT_EQ(win->SnapshotTotal(), 1);
    // Called before the folder is listed, so that the listing sees the snapshot files settled; a@
    // marks those of a.png.
    win->FlushSnapshots();
    EXPECT_FALSE(QDir(path("Temp")).entryList(QDir::Files).join(' ').contains("a@"));

    // Unmodified: no question.
    key(Qt::Key_Left);
    EXPECT_EQ(shown(), "a.png");
    EXPECT_EQ(saves.count(), 1);
}

TEST_F(PictureKeys, LargeJpegShowsReducedThenFull)
{
    // A fitted view shows a reduced decode first; the window ends with the
    // picture itself, and a command run meanwhile gets the full pixels.
    QImage big(3200, 2400, QImage::Format_RGB32);
    // Makes a fine pattern instead of a flat colour. At (300, 10) the parts are 300 & 255 = 44,
    // then 10, then (300 ^ 10) & 255 = 294 & 255 = 38.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff));
    const QString file = path("photos/big.jpg");
    ASSERT_TRUE(lumora::codecs::encodeFile(big, file).isEmpty());

    PictureSource source;
    source.path = file;
    // open() is not used because it waits for the finished picture, and the preview would be gone
    // by then. Fitting is switched on before show, since the reduced decode is for a fitted view.
    win = new TMDIChild1(source);
    win->resize(640, 480);
    win->Image1->setAutoFit(true);
    win->show();
    bool sawPreview = false;
    QImage merged;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // qWaitFor calls this repeatedly until loading ends, and the flag lets the checks run
            // once. The preview may be over before it is noticed, so the size of merged is tested
            // later on condition that it was seen.
            if (win->Image1->hasPreview() && !sawPreview) {
                sawPreview = true;
                EXPECT_TRUE(win->Image1->image().isNull()) << "nothing edits the stand-in";
                EXPECT_EQ(win->Image1->pictureSize(), QSize(3200, 2400));
                // Zoom is measured against the full picture, not the reduced one: 640 / 3200 is
                // 0.2, so a fitted view is at about 20 percent.
                EXPECT_LT(win->Image1->zoomPercent(), 100);
                merged = win->MergedPicture(); // waits for the picture itself
            }
            return !win->isLoading();
        },
        20000));
    if (sawPreview) {
        EXPECT_EQ(merged.size(), QSize(3200, 2400));
    }
    EXPECT_EQ(win->Image1->image().size(), QSize(3200, 2400));
    EXPECT_FALSE(win->Image1->hasPreview());
    EXPECT_FALSE(win->Modified);
    EXPECT_EQ(win->SnapshotIndex(), 1);
}

TEST_F(PictureKeys, NeighboursAreDecodedAhead)
{
    picture("a.png", Qt::red);
    picture("b.png", Qt::green);
    picture("c.png", Qt::blue);
    picture("d.png", Qt::yellow);
    open(path("photos/b.png"));
    // Decoding ahead goes on after the picture is shown, so both neighbours are waited for. d.png
    // is two steps from b.png and must not be among them.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return win->isDecodedAhead(path("photos/c.png")) && win->isDecodedAhead(path("photos/a.png"));
    }));
    EXPECT_FALSE(win->isDecodedAhead(path("photos/d.png")));
    key(Qt::Key_Right);
    EXPECT_EQ(win->Image1->image().pixelColor(0, 0), QColor(Qt::blue));
    // The neighbours of c only: b behind, d ahead; a is let go.
    EXPECT_TRUE(QTest::qWaitFor([this] { return win->isDecodedAhead(path("photos/d.png")); }));
    EXPECT_FALSE(win->isDecodedAhead(path("photos/a.png")));
    // Switching it off also lets go of what is already decoded.
    win->setDecodeAhead(false);
    EXPECT_FALSE(win->isDecodedAhead(path("photos/d.png")));
}

} // namespace
