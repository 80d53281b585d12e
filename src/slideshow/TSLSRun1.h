#pragma once
// The show player: a borderless window over its share of the screen in
// which the pictures of a show follow one another, each with the show's
// effect and frame, while its audio files play one after another. Esc ends
// the show, P pauses it. The course of the show is the ShowRunner's; this
// window draws the frames and plays the audio.
//
// Effects are timed by the clock: each frame shows where the effect should
// be now, so frames are dropped under load and the pace never slows. The
// next slide is decoded ahead on a worker (SlideLoader).

#include "ShowRunner.h"
#include "SlideLoader.h"

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

class MediaControl;
class QTimer;
class SlideCanvas;

// How the player was started, and what it shows.
struct PlayerStart
{
    enum Kind
    {
        AskForFile, // the main window's "Run Slide Show"
        FromEditor, // the editor's Run: showFile, or ask when blank
        OnFolder    // the pictures and audio files of the main window's folder
    };
    Kind kind = AskForFile;
    QString showFile;
    QStringList pictures;
    QStringList audio;
};

class TSLSRun1 : public QDialog, private lumora::slideshow::ShowStage
{
    Q_OBJECT
public:
    explicit TSLSRun1(QWidget *parent = nullptr);
    ~TSLSRun1() override;

    // Runs a show to its end, modally. False when there was nothing to run
    // (a show file that could not be read).
    bool runShow(const PlayerStart &start);

    // Tests run the show on a clock of their own, and a screen of a given size.
    void setClock(lumora::slideshow::ShowRunner::Clock clock) { m_clock = std::move(clock); }
    void setScreenSize(const QSize &size) { m_screenSize = size; }

    // Controls.
    SlideCanvas *Image1 = nullptr;
    MediaControl *MediaPlayer1 = nullptr; // made for shows with audio only
    QTimer *Timer1 = nullptr;

    // The show now running (null between shows).
    const lumora::slideshow::ShowRunner *runner() const { return m_runner.get(); }
    // The paths shown so far in this run, for the record.
    QStringList shownPictures() const { return m_shown; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // ShowStage
    void showPicture(int number, const QString &path) override;
    void missingPicture(const QString &path) override;
    int audioState() const override;
    void playAudio(const QString &path) override;
    void pauseAudio() override;
    void resumeAudio() override;
    void stopAudio() override;
    void finish() override;

    void Timer1Timer();
    void drawFrame();
    void prefetchNext();

    lumora::slideshow::ShowRunner::Clock m_clock;
    QElapsedTimer m_elapsed;
    QSize m_screenSize;
    std::unique_ptr<lumora::slideshow::ShowRunner> m_runner;
    std::unique_ptr<lumora::slideshow::SlideLoader> m_loader;
    QStringList m_pictures;
    QStringList m_shown;
    QTimer *m_frameTimer = nullptr;
    QImage m_from;                 // the screen when the effect began
    lumora::slideshow::Slide m_to; // the slide coming in
    qint64 m_effectStart = 0;
    bool m_pauseAsked = false;
};
