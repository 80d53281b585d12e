// A slide show written as an MP4, read back with ffprobe and ffmpeg: its
// length, streams and pictures; cancelled and failed exports leave nothing.
#include "media/ShowVideoExport.h"
#include "MediaFiles.h"
#include "ScratchHome.h"

#include <QFile>
#include <QFileInfo>

using lumora::media::exportShowVideo;
using lumora::media::ShowVideoJob;

namespace {

class ShowVideoExport : public ScratchHome
{
protected:
    // Three one-colour pictures, 0.5 s of transition and 0.5 s alone each at
    // 10 frames a second: 3 s, 30 frames.
    ShowVideoJob threePictures()
    {
        ShowVideoJob job;
        for (const auto &[name, colour] : {std::pair("red.png", Qt::red), std::pair("green.png", Qt::green),
                                           std::pair("blue.png", Qt::blue)}) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(colour);
            picture.save(path(QLatin1String(name)));
            job.pictures << path(QLatin1String(name));
        }
        job.transitionType = 5;
        job.transitionSecs = 0.5;
        job.pictureSecs = 0.5;
        job.frameSize = {160, 90};
        job.fps = 10;
        job.target = path("show.mp4");
        return job;
    }

    static QRgb frameAt(const QString &video, const QString &seconds, const QString &png)
    {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-ss", seconds, "-i", video, "-frames:v", "1", png});
        p.waitForFinished(30000);
        return QImage(png).pixel(80, 45);
    }
};

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

TEST_F(ShowVideoExport, WritesPicturesAndMusicForTheShowsLength)
{
    REQUIRE_MEDIA_FILES();
    ShowVideoJob job = threePictures();
    // An unreadable file is passed over; the one-second tone twice is two
    // seconds of music, padded with silence to the show's three.
    job.music = {path("missing.wav"), MediaFiles::get().path("tone.wav"), MediaFiles::get().path("tone.wav")};
    std::vector<double> progress;
    const std::atomic<bool> cancel = false;
    ASSERT_EQ(exportShowVideo(job, cancel, [&](double p) { progress.push_back(p); }), QString());

    EXPECT_NEAR(MediaFiles::probe(job.target, {"-show_entries", "format=duration"}).toDouble(), 3.0, 0.1);
    EXPECT_EQ(MediaFiles::probe(job.target, {"-select_streams", "v:0", "-show_entries",
                                             "stream=codec_name,width,height,pix_fmt,nb_frames"}),
              QStringLiteral("h264,160,90,yuv420p,30"));
    EXPECT_EQ(MediaFiles::probe(job.target,
                                {"-select_streams", "a:0", "-show_entries", "stream=codec_name,channels"}),
              QStringLiteral("aac,2"));
    EXPECT_NEAR(MediaFiles::probe(job.target, {"-select_streams", "a:0", "-show_entries", "stream=duration"})
                    .toDouble(),
                3.0, 0.1);
    // Each picture is shown once its transition is over.
    EXPECT_TRUE(near(frameAt(job.target, "0.8", path("a.png")), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(frameAt(job.target, "1.8", path("b.png")), qRgb(0, 255, 0)));
    EXPECT_TRUE(near(frameAt(job.target, "2.8", path("c.png")), qRgb(0, 0, 255)));
    // The index before the data, so players start before the file is read.
    QFile file(job.target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));

    ASSERT_EQ(progress.size(), 30u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(ShowVideoExport, WithoutMusicHasNoSound)
{
    REQUIRE_MEDIA_FILES();
    const ShowVideoJob job = threePictures();
    const std::atomic<bool> cancel = false;
    ASSERT_EQ(exportShowVideo(job, cancel, {}), QString());
    EXPECT_EQ(MediaFiles::probe(job.target, {"-show_entries", "stream=codec_type"}), QStringLiteral("video"));
}

TEST_F(ShowVideoExport, CancelledOrFailedLeavesNoFile)
{
    REQUIRE_MEDIA_FILES();
    ShowVideoJob job = threePictures();
    std::atomic<bool> cancel = false;
    EXPECT_EQ(exportShowVideo(job, cancel, [&](double p) { cancel = p > 0.3; }),
              QStringLiteral("Cancelled."));
    EXPECT_FALSE(QFileInfo::exists(job.target));

    cancel = false;
    job.target = path("no such folder/show.mp4");
    EXPECT_NE(exportShowVideo(job, cancel, {}), QString());
    EXPECT_FALSE(QFileInfo::exists(job.target));

    job.pictures.clear();
    EXPECT_EQ(exportShowVideo(job, cancel, {}), QStringLiteral("The show has no pictures."));
}

} // namespace
