// A 20-picture show of 60 s exported at 1080p30 (1 s transitions, 2 s per
// picture, 1800 frames, no music), timed whole; and, apart, the time the
// same pictures take to decode and fit, which the target allows on top of
// what ffmpeg needs to encode 1800 raw frames (run.sh times that).
#include "codecs/CodecRegistry.h"
#include "media/ShowVideoExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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

    QElapsedTimer timer;
    timer.start();
    codecs::DecodeRequest request;
    request.minimumSize = job.frameSize;
    request.readMetadata = false;
    for (const QString &path : job.pictures)
        codecs::decodeFile(path, request);
    const double decode = timer.nsecsElapsed() / 1e9;

    timer.restart();
    const std::atomic<bool> cancel = false;
    const QString error = media::exportShowVideo(job, cancel, {});
    const double total = timer.nsecsElapsed() / 1e9;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("export %.2f s decode %.2f s\n", total, decode);
    return 0;
}
