#pragma once
// The morph dialog: a source and a target picture with pairs of guide lines
// drawn over them (a line drawn on one is copied onto the other at once, and
// then moved into place there), a morph sequence built from them on a worker
// and shown as a frame strip with a preview, and saved as an AVI video or an
// animated GIF. Lines are kept beside each picture in path + ".iev"
// (imaging/MorphLines.h).
//
// The picture window shows one instance without waiting; it keeps its
// pictures, lines and strip between showings, and "Create" and OK are
// disabled each time it is shown.
//
// Threads: the sequence is built on a thread of the dialog's own, its rows
// spread over a pool of the dialog's own (so painting, which waits for Qt's
// global pool, is never held up); progress comes back as a queued signal
// per frame, and "Stop" or hiding the dialog (Close, Escape) raises the
// run's stop flag.
#include "imaging/Morph.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QThreadPool>

#include <atomic>

class MorphLineView;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace lumora::imaging {
class PictureView;
class ThumbnailGrid;
} // namespace lumora::imaging

class TMorph1 : public QDialog
{
    Q_OBJECT
public:
    explicit TMorph1(QWidget *parent = nullptr);
    ~TMorph1() override;

    // What "Open" does once a file is chosen: the picture into the view, its
    // path kept, and its lines when path + ".iev" exists. False (after
    // telling the user) when the picture cannot be read.
    bool OpenSource(const QString &path);
    bool OpenTarget(const QString &path);

    // The frames of the last sequence built, the strip's pictures.
    const QList<QImage> &frames() const { return m_frames; }
    bool isCreating() const { return m_watcher.isRunning(); }

signals:
    // From the worker, once per blended frame; delivered queued.
    void frameDone(int done, int total);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Sequence
    {
        QList<QImage> frames;
        QList<QImage> thumbnails;
    };

    bool OpenPicture(MorphLineView *view, QString &keptPath, const QString &path);
    void OpenBtnClick(MorphLineView *view, QString &keptPath, const QString &caption);
    void AddLinesBtnClick();
    void EditLinesBtnClick();
    void SaveBtnClick();
    void CreateBtnClick();
    void StopBtnClick();
    void Created();
    void CurrentFrameChange(int index);
    void OKBtnClick();
    // The other view of the pair.
    MorphLineView *other(MorphLineView *view) const;
    void LineDrawn(MorphLineView *view, const QLineF &line);
    void LinesSelected(MorphLineView *view, const QList<int> &indexes);
    void DeleteLines();
    void stopCreating();

    MorphLineView *SourceView = nullptr;
    MorphLineView *TargetView = nullptr;
    QPushButton *OpenSourceBtn = nullptr;
    QPushButton *OpenTargetBtn = nullptr;
    QPushButton *AddLinesBtn = nullptr;
    QPushButton *EditLinesBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *CreateBtn = nullptr;
    QPushButton *StopBtn = nullptr;
    QSpinBox *Edit1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    lumora::imaging::ThumbnailGrid *ImageEnMView1 = nullptr;
    lumora::imaging::PictureView *ImageEnView1 = nullptr;
    QScrollBar *CurrentFrame = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    QString m_sourcePath;
    QString m_targetPath;
    QList<QImage> m_frames;
    // Set while one view's selection is copied to the other, whose own
    // report of the change must not be copied back.
    bool m_mirroring = false;
    std::atomic<bool> m_stop{false};
    QThreadPool m_runner; // the thread that builds the sequence
    QThreadPool m_bands;  // the threads its rows are spread over
    QFutureWatcher<Sequence> m_watcher;
};
