#pragma once
// The play control of the player window: one file played through Qt
// Multimedia, its pictures drawn by a VideoView, with the properties and
// commands the window works with (names as the window's code uses them).
//
// Play states: 0 nothing loaded, 1 at rest (stopped, or at the end), 2
// paused, 3 running. When a file plays to its end without repeating, the
// control goes from 3 to 1 and then reports (1, 1) once: "came to rest",
// which is what moves a play list on; a stop command never does.
//
// A machine without a sound device plays video silently: no audio output is
// made at all there, so the media backend has nothing to complain about.
#include <QImage>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class VideoView;

class MediaControl : public QWidget
{
    Q_OBJECT
public:
    explicit MediaControl(QWidget *parent = nullptr);
    ~MediaControl() override;

    // Assigning a file starts playing it.
    QString sourcefile() const { return m_source; }
    void setSourcefile(const QString &path);

    // Hundredths of a decibel, -10000 (silent) to -1 (full).
    int Volume() const { return m_volume; }
    void setVolume(int hundredthsOfDb);
    bool Mute() const { return m_mute; }
    void setMute(bool on);
    // 0.25 to 4; takes effect once the file runs (before that it is kept).
    double Rate() const { return m_rate; }
    void setRate(double rate);
    // 1: play once; 0: play without end.
    int PlayCount() const { return m_playCount; }
    void setPlayCount(int count) { m_playCount = count; }
    // Where playback is, 0 to 10000 of the file's length.
    int CurrentTrackingPosition() const;
    void setCurrentTrackingPosition(int position);
    // The marked selection, in seconds.
    double SelectionStart() const { return m_selectionStart; }
    double SelectionEnd() const { return m_selectionEnd; }
    // 0: the video at its own size; 2: fitted to the control.
    int VideoWindowSizeMode() const;
    void setVideoWindowSizeMode(int mode);
    int PlayState() const { return m_state; }
    // The rate the backend plays at now (Rate once the file runs).
    double playbackRate() const;

    // Milliseconds.
    qint64 position() const;
    qint64 duration() const;
    bool hasVideo() const;
    QSize videoSize() const;
    // The last error as a sentence, empty while all is well.
    QString errorText() const { return m_error; }

    void Run();
    void Pause();
    void Stop();
    void SeekToStart();
    void SeekToEnd();
    // One picture on or back, from the stream's own frame rate; the file is
    // paused first.
    void NextFrame();
    void PreviousFrame();
    void MarkSelectionStart();
    void MarkSelectionEnd();
    // The picture shown now, written as a BMP; false when there is none.
    bool SaveStillPicture(const QString &path) const;
    QImage currentFrame() const;

    QSize sizeHint() const override;

signals:
    void stateChanged(int lastState, int state);
    void trackingPositionChanged(int position);
    // The file cannot be played; the text names the reason.
    void errorOccurred(const QString &message);
    void videoSizeKnown(const QSize &size);

private:
    void setState(int state);
    void onMediaStatus();
    void onPlaybackState();
    void onFrame(const QVideoFrame &frame);
    void step(qint64 target);
    void stepFrames(int count);
    void seek(qint64 ms);
    // Milliseconds from one frame to the next; 0 when the stream does not say.
    double frameLength() const;
    void fail(const QString &reason);

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    VideoView *m_view = nullptr;
    QString m_source;
    QString m_error;
    int m_volume = -600;
    bool m_mute = false;
    double m_rate = 1.0;
    int m_playCount = 1;
    int m_state = 0;
    double m_selectionStart = 0;
    double m_selectionEnd = 0;
    // The last frame's length in microseconds as it came (-1 unknown).
    qint64 m_frameLength = -1;
    QSize m_videoSize;
    bool m_ending = false;
};
