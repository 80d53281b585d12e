#pragma once
// Small video and sound files made once per test program with ffmpeg's
// generated sources (a test picture, a sine tone). Tests skip when ffmpeg is
// not installed.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class MediaFiles
{
public:
    // Two seconds of 160x120 pictures at 25 per second with a key frame
    // each second, and a tone: clip.mp4 (H.264, AAC), clip.avi (MPEG-4,
    // PCM); tone.wav (one second), damaged.mp4.
    static const MediaFiles &get()
    {
        static MediaFiles files;
        return files;
    }
    bool ready() const { return m_ready; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Output of ffprobe for one entry of a file ("format=duration").
    static QString probe(const QString &file, const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("ffprobe"),
                QStringList{"-v", "error"} << arguments << QStringList{"-of", "csv=p=0", file});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private:
    MediaFiles()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() || !m_dir.isValid())
            return;
        const QStringList picture{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2",
                                  "-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
        m_ready =
            make({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", path("tone.wav")}) &&
            make(QStringList(picture) << QStringList{"-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p",
                                                     "-c:a", "aac", "-shortest", path("clip.mp4")}) &&
            make(QStringList(picture) << QStringList{"-c:v", "mpeg4", "-g", "25", "-c:a", "pcm_s16le",
                                                     "-shortest", path("clip.avi")});
        QFile damaged(path("damaged.mp4"));
        if (damaged.open(QIODevice::WriteOnly))
            damaged.write(QByteArray("\x00\x00\x00\x18"
                                     "ftypmp42 this is not a video at all",
                                     40)
                              .repeated(50));
    }

    bool make(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} << arguments);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    bool m_ready = false;
};

#define REQUIRE_MEDIA_FILES()                                                                                \
    if (!MediaFiles::get().ready())                                                                          \
    GTEST_SKIP() << "ffmpeg is not installed"
