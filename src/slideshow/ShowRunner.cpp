/*
 * Drives a show from a timer: the window calls start() once, then poll(), which runs tick() when
 * the show's time reaches m_due. A tick starts the next audio file if the play control is idle,
 * moves the schedule on and hands one picture to the stage. stop() freezes the show's time, and
 * the next poll() ends the show.
 */
#include "ShowRunner.h"

#include "ShowTiming.h"

#include <QFileInfo>
#include <algorithm>

namespace lumora::slideshow {

ShowRunner::ShowRunner(ShowSettings settings, QStringList pictures, QStringList audio, Clock clock,
                       ShowStage &stage)
    : m_settings(std::move(settings)), m_pictures(std::move(pictures)), m_audioFiles(std::move(audio)),
      m_clock(std::move(clock)), m_stage(stage)
{
}

qint64 ShowRunner::now() const
{
    const qint64 raw = m_clock();
    // Paused at 5000 and resumed at 8000, the paused total becomes 3000, so the time reads 5000
    // before and after.
    return (m_paused ? m_pausedAt : raw) - m_pausedTotal;
}

void ShowRunner::start()
{
    m_due = now() + FirstTickMs;
    m_shown = true;
}

qint64 ShowRunner::msUntilDue() const
{
    return std::max<qint64>(0, m_due - now());
}

void ShowRunner::poll()
{
    // A message shown inside a tick lets the timer call again: one tick at a time.
    if (!m_shown || m_finished || m_inTick)
        return;
    if (m_stop) {
        end();
        return;
    }
    if (m_paused || now() < m_due)
        return;
    m_inTick = true;
    tick();
    m_inTick = false;
}

void ShowRunner::tick()
{
    if (m_audio <= m_audioFiles.size() && !m_audioFiles.isEmpty()) {
        const int state = m_stage.audioState();
        if (state == 0 || state == 1) {
            m_stage.playAudio(m_audioFiles[m_audio - 1]);
            ++m_audio;
        }
    }
    // A blank entry ends the show just as running out of pictures does; the size test comes first
    // to guard the index.
    if (m_picture > m_pictures.size() || m_pictures[m_picture - 1].trimmed().isEmpty()) {
        end();
        return;
    }
    const QString path = m_pictures[m_picture - 1];
    ++m_picture;
    // The pace is kept by the schedule, not by when the tick ran; a tick held
    // up longer than a whole interval (a message on screen) starts it afresh.
    const qint64 interval = tickIntervalMs(m_settings);
    // With an interval of 5000 and 1000 due, a tick at 1030 sets 6000, not 6030.
    m_due += interval;
    if (m_due <= now())
        m_due = now() + interval;
    if (!QFileInfo::exists(path)) {
        m_stage.missingPicture(path);
        return;
    }
    m_stage.showPicture(m_picture - 1, path);
}

void ShowRunner::stop()
{
    // When already paused, the earlier m_pausedAt stays, or the frozen time would jump forward.
    if (!m_paused)
        m_pausedAt = m_clock();
    m_paused = true;
    m_stop = true;
    const int state = m_stage.audioState();
    if (state == 3 || state == 0)
        m_stage.stopAudio();
}

void ShowRunner::pause()
{
    if (m_paused)
        return;
    m_pausedAt = m_clock();
    m_paused = true;
    m_stage.pauseAudio();
}

void ShowRunner::resume()
{
    if (!m_paused || m_stop)
        return;
    m_pausedTotal += m_clock() - m_pausedAt;
    m_paused = false;
    m_stage.resumeAudio();
}

void ShowRunner::end()
{
    if (m_finished)
        return;
    // The flags are set first, so a poll() made from inside the stage calls below does nothing.
    m_finished = true;
    m_stop = true;
    m_stage.stopAudio();
    m_stage.finish();
}

} // namespace lumora::slideshow
