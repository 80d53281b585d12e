// The player window against real files: playing to the end, the play-list
// walk, rate and position rules, the toggles, frame steps and capture, a
// file that cannot be played, the music panel, and CD tracks through a
// device of our own.
#include "MediaFiles.h"
#include "ScratchHome.h"
#include "codecs/CodecRegistry.h"
#include "core/Globals.h"
#include "media/FittedPicture.h"
#include "media/MediaControl.h"
#include "media/ShaderPanel.h"
#include "media/TMDIChild3.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

using StateLog = std::vector<std::pair<int, int>>;

// The media backend drops a seek made while it is still coming to a pause;
// a user's hand is never that quick.
constexpr int settleMs = 400;

// The tests drive a real window through its named buttons, actions and sliders, then read the
// player's state back. The state log belongs to the fixture, not to a window, so a test that opens
// several windows must clear it between them.
class PlayerWindow : public ScratchHome
{
protected:
    // Builds the window without showing it, so a test can still set rates, play lists or pictures
    // first. The log is connected after construction, so a state change made inside the
    // constructor would not be in it.
    std::unique_ptr<TMDIChild3> open(const QString &file, bool video = true, bool music = false)
    {
        MediaSource source;
        source.path = file;
        source.isVideo = video;
        source.isMusic = music;
        auto w = std::make_unique<TMDIChild3>(source);
        // The unique_ptr owns the window. With delete-on-close left on, close() would free it and
        // the pointer would free it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The window is the context object, so the connection ends with it. The lambda writes to
        // the fixture, which outlives the windows that the tests hold as locals.
        QObject::connect(w->MediaPlayer1, &MediaControl::stateChanged, w.get(),
                         [this](int last, int now) { states.emplace_back(last, now); });
        return w;
    }
    static QString media(const char *name) { return MediaFiles::get().path(QString::fromLatin1(name)); }
    // Finds the button by object name at any depth. An unknown name gives null, which the callers
    // do not check, so these strings must follow the names set in the window.
    static QToolButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QToolButton *>(QString::fromLatin1(name));
    }
    static QAction *action(QWidget *w, const char *name)
    {
        return w->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Running and showing pictures, well under way: a pause made while the
    // backend still starts up leaves it unable to seek.
    static bool waitRunning(TMDIChild3 &w)
    {
        // Asking for a current frame makes this a wait for video: a sound file would run into the
        // 15 second limit and return false.
        return QTest::qWaitFor(
            [&] {
                const MediaControl *c = w.MediaPlayer1;
                return c->PlayState() == 3 && !c->currentFrame().isNull() && c->position() >= 300;
            },
            15000);
    }
    // Seeks finish later than the call that asks for them, so state and position are polled
    // together. The 5 ms tolerance is well below the 40 ms of one frame, so a neighbouring frame
    // cannot pass for the right one.
    static bool waitPaused(TMDIChild3 &w, qint64 near)
    {
        return QTest::qWaitFor(
            [&] {
                return w.MediaPlayer1->PlayState() == 2 && std::abs(w.MediaPlayer1->position() - near) <= 5;
            },
            10000);
    }

    // Pairs of (last, now) from stateChanged, oldest first. In these tests 3 is running, 2 paused
    // and 1 at rest; the pair (1, 1) marks a file that has played out.
    StateLog states;
};

TEST_F(PlayerWindow, PlaysToTheEndAndReportsComingToRest)
{
    REQUIRE_MEDIA_FILES();
    for (const char *name : {"clip.mp4", "tone.wav"}) {
        SCOPED_TRACE(name);
        // The pairs left by the clip would otherwise end the wait for the tone at once, since they
        // already finish with (1, 1).
        states.clear();
        const bool video = QByteArray(name).endsWith(".mp4");
        auto w = open(media(name), video, !video);
        w->show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !states.empty() && states.back() == std::pair(1, 1); }, 20000))
            << w->Message().toStdString();
        // Started by the file being assigned, ran, came to rest once.
        EXPECT_EQ(states.front().second, 3);
        // Guards the index below: with fewer than two entries, size() - 2 would wrap round to a
        // huge unsigned number.
        ASSERT_GE(states.size(), 3u);
        EXPECT_EQ(states[states.size() - 2], std::pair(3, 1));
        // The bar runs to 10000 for the two-second clip and for the one-second tone alike, so it
        // counts parts of the duration, not milliseconds.
        EXPECT_EQ(w->TrackBar2->value(), 10000);
        EXPECT_TRUE(w->Message().isEmpty());
        // Music shows the panel, video the play control.
        EXPECT_EQ(w->Frame1->isVisible(), !video);
        EXPECT_EQ(w->MediaPlayer1->isVisible(), video);
    }
}

// Three copies of one tone under different names keep the run short, while title and source file
// still tell which entry is playing.
TEST_F(PlayerWindow, PlayListWalksThreeFilesAndStopsAfterTheLast)
{
    REQUIRE_MEDIA_FILES();
    QStringList queue;
    for (const char *name : {"one.wav", "two.wav", "three.wav"}) {
        queue << path(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(media("tone.wav"), queue.back()));
    }
    // Set before the window opens. The window clears it after the last file, and that is what the
    // test waits for below.
    Globals().PlayListRunning = true;
    auto w = open(queue.front(), false, true);
    w->setPlayList(queue);
    QSignalSpy titles(w.get(), &QWidget::windowTitleChanged);
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Globals().PlayListRunning; }, 30000));
    // The spy starts once the first file's title is in place, so three files give two changes: one
    // to two, and two to three.
    EXPECT_EQ(titles.size(), 2);
    EXPECT_EQ(w->windowTitle(), queue.back());
    EXPECT_EQ(w->MediaPlayer1->sourcefile(), queue.back());
    EXPECT_EQ(std::count(states.begin(), states.end(), std::pair(1, 1)), 3);
    // Nothing more starts once the list is done.
    QTest::qWait(300);
    EXPECT_EQ(w->MediaPlayer1->PlayState(), 1);
}

TEST_F(PlayerWindow, RateWaitsForTheRunAndTheBarSeeksOnlyWhenNotRunning)
{
    REQUIRE_MEDIA_FILES();
    auto w = open(media("clip.mp4"));
    // The argument is an index into the rate choices, not a rate: 0 selects a quarter speed. It
    // must be kept until playback starts.
    w->SetRate(0); // "1/4 Rate", before anything runs
    w->show();
    ASSERT_TRUE(waitRunning(*w));
    EXPECT_DOUBLE_EQ(w->MediaPlayer1->Rate(), 0.25);
    // The chosen rate is checked at once above, but the rate in effect is polled, as it may follow
    // a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->MediaPlayer1->playbackRate() == 0.25; }, 5000));
    w->findChild<QAction *>(QStringLiteral("Rate2x1"))->trigger();
    EXPECT_DOUBLE_EQ(w->MediaPlayer1->playbackRate(), 2.0);
    // The rates exclude one another, so picking a new one must also clear the mark on the quarter
    // rate set earlier.
    int checked = 0;
    for (QAction *a : w->PopupMenu1->actions())
        checked += a->isChecked();
    EXPECT_EQ(checked, 1);

    // Running: the bar is the playback's, a drag does not seek.
    const qint64 before = w->MediaPlayer1->position();
    // 9000 of 10000 in a two-second clip is 1800 ms. Playback at double speed gains roughly 200 ms
    // during the short wait, so a position below 1800 shows that the drag was ignored.
    w->TrackBar2->setValue(9000);
    QTest::qWait(100);
    EXPECT_LT(w->MediaPlayer1->position(), 1800);
    EXPECT_GE(w->MediaPlayer1->position(), before);

    QTest::mouseClick(button(w.get(), "PauseBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->MediaPlayer1->PlayState() == 2; }, 5000));
    // Paused, the same bar does seek: 5000 of 10000 is the middle of the clip, 1000 ms.
    w->TrackBar2->setValue(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(w->MediaPlayer1->position() - 1000) < 60; }, 5000))
        << w->MediaPlayer1->position();
}

TEST_F(PlayerWindow, TogglesSetTheirCaptionsPicturesAndProperties)
{
    // This file is never created. The toggles do not depend on playable media, so the test also
    // runs without ffmpeg.
    auto w = open(path("none.mp4"));
    QAction *continuous = action(w.get(), "ContinousPlay1");
    QToolButton *repeat = button(w.get(), "ReptBtn");
    // The button and the menu actions share one setting. The button turns repeating on here and a
    // menu action turns it off below; caption, check mark and picture must follow both ways. The
    // caption names what the next press will do.
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_EQ(w->MediaPlayer1->PlayCount(), 0);
    EXPECT_EQ(continuous->text(), QStringLiteral("Do Not Play Continously"));
    EXPECT_TRUE(continuous->isChecked());
    EXPECT_EQ(repeat->property("picture").toString(), QStringLiteral("Undo.Bmp"));
    action(w.get(), "ContinousPlay2")->trigger();
    EXPECT_EQ(w->MediaPlayer1->PlayCount(), 1);
    EXPECT_EQ(continuous->text(), QStringLiteral("Continous Play"));
    EXPECT_FALSE(continuous->isChecked());
    EXPECT_EQ(repeat->property("picture").toString(), QStringLiteral("Undo3.Bmp"));

    QTest::mouseClick(button(w.get(), "MuteBtn"), Qt::LeftButton);
    EXPECT_TRUE(w->MediaPlayer1->Mute());
    QTest::mouseClick(button(w.get(), "MuteBtn"), Qt::LeftButton);
    EXPECT_FALSE(w->MediaPlayer1->Mute());

    // The reduced player (the default) maximises on the first press.
    w->show();
    EXPECT_EQ(w->MediaPlayer1->VideoWindowSizeMode(), 0);
    QTest::mouseClick(button(w.get(), "MedMaxBtn"), Qt::LeftButton);
    EXPECT_EQ(w->MediaPlayer1->VideoWindowSizeMode(), 2);
    action(w.get(), "ReducePlayerSize2")->trigger();
    EXPECT_EQ(w->MediaPlayer1->VideoWindowSizeMode(), 0);

    // The slider's value reaches the shared setting and the player unchanged, with no scaling
    // between them.
    w->TrackBar1->setValue(-2500);
    EXPECT_EQ(Globals().PlayerVolume, -2500);
    EXPECT_EQ(w->MediaPlayer1->Volume(), -2500);
}

TEST_F(PlayerWindow, StepsOneFrameAndCapturesItAsAPicture)
{
    REQUIRE_MEDIA_FILES();
    auto w = open(media("clip.mp4"));
    w->show();
    ASSERT_TRUE(waitRunning(*w));
    QTest::mouseClick(button(w.get(), "PauseBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->MediaPlayer1->PlayState() == 2; }, 5000));
    QTest::qWait(settleMs);
    w->TrackBar2->setValue(2500); // 0.5 s: within frame 12, shown from 0.48 s
    ASSERT_TRUE(waitPaused(*w, 500)) << w->MediaPlayer1->position() << " state "
                                     << w->MediaPlayer1->PlayState();
    // Steps land on frame starts, not 40 ms further on. From 500 ms, inside frame 12, the next
    // start is 13 x 40 = 520, then 14 x 40 = 560, and one step back gives 520 again.
    QTest::mouseClick(button(w.get(), "NextFrameBtn"), Qt::LeftButton);
    EXPECT_TRUE(waitPaused(*w, 520)) << w->MediaPlayer1->position();
    QTest::mouseClick(button(w.get(), "NextFrameBtn"), Qt::LeftButton);
    EXPECT_TRUE(waitPaused(*w, 560)) << w->MediaPlayer1->position();
    QTest::mouseClick(button(w.get(), "PrevFrameBtn"), Qt::LeftButton);
    EXPECT_TRUE(waitPaused(*w, 520)) << w->MediaPlayer1->position();

    QSignalSpy captured(w.get(), &TMDIChild3::frameCaptured);
    QTest::mouseClick(button(w.get(), "CaptureBtn"), Qt::LeftButton);
    // Checked without waiting, so the capture must be finished and announced before the click
    // returns.
    ASSERT_EQ(captured.size(), 1);
    const QString file = captured.at(0).at(0).toString();
    EXPECT_EQ(file, home() + QStringLiteral("/Pictures/a.Bmp"));
    const auto picture = lumora::codecs::decodeFile(file);
    ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString();
    // The picture has the clip's own size, whatever size the window shows it at.
    EXPECT_EQ(picture.image.size(), QSize(160, 120));
}

TEST_F(PlayerWindow, AFileThatCannotPlayIsNamedWithTheReasonAndTheWindowStaysUsable)
{
    REQUIRE_MEDIA_FILES();
    // Two ways to fail: a file that exists but holds no usable video, and a path where nothing was
    // created.
    for (const QString &file : {media("damaged.mp4"), path("missing.avi")}) {
        SCOPED_TRACE(file.toStdString());
        auto w = open(file);
        w->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Message().isEmpty(); }, 15000));
        EXPECT_TRUE(w->Message().contains(file));
        EXPECT_TRUE(w->Message().contains(QStringLiteral("cannot be played: ")));
        // After a failure the buttons stay clickable. Pressing them must not start playback or
        // keep the window from closing.
        QTest::mouseClick(button(w.get(), "PlayBtn"), Qt::LeftButton);
        QTest::mouseClick(button(w.get(), "NextFrameBtn"), Qt::LeftButton);
        QTest::mouseClick(button(w.get(), "CaptureBtn"), Qt::LeftButton);
        EXPECT_NE(w->MediaPlayer1->PlayState(), 3);
        EXPECT_TRUE(w->close());
    }
}

TEST_F(PlayerWindow, MusicPanelCyclesColoursAndTheQuickShowWalksTheAlbum)
{
    auto w = open(path("song.mp3"), false, true);
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("a.png")));
    ASSERT_TRUE(red.scaled(4, 4).save(path("b.png")));
    w->setQuickShowPictures({path("a.png"), path("gone.png"), path("b.png")});
    Globals().QuickShowInterval = 1000;
    w->show();
    // The quick show is not switched on until further down, so its 1000 ms interval must not
    // replace the colour timer's 1500 ms.
    EXPECT_EQ(w->Timer1->interval(), 1500);
    EXPECT_EQ(button(w.get(), "AddMedBtn")->property("picture").toString(), QStringLiteral("AddMusic.Bmp"));

    for (int step = 0; step < 10; ++step) {
        // Ticks are made by hand to avoid waiting for the timer. The cycle has nine steps: ticks
        // one to nine show 0 to 8, the tenth shows 0 again, and the step then stands at 1.
        w->TimerTick();
        EXPECT_EQ(w->Frame1->colors().from, colorCycleStep(step % 9).from);
    }
    EXPECT_EQ(w->ColorStep(), 1);
    w->close();

    // Both switches are set before the window is opened, and the first picture must be there on
    // show(), before any tick.
    Globals().QuickShowOn = true;
    Globals().PlayListRunning = true;
    auto show = open(path("song.mp3"), false, true);
    show->setQuickShowPictures({path("a.png"), path("gone.png"), path("b.png")});
    show->show();
    EXPECT_TRUE(show->Image1->isVisible());
    EXPECT_EQ(show->Image1->file(), path("a.png"));
    show->TimerTick(); // the missing one: passed over, the last stays
    EXPECT_EQ(show->Image1->file(), path("a.png"));
    show->TimerTick();
    EXPECT_EQ(show->Image1->file(), path("b.png"));
    show->TimerTick(); // end of the album: back to the start next time
    show->TimerTick();
    EXPECT_EQ(show->Image1->file(), path("a.png"));
    show->close();
    // Closing the window ends the quick show and the play list, though neither had run to its end.
    EXPECT_FALSE(Globals().QuickShowOn);
    EXPECT_FALSE(Globals().PlayListRunning);
}

// A disc drive that writes down what it is asked.
class FakeDisc : public CdAudio
{
public:
    // The log belongs to the test and must outlive the window that owns this disc, because closing
    // writes to it. A problem text makes open() fail; an empty one lets it succeed.
    explicit FakeDisc(QStringList *log, QString problem = {}) : m_log(log), m_problem(std::move(problem)) {}
    QString open() override { return note("open"), m_problem; }
    void play() override { note("play"); }
    void pause() override { note("pause"); }
    void stop() override { note("stop"); }
    // The call is noted before the track moves, so "next1" means leaving track 1. Going back stops
    // at track 1; going forward has no limit here.
    void next() override { note("next"), ++m_track; }
    void previous() override { note("previous"), m_track = std::max(1, m_track - 1); }
    void close() override { note("close"); }
    int currentTrack() const override { return m_track; }

private:
    void note(const char *what) { *m_log << QString::fromLatin1(what) + QString::number(m_track); }
    QStringList *m_log;
    QString m_problem;
    int m_track = 1;
};

TEST_F(PlayerWindow, TheThirdTrackFileOfADiscPlaysTrackThree)
{
    MediaSource source;
    source.path = QStringLiteral("/media/cdrom/Track03.cda");
    source.cdAudio = true;
    // The index counts from zero while the disc starts at track 1, so index 2 takes two next()
    // calls before play, giving "play3".
    source.cdTrackIndex = 2;
    QStringList log;
    TMDIChild3 w(source);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // The fake must be in place before show(), since the whole start sequence is expected in the
    // log right after it.
    w.setCdAudio(std::make_unique<FakeDisc>(&log));
    w.show();
    EXPECT_EQ(log, QStringList({"open1", "next1", "next2", "play3"}));
    for (const char *name :
         {"PrevBtn", "NextBtn", "CaptureBtn", "MedMaxBtn", "MedBtnSave", "ReptBtn", "MuteBtn"})
        EXPECT_FALSE(button(&w, name)->isEnabled()) << name;
    EXPECT_FALSE(w.TrackBar1->isEnabled());
    EXPECT_FALSE(w.TrackBar2->isEnabled());
    QTest::mouseClick(button(&w, "PauseBtn"), Qt::LeftButton);
    QTest::mouseClick(button(&w, "MedLastBtn"), Qt::LeftButton);
    QTest::mouseClick(button(&w, "PlayBtn"), Qt::LeftButton);
    w.close();
    // mid(4) skips the four start entries. Moving on while paused changes the track without
    // playing it; play4 comes from the play button.
    EXPECT_EQ(log.mid(4), QStringList({"pause3", "next3", "play4", "close4"}));

    QStringList none;
    TMDIChild3 noDrive(source);
    noDrive.setAttribute(Qt::WA_DeleteOnClose, false);
    noDrive.setCdAudio(std::make_unique<FakeDisc>(&none, QStringLiteral("No CD drive was found.")));
    noDrive.show();
    EXPECT_TRUE(noDrive.Message().endsWith(QStringLiteral("No CD drive was found.")));
    // When opening fails, the reason goes into the message and the drive is asked for nothing
    // more, neither a track change nor play.
    EXPECT_EQ(none, QStringList({"open1"}));
}

} // namespace
