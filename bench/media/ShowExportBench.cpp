// A 20-picture show of 60 s exported at 1080p30 (1 s transitions, 2 s per
// picture, 1800 frames, no music), timed whole; and, apart, the time the
// same pictures take to decode and fit, which the target allows on top of
// what ffmpeg needs to encode 1800 raw frames (run.sh times that).
//
//   show_export_bench DATA            times the export
//   show_export_bench DATA --raw FILE writes the show's 1800 frames to FILE
//                                     as raw 32-bit BGRA, for ffmpeg

#include "codecs/CodecRegistry.h"
#include "media/ShowVideoExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace lumora;

namespace {

// A 12-megapixel photo-like JPEG: gradients and edges that differ per picture.
void makePicture(const QString &path, int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] =
                qRgb((x / 16 + seed * 30) % 256, (y / 12 + seed * 50) % 256, ((x + y) / 20 * seed) % 256);
    }
    image.save(path, "JPEG", 90);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QDir().mkpath(data);
    media::ShowVideoJob job;
    for (int i = 0; i < 20; ++i) {
        const QString path = QStringLiteral("%1/show%2.jpg").arg(data).arg(i, 2, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(path))
            makePicture(path, i + 1);
        job.pictures << path;
    }
    job.transitionType = 1;
    job.transitionSecs = 1;
    job.pictureSecs = 2;
    job.frameSize = {1920, 1080};
    job.fps = 30;
    job.target = data + QStringLiteral("/show.mp4");

    const std::atomic<bool> cancel = false;
    if (argc > 3 && qstrcmp(argv[2], "--raw") == 0) {
        QFile raw(QString::fromLocal8Bit(argv[3]));
        if (!raw.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
        const uchar *last = nullptr;
        const qint64 rowBytes = qint64(job.frameSize.width()) * 4;
        const bool written = media::walkShowFrames(job, cancel, [&](const uchar *pixels, int stride) {
            last = pixels ? pixels : last;
            for (int y = 0; y < job.frameSize.height(); ++y)
                if (raw.write(reinterpret_cast<const char *>(last) + qint64(y) * stride, rowBytes) !=
                    rowBytes)
                    return false;
            return true;
        });
        return written ? 0 : 1;
    }

    QElapsedTimer timer;
    timer.start();
    codecs::DecodeRequest request;
    request.minimumSize = job.frameSize;
    request.readMetadata = false;
    for (const QString &path : job.pictures)
        codecs::decodeFile(path, request);
    const double decode = timer.nsecsElapsed() / 1e9;

    timer.restart();
    const QString error = media::exportShowVideo(job, cancel, {});
    const double total = timer.nsecsElapsed() / 1e9;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("export %.2f s decode %.2f s\n", total, decode);
    return 0;
}
