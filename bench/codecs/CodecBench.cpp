// Whole-process commands for timing the codec engine against peer tools
// (bench/codecs/run.sh). lumora-batch offers the same engine to users; this
// program exists so the benchmarks need nothing but the codec library.
//
//   codec_bench photos N WxH DIR      synthetic camera-like JPEGs (quality 90)
//   codec_bench thumbs WxH DIR OUTDIR a JPEG thumbnail of every picture in DIR
//   codec_bench decode FILE           full decode, nothing written
//   codec_bench convert IN OUT        decode IN, encode OUT by its extension
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <cmath>
#include <cstdio>

using namespace lumora::codecs;

namespace {

QSize parseSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Smooth shapes, fine texture and sensor-like noise, so that the files have
// the size and entropy of real photos rather than of flat test charts.
QImage syntheticPhoto(QSize size, quint32 seed)
{
    QImage img(size, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    const double fx = 0.002 + rng.bounded(0.004), fy = 0.002 + rng.bounded(0.004);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double base = 0.5 + 0.35 * std::sin(x * fx + seed) * std::cos(y * fy);
            const double texture = 0.08 * std::sin(x * 0.21 + y * 0.17) * std::sin(y * 0.13);
            const int noise = int(rng.bounded(24)) - 12;
            const int v = int((base + texture) * 220);
            line[x] = qRgb(qBound(0, v + noise, 255), qBound(0, int(v * 0.8) + noise + 30, 255),
                           qBound(0, 255 - v + noise, 255));
        }
    }
    return img;
}

int photos(int count, QSize size, const QString &dir)
{
    QDir().mkpath(dir);
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes << i;
    QtConcurrent::blockingMap(indexes, [&](int i) {
        const QString path =
            QDir(dir).filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            encodeFile(syntheticPhoto(size, quint32(i + 1)), path);
    });
    return 0;
}

int thumbs(QSize box, const QString &dir, const QString &outDir)
{
    QDir().mkpath(outDir);
    QStringList paths;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files, QDir::Name))
        if (canRead(extensionOf(f.fileName())))
            paths << f.filePath();
    ThumbnailRequest request;
    request.box = box;
    // Encoding is part of each task, so both cores stay busy to the end.
    std::atomic<int> failures = 0;
    QtConcurrent::blockingMap(paths, [&](const QString &path) {
        const Thumbnail t = makeThumbnail(path, request);
        const QString out =
            QDir(outDir).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".jpg"));
        if (!t.ok() || !encodeFile(t.image, out).isEmpty())
            ++failures;
    });
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QStringLiteral("photos") && args.size() == 4)
        return photos(args[1].toInt(), parseSize(args[2]), args[3]);
    if (command == QStringLiteral("thumbs") && args.size() == 4)
        return thumbs(parseSize(args[1]), args[2], args[3]);
    if (command == QStringLiteral("decode") && args.size() == 2)
        return decodeFile(args[1]).ok() ? 0 : 1;
    if (command == QStringLiteral("convert") && args.size() == 3)
        return convertFile(args[1], args[2]).isEmpty() ? 0 : 1;
    std::fprintf(stderr, "usage: codec_bench photos N WxH DIR | thumbs WxH DIR OUTDIR | decode FILE | "
                         "convert IN OUT\n");
    return 2;
}
