// Saving a marked part of a file: by stream copy or re-encoded, checked
// with ffprobe; cancelled and failed exports leave nothing; the window's
// save runs the marked selection.
#include "media/SelectionExport.h"
#include "MediaFiles.h"
#include "ScratchHome.h"
#include "media/MediaControl.h"
#include "media/TMDIChild3.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

class SelectionExport : public ScratchHome
{
protected:
    static QString media(const char *name) { return MediaFiles::get().path(QString::fromLatin1(name)); }
    static int videoFrames(const QString &file)
    {
        return MediaFiles::probe(file, {"-select_streams", "v:0", "-count_frames", "-show_entries",
                                        "stream=nb_read_frames"})
            .toInt();
    }
    static QString videoCodec(const QString &file)
    {
        return MediaFiles::probe(file, {"-select_streams", "v:0", "-show_entries", "stream=codec_name"});
    }
    // From the packets themselves: an AVI's header does not say.
    static double audioSeconds(const QString &file)
    {
        const QStringList packets = MediaFiles::probe(file, {"-select_streams", "a:0", "-show_entries",
                                                             "packet=pts_time,duration_time"})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        double first = 1e9, end = 0;
        for (const QString &line : packets) {
            const QStringList fields = line.split(QLatin1Char(','));
            if (fields.size() < 2)
                continue;
            first = std::min(first, fields[0].toDouble());
            end = std::max(end, fields[0].toDouble() + fields[1].toDouble());
        }
        return end - std::min(first, end);
    }
};

TEST_F(SelectionExport, WritesTheMarkedPartByCopyOrAsMotionJpeg)
{
    REQUIRE_MEDIA_FILES();
    struct Case
    {
        const char *source;
        const char *target;
        qint64 startMs, endMs;
        int frames;
        const char *codec; // what the target's video is
    };
    const Case cases[] = {
        // From the start: the packets are copied.
        {"clip.mp4", "copy.mp4", 0, 1000, 25, "h264"},
        // From a key frame (one each second): copied as well.
        {"clip.avi", "copy.avi", 1000, 2000, 25, "mpeg4"},
        // H.264 from MP4 into AVI: copied, rewritten with start codes.
        {"clip.mp4", "keyed.avi", 1000, 2000, 25, "h264"},
        // From between key frames: decoded and written again.
        {"clip.mp4", "cut.avi", 500, 1500, 25, "mjpeg"},
        // To the end of the file when no end is marked.
        {"clip.avi", "tail.avi", 1500, 0, 13, "mjpeg"},
    };
    const std::atomic<bool> cancel{false};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const QString target = path(QString::fromLatin1(c.target));
        int last = -1;
        const QString error = exportSelection(
            media(c.source), target, c.startMs, c.endMs, [&last](int percent) { last = percent; }, cancel);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(last, 100);
        EXPECT_EQ(videoCodec(target), QString::fromLatin1(c.codec));
        EXPECT_NEAR(videoFrames(target), c.frames, 1);
        const double seconds = (c.endMs > 0 ? c.endMs : 2000) - c.startMs;
        EXPECT_NEAR(audioSeconds(target), seconds / 1000, 0.05);
    }
}

TEST_F(SelectionExport, CancelledOrFailedLeavesNoFile)
{
    REQUIRE_MEDIA_FILES();
    const std::atomic<bool> cancelled{true};
    const QString target = path("cancelled.avi");
    EXPECT_EQ(exportSelection(media("clip.mp4"), target, 500, 1500, {}, cancelled),
              QStringLiteral("Cancelled."));
    EXPECT_FALSE(QFileInfo::exists(target));

    const std::atomic<bool> go{false};
    EXPECT_FALSE(exportSelection(media("damaged.mp4"), path("damaged.avi"), 0, 1000, {}, go).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("damaged.avi")));
    EXPECT_FALSE(exportSelection(media("clip.mp4"), path("late.avi"), 5000, 6000, {}, go).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("late.avi")));
}

TEST_F(SelectionExport, TheWindowSavesTheSelectionMarkedWithItsButtons)
{
    REQUIRE_MEDIA_FILES();
    MediaSource source;
    source.path = media("clip.avi");
    source.isVideo = true;
    TMDIChild3 w(source);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    // Well under way: a pause made while the backend still starts up
    // leaves it unable to seek.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.MediaPlayer1->PlayState() == 3 && w.MediaPlayer1->position() >= 300; }, 15000));
    w.MediaPlayer1->Pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.MediaPlayer1->PlayState() == 2; }, 5000));
    QTest::qWait(400); // the backend drops a seek made before the pause settles
    const auto markAt = [&](int bar, const char *button) {
        w.TrackBar2->setValue(bar);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return std::abs(w.MediaPlayer1->position() - bar / 5) <= 5; }, 5000));
        QTest::mouseClick(w.findChild<QToolButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    };
    markAt(2000, "PrevBtn"); // 0.4 s
    markAt(6000, "NextBtn"); // 1.2 s
    EXPECT_NEAR(w.MediaPlayer1->SelectionStart(), 0.4, 0.006);
    EXPECT_NEAR(w.MediaPlayer1->SelectionEnd(), 1.2, 0.006);

    QSignalSpy saved(&w, &TMDIChild3::selectionSaved);
    w.SaveSelectionAs(path("part.avi"));
    EXPECT_EQ(w.MediaPlayer1->PlayState(), 1);
    ASSERT_TRUE(saved.wait(30000));
    EXPECT_TRUE(saved.at(0).at(1).toString().isEmpty()) << saved.at(0).at(1).toString().toStdString();
    EXPECT_NEAR(videoFrames(path("part.avi")), 20, 1);
}

} // namespace
