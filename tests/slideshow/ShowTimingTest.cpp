// The player's arithmetic and its course through a show on a clock the
// test moves: the screen share, the pace of pictures, effects by the clock,
// audio one file after another, pausing, stopping and missing pictures.
#include "slideshow/ShowTiming.h"
#include "ScratchHome.h"
#include "slideshow/ShowRunner.h"

#include <QFile>

using namespace lumora::slideshow;

namespace {

TEST(ScreenShare, SizeAndPlaceFollowTheShareAndCentring)
{
    struct Case
    {
        QSize screen;
        int percent;
        bool center;
        QRect expected;
    };
    // Share 2 is half the screen: 960 by 540, centred at (1920 - 960) / 2 = 480 and (1080 - 540) /
    // 2 = 270. Share 1 is three quarters and share 3 one quarter. The place is worked out from the
    // rounded size: (1366 - 342) / 2 = 512.
    const Case cases[] = {
        {{1920, 1080}, 2, true, {480, 270, 960, 540}},  {{1920, 1080}, 2, false, {0, 0, 960, 540}},
        {{1920, 1080}, 1, true, {240, 135, 1440, 810}}, {{1920, 1080}, 0, true, {0, 0, 1920, 1080}},
        {{1366, 768}, 3, true, {512, 288, 342, 192}}, // 341.5 rounds up
        {{1920, 1080}, 7, true, {0, 0, 1920, 1080}},  // an unknown share is the whole screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(playerGeometry(c.screen, c.percent, c.center), c.expected)
            << c.percent << " " << c.screen.width();
}

TEST(ShowPace, TransitionTimeCountsOnlyWhereATransitionRuns)
{
    ShowSettings s;
    s.PictureSecs = 3;
    s.TransitionSecs = 4;
    // Modes 1 and 3 run a transition, so its 4 seconds are added to the picture's 3; modes 0 and 2
    // wait for the picture time alone.
    const int expected[] = {3000, 7000, 3000, 7000};
    for (int mode = 0; mode < 4; ++mode) {
        s.EffectMode = mode;
        EXPECT_EQ(tickIntervalMs(s), expected[mode]) << mode;
    }
    // Types are numbered from 1 and the chosen numbers from 0, so 211 becomes 212.
    EXPECT_EQ(transitionType(0), 1);
    EXPECT_EQ(transitionType(211), 212);
    EXPECT_EQ(transitionType(1000), 233); // none chosen: the table's fallback
}

TEST(ShowPace, EffectsFollowTheClock)
{
    ShowSettings s;
    s.PictureSecs = 2;
    s.TransitionSecs = 4;
    s.EffectMode = 1;
    EXPECT_EQ(effectAt(s, 0).kind, EffectFrame::Transition);
    // One second into a transition of four.
    EXPECT_DOUBLE_EQ(effectAt(s, 1000).t, 0.25);
    // The end belongs to the still picture: at exactly 4000 ms the transition is over.
    EXPECT_EQ(effectAt(s, 4000).kind, EffectFrame::Still);
    s.EffectMode = 3; // the turn (2 s here) and then the transition
    EXPECT_EQ(effectAt(s, 1000).kind, EffectFrame::Rotation);
    // Halfway through the two-second turn.
    EXPECT_EQ(effectAt(s, 1000).rotationFrame, 36);
    EXPECT_EQ(effectAt(s, 2000).kind, EffectFrame::Transition);
    // The transition starts when the turn ends at 2000 ms, so 4000 ms is two of its four seconds
    // in, and it is over at 6000 ms.
    EXPECT_DOUBLE_EQ(effectAt(s, 4000).t, 0.5);
    EXPECT_EQ(effectAt(s, 6000).kind, EffectFrame::Still);
    s.EffectMode = 0;
    EXPECT_EQ(effectAt(s, 0).kind, EffectFrame::Still);
}

// What the runner asked of the window, in order.
class RecordingStage : public ShowStage
{
public:
    QStringList log;
    // What audioState() reports. playAudio() sets it to 3 and no other method changes it, so a
    // file goes on playing until the test itself sets another value.
    int state = 0;
    bool finished = false;
    void showPicture(int number, const QString &path) override
    {
        log << QStringLiteral("show %1 %2").arg(number).arg(name(path));
    }
    void missingPicture(const QString &path) override { log << "missing " + name(path); }
    int audioState() const override { return state; }
    void playAudio(const QString &path) override
    {
        log << "play " + name(path);
        state = 3;
    }
    void pauseAudio() override { log << "pause audio"; }
    void resumeAudio() override { log << "resume audio"; }
    void stopAudio() override { log << "stop audio"; }
    void finish() override { finished = true; }
    // Drops the folder, which would otherwise put the scratch path into every expected log line.
    static QString name(const QString &path) { return path.section('/', -1); }
};

class ShowCourse : public ScratchHome
{
protected:
    qint64 clock = 0;
    RecordingStage stage;
    // Declared last and so destroyed first, before the clock its callback reads and the stage it
    // was given.
    std::unique_ptr<ShowRunner> runner;

    // An empty file is enough, for audio as well, because the recording stage logs names and
    // decodes nothing.
    QString picture(const char *name)
    {
        QFile f(path(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }
    // Starts the show at whatever the clock says now; a runner from an earlier round is replaced.
    void start(ShowSettings s, const QStringList &pictures, const QStringList &audio = {})
    {
        runner = std::make_unique<ShowRunner>(
            s, pictures, audio, [this] { return clock; }, stage);
        runner->start();
    }
    // Moves the clock on, polling as a timer would.
    void runTo(qint64 ms)
    {
        while (clock < ms) {
            // Steps of 10 ms, the last one cut short to land on the target: runTo(999) polls at
            // 990 and then at 999, never beyond. If the clock is already at the target, nothing is
            // polled.
            clock = std::min(ms, clock + 10);
            runner->poll();
        }
    }
    static ShowSettings paced(int mode, int pictureSecs = 2, int transitionSecs = 5)
    {
        ShowSettings s;
        s.EffectMode = mode;
        s.PictureSecs = pictureSecs;
        s.TransitionSecs = transitionSecs;
        return s;
    }
};

TEST_F(ShowCourse, FirstPictureAfterOneSecondThenAtTheShowsPace)
{
    for (int mode : {0, 1}) {
        // Clock and log are cleared before the second mode starts, or its times and entries would
        // follow on from the first round.
        clock = 0;
        stage = {};
        start(paced(mode), {picture("a.jpg"), picture("b.jpg"), picture("c.jpg")});
        // With the defaults of paced(), mode 1 takes 2 + 5 seconds a picture and mode 0 takes 2.
        const qint64 pace = mode == 1 ? 7000 : 2000;
        runTo(999);
        EXPECT_TRUE(stage.log.isEmpty());
        runTo(1000);
        EXPECT_EQ(stage.log, QStringList{"show 1 a.jpg"});
        runTo(1000 + pace - 1);
        EXPECT_EQ(stage.log.size(), 1);
        runTo(1000 + pace);
        runTo(1000 + 2 * pace);
        EXPECT_EQ(stage.log, QStringList({"show 1 a.jpg", "show 2 b.jpg", "show 3 c.jpg"})) << mode;
        EXPECT_FALSE(stage.finished);
        // The last picture keeps its full time; the show ends at the tick that would have brought
        // a fourth.
        runTo(1000 + 3 * pace);
        EXPECT_TRUE(stage.finished);
    }
}

TEST_F(ShowCourse, ALateTickDoesNotShiftThePace)
{
    start(paced(0), {picture("a.jpg"), picture("b.jpg")});
    // The first picture was due at 1000 and comes at 1700. The second stays due at 1000 + 2000 =
    // 3000, not at 3700, so one millisecond earlier there must still be a single entry.
    clock = 1700; // the timer came late
    runner->poll();
    clock = 2999;
    runner->poll();
    EXPECT_EQ(stage.log.size(), 1);
    clock = 3000;
    runner->poll();
    EXPECT_EQ(stage.log.size(), 2);
}

TEST_F(ShowCourse, PauseHoldsPicturesAndAudioUntilResumed)
{
    start(paced(0), {picture("a.jpg"), picture("b.jpg")}, {picture("song.mp3")});
    runTo(1500);
    runner->pause();
    runTo(20000);
    // The audio starts ahead of the first picture, and 18.5 seconds of polling while paused add
    // nothing.
    EXPECT_EQ(stage.log, QStringList({"play song.mp3", "show 1 a.jpg", "pause audio"}));
    const qint64 shownTime = runner->now();
    runner->resume();
    EXPECT_EQ(runner->now(), shownTime); // the show's time stood still
    // The pause came at 1500 and the second picture is due at show time 3000, so it needs another
    // 1500 ms after the resume at 20000. The fourth entry, one millisecond before that, is the
    // audio's resume.
    runTo(20000 + 1499);
    EXPECT_EQ(stage.log.size(), 4);
    runTo(20000 + 1500);
    EXPECT_EQ(stage.log.last(), "show 2 b.jpg");
}

TEST_F(ShowCourse, EscEndsTheShowAtTheNextTickAndStopsTheAudio)
{
    start(paced(1), {picture("a.jpg"), picture("b.jpg")}, {picture("song.mp3")});
    runTo(1000);
    runner->stop();
    // stop() does not finish the show by itself; the next poll does.
    EXPECT_FALSE(stage.finished);
    runTo(1010);
    EXPECT_TRUE(stage.finished);
    // The stage's state stays at 3 after stopAudio(), and two stop calls are expected by the time
    // the show has finished.
    EXPECT_EQ(stage.log, QStringList({"play song.mp3", "show 1 a.jpg", "stop audio", "stop audio"}));
}

TEST_F(ShowCourse, AudioFilesPlayOneAfterAnotherAndEndWithTheShow)
{
    // In mode 0 with one second a picture, the pictures come at 1000, 2000 and 3000 and the show
    // ends at 4000.
    start(paced(0, 1), {picture("a.jpg"), picture("b.jpg"), picture("c.jpg")},
          {picture("one.mp3"), picture("two.mp3"), picture("three.mp3")});
    runTo(2000); // one is still playing at the second picture
    EXPECT_EQ(stage.log, QStringList({"play one.mp3", "show 1 a.jpg", "show 2 b.jpg"}));
    // Playing "two" puts the state back to 3, so the third file is not started before the pictures
    // run out.
    stage.state = 1; // one came to its end
    runTo(3000);
    EXPECT_EQ(stage.log.mid(3), QStringList({"play two.mp3", "show 3 c.jpg"}));
    runTo(4000); // out of pictures: two stops, three never starts
    EXPECT_TRUE(stage.finished);
    EXPECT_EQ(stage.log.mid(5), QStringList({"stop audio"}));
}

TEST_F(ShowCourse, AShowWithoutPicturesEndsAtItsFirstTickEvenWithAudio)
{
    // The end comes at the one-second start tick, without waiting out the seven seconds of a
    // picture in mode 1.
    start(paced(1), {}, {picture("song.mp3")});
    runTo(999);
    EXPECT_FALSE(stage.finished);
    runTo(1000);
    EXPECT_TRUE(stage.finished);
}

TEST_F(ShowCourse, AMissingPictureIsReportedAndSkipped)
{
    // path() gives a name without making the file, unlike picture().
    start(paced(0), {picture("a.jpg"), path("gone.jpg"), picture("c.jpg")});
    runTo(1000 + 2 * 2000);
    // The missing file keeps its number, so the picture after it is shown as 3, not 2.
    EXPECT_EQ(stage.log, QStringList({"show 1 a.jpg", "missing gone.jpg", "show 3 c.jpg"}));
}

} // namespace
