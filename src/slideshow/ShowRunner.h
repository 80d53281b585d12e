#pragma once
// The player's course through a show, without a window: which picture
// comes when, the audio files one after another, pausing and stopping.
// Time is read from a clock it is handed (milliseconds, any origin), so a
// test can run a show in an instant; the window hands it the real one.
//
// The show's time stands still while paused: every deadline and the
// progress of the effect on screen are measured on that time.

#include "SlideShowFile.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lumora::slideshow {

// What the runner asks of the player window.
class ShowStage
{
public:
    virtual ~ShowStage() = default;
    // Shows picture `number` (from 1) with the show's effect, starting now.
    virtual void showPicture(int number, const QString &path) = 0;
    // The picture's file is missing; it is skipped.
    virtual void missingPicture(const QString &path) = 0;
    // The play control: 0 and 1 idle, 2 paused, 3 running.
    virtual int audioState() const = 0;
    virtual void playAudio(const QString &path) = 0;
    virtual void pauseAudio() = 0;
    virtual void resumeAudio() = 0;
    virtual void stopAudio() = 0;
    // The show is over: close the window.
    virtual void finish() = 0;
};

class ShowRunner
{
public:
    using Clock = std::function<qint64()>;
    ShowRunner(ShowSettings settings, QStringList pictures, QStringList audio, Clock clock, ShowStage &stage);

    // The window is on screen: the first picture is due a second later.
    void start();
    // Runs the tick when it is due; the window calls this from its timer.
    void poll();
    // Milliseconds until the next tick is due (0: now).
    qint64 msUntilDue() const;
    // The show's time: the clock less the time spent paused.
    qint64 now() const;

    // Esc: ends the show at the next tick.
    void stop();
    // P: pictures and audio hold until resume().
    void pause();
    void resume();

    bool paused() const { return m_paused; }
    bool stopRequested() const { return m_stop; }
    bool finished() const { return m_finished; }
    const ShowSettings &settings() const { return m_settings; }
    int currentPicture() const { return m_picture; }
    int currentAudio() const { return m_audio; }

private:
    void tick();
    void end();

    ShowSettings m_settings;
    QStringList m_pictures;
    QStringList m_audioFiles;
    Clock m_clock;
    ShowStage &m_stage;
    int m_picture = 1;
    int m_audio = 1;
    bool m_shown = false;
    bool m_paused = false;
    bool m_stop = false;
    bool m_finished = false;
    bool m_inTick = false;
    qint64 m_due = 0;
    qint64 m_pausedAt = 0;
    qint64 m_pausedTotal = 0;
};

} // namespace lumora::slideshow
