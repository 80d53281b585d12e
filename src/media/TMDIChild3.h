#pragma once
// The multimedia player window: one video, music or sound file, or an audio
// CD track. Three views, one visible: the play control (video, and any file
// no other view is chosen for), the gradient panel (music and sound, with
// its colour cycle) and the picture view (album pictures shown under
// music). It also walks a play list, one file after the other, saves a
// marked part of a video to a new file and captures the frame shown as a
// picture.
#include "CdAudio.h"

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>

class FittedPicture;
class MediaControl;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QSlider;
class QStackedLayout;
class QTimer;
class QToolButton;
class ShaderPanel;

struct MediaSource
{
    QString path;
    bool isVideo = false;
    bool isMusic = false;
    bool isSound = false;
    // An audio CD track (".CDA"): played from the disc, the track being the
    // file's place in its folder list (from 0).
    bool cdAudio = false;
    int cdTrackIndex = 0;
};

class TMDIChild3 : public QWidget
{
    Q_OBJECT
public:
    explicit TMDIChild3(MediaSource source, QWidget *parent = nullptr);
    ~TMDIChild3() override;

    // Before the window is shown: the queue of a play list now running
    // (full paths; this window's file is the entry at position), the
    // pictures of the album shown under music, the disc device (by default
    // the system's drive).
    void setPlayList(const QStringList &queue, int position = 0);
    void setQuickShowPictures(const QStringList &pictures);
    void setCdAudio(std::unique_ptr<CdAudio> device);
    // Adding to a play list needs the album editor: the button stays off,
    // saying so, until the main window can take the file.
    void setAddToPlayListEnabled(bool on);

    QString CurrentFile() const { return m_source.path; }
    qint64 FileSize() const { return m_fileSize; }
    int PlayListPosition() const { return m_playListPosition; }
    int ColorStep() const { return m_colorStep; }
    // The message shown instead of playing, empty while all is well.
    QString Message() const;
    QSize sizeHint() const override;

    // The commands, also reached by tests.
    void ToggleContinuous();
    void ToggleMute();
    void ToggleSize();
    void SetRate(int entry); // 0 (1/4) to 6 (x 4)
    void CaptureFrame();
    void SaveSelection();
    // The part of the save without its file dialog.
    void SaveSelectionAs(const QString &target);
    // One tick of Timer1.
    void TimerTick();

    MediaControl *MediaPlayer1 = nullptr;
    ShaderPanel *Frame1 = nullptr;
    FittedPicture *Image1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QSlider *TrackBar2 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QTimer *Timer1 = nullptr;

signals:
    // The file to reopen at the next start.
    void startFileChanged(const QString &file);
    // A frame was written to this picture file: open it in a picture window.
    void frameCaptured(const QString &bmpPath);
    // The playing file is to go to the first video play list.
    void addToPlayListRequested(const QString &file);
    void tipsRequested(int mode);
    void aboutRequested();
    // A saved selection is written (error empty) or failed.
    void selectionSaved(const QString &target, const QString &error);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildToolbar(QWidget *bar);
    void buildMenus();
    void connectControl();
    void startCd();
    void startPlayControl();
    void applyColors();
    void showMessage(const QString &text);
    void onStateChanged(int lastState, int state);
    void nextSlide();
    void setPicture(QToolButton *button, const QString &bmp, const char *theme);
    QAction *command(const char *name) const;
    QToolButton *button(const char *name) const;

    MediaSource m_source;
    std::unique_ptr<CdAudio> m_cd;
    QStringList m_queue;
    QStringList m_pictures;
    QStackedLayout *m_views = nullptr;
    QLabel *m_message = nullptr;
    QActionGroup *m_rates = nullptr;
    qint64 m_fileSize = 0;
    bool m_shown = false;
    bool m_continuous = false;
    bool m_muted = false;
    bool m_maximised = false;
    int m_playListPosition = 0;
    int m_firstPicture = 0;
    int m_nextPicture = 0;
    int m_colorStep = 0;
    std::shared_ptr<std::atomic<bool>> m_exportCancel;
};
