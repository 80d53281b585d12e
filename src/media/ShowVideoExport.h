#pragma once
// Writes a slide show as an MP4 video (H.264 and AAC): each picture comes in
// by the show's transition, stays for its time, and the music plays under it
// one file after another, cut to the show's length. The encoders sit in a
// module loaded on first use, like the selection export's.
//
// Runs on the caller's thread (a worker): progress is called there with 0 to
// 1, and cancel is polled between frames. A failed or cancelled export
// leaves no file behind.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace lumora::media {

struct ShowVideoJob
{
    QStringList pictures; // in show order
    // The slide as the show presents it (the picture fitted on its background
    // and frame), at frameSize. Empty: the picture fitted and centred on black.
    std::function<QImage(const QString &path, const QSize &frameSize)> compose;
    int transitionType = 1;    // the transition table's type (1..212)
    double pictureSecs = 2;    // a picture's time after its transition
    double transitionSecs = 5; // the transition's own time
    QStringList music;         // played one after another, cut to the show's length
    QSize frameSize{1920, 1080};
    int fps = 30;
    QString target; // the .mp4 to write
};

// Empty on success, else why it failed ("Cancelled." when cancelled).
QString exportShowVideo(const ShowVideoJob &job, const std::atomic<bool> &cancel,
                        const std::function<void(double)> &progress);

// The frames the export encodes, in order, at the job's even frame size as
// 32-bit rows; null pixels mean the frame before it again. `take` returns
// false to stop; so does this, then.
bool walkShowFrames(const ShowVideoJob &job, const std::atomic<bool> &cancel,
                    const std::function<bool(const uchar *pixels, int stride)> &take);

} // namespace lumora::media
