// AVI videos and animated GIFs of a list of frames, read back by programs of
// their own (ffprobe, GraphicsMagick's gm), which count the frames.
#include "codecs/AnimationFiles.h"
#include "ScratchHome.h"
#include "TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace lumora::codecs;
using lumora::testing::makeTestPicture;
using lumora::testing::runTool;

namespace {

// Needs a count of at least 1, since the last entry is replaced after the loop. With 7 frames of
// 64 x 48, the seventh ends up 32 x 24.
QList<QImage> frames(int count, QSize size)
{
    QList<QImage> list;
    for (int i = 0; i < count; ++i) {
        QImage frame = makeTestPicture(size);
        // The fill covers the test pattern, so each frame is one flat colour. The remainders are
        // taken before the subtraction, which keeps red and blue within 0 to 255: frame 5 gets
        // 200, 128, 105.
        frame.fill(qRgb(i * 40 % 256, 128, 255 - i * 30 % 256));
        list << frame;
    }
    // One of another size: shown at the first one's.
    list.last() = makeTestPicture(size / 2);
    return list;
}

using Writer = QString (*)(const QList<QImage> &, const QString &);

// The name is the file extension and also picks the branch in readBack and in the expected result,
// where anything but "avi" is treated as a GIF.
struct Format
{
    const char *name;
    // Returns an empty string on success, otherwise the error text.
    Writer write;
    // Only looked up to see whether it is installed; readBack names its programs itself, so the
    // two must agree.
    const char *tool;
};

const Format kFormats[] = {{"avi", writeAviVideo, "ffprobe"}, {"gif", writeAnimatedGif, "gm"}};

// Frame count and sizes of the file as the format's own reader sees them.
QStringList readBack(const Format &f, const QString &file)
{
    // With -count_frames ffprobe decodes the stream, so nb_read_frames is a real count and not a
    // figure from the header.
    if (QByteArrayView(f.name) == "avi")
        return QString::fromUtf8(
                   runTool(QStringLiteral("ffprobe"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                            QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                            QStringLiteral("-show_entries"),
                            QStringLiteral("stream=codec_name,width,height,nb_read_frames"),
                            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), file}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // gm prints the format once per frame, so the number of lines is the frame count.
    return QString::fromUtf8(
               runTool(QStringLiteral("gm"), {QStringLiteral("identify"), QStringLiteral("-format"),
                                              QStringLiteral("%m %wx%h\n"), file}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class AnimationFiles : public ScratchHome
{
};

TEST_F(AnimationFiles, FramesReadBackAtTheFirstFramesSize)
{
    const QList<QImage> list = frames(7, QSize(64, 48));
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.name);
        if (QStandardPaths::findExecutable(QString::fromLatin1(f.tool)).isEmpty()) {
            std::printf("%s is not installed: %s not read back\n", f.tool, f.name);
            continue;
        }
        const QString file = path(QStringLiteral("morph.") + QString::fromLatin1(f.name));
        ASSERT_EQ(f.write(list, file), QString());
        const QStringList seen = readBack(f, file);
        if (QByteArrayView(f.name) == "avi")
            EXPECT_EQ(seen, (QStringList{"codec_name=mjpeg", "width=64", "height=48", "nb_read_frames=7"}));
        else
            EXPECT_EQ(seen, QStringList(7, QStringLiteral("GIF 64x48")));
        // Nothing left beside it.
        EXPECT_EQ(QDir(home()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        // The next format's folder listing expects its own file alone.
        QFile::remove(file);
    }
}

TEST_F(AnimationFiles, FailuresLeaveNoFile)
{
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.name);
        const QString file = path(QStringLiteral("none.") + QString::fromLatin1(f.name));
        EXPECT_FALSE(f.write({}, file).isEmpty());
        EXPECT_FALSE(
            f.write(frames(2, QSize(16, 16)), path(QStringLiteral("missing/x.") + f.name)).isEmpty());
        // Folders are listed too, so a writer that created "missing" to get its file written would
        // be caught.
        EXPECT_TRUE(QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// Exit code 0 when writing a video fails with the module named.
[[noreturn]] void writeVideoWithoutModule(const QString &emptyFolder)
{
    // Has to come before the first video write in this process, because a module already loaded
    // would let the write succeed.
    qputenv("LUMORA_CODEC_MODULE_PATH", emptyFolder.toLocal8Bit());
    const QString error = writeAviVideo(frames(2, QSize(16, 16)), emptyFolder + QStringLiteral("/x.avi"));
    const bool clear = error.contains(QStringLiteral("lumora-codec-avi.so")) &&
                       error.contains(QStringLiteral("FFmpeg")) &&
                       !QFileInfo::exists(emptyFolder + QStringLiteral("/x.avi"));
    if (!clear)
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
    // _Exit runs no exit handlers and need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::_Exit(clear ? 0 : 1);
}

TEST(AnimationModule, MissingVideoModuleIsNamed)
{
    // This style runs the test again from its start in the new process, which therefore makes a
    // temporary folder of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing loaded yet
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The empty pattern matches any error output, so the exit code alone decides.
    EXPECT_EXIT(writeVideoWithoutModule(empty.path()), ::testing::ExitedWithCode(0), "");
}

} // namespace
