// How long the show player needs to make its next slide ahead: the picture
// decoded reduced to the screen and composed with the show's look, against
// the pace it must keep (a picture every 2 seconds at the quickest with a
// transition of 1 second or more before it).
//
//   slide_ahead_bench [JPEG] [WIDTHxHEIGHT]
//
// Without a file, a 6000 x 4000 (24 MP) JPEG of noise and gradients is made
// in a scratch folder. Output lines are "name value".
#include "slideshow/SlideLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QSize size(1920, 1080);
    if (argc > 2) {
        const QStringList wh = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
        size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    }
    if (file.isEmpty()) {
        QImage picture(6000, 4000, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb(x * 255 / 6000, y * 255 / 4000, static_cast<int>(random.bounded(256)));
        }
        file = scratch.filePath(QStringLiteral("24mp.jpg"));
        picture.save(file, "JPEG", 90);
    }
    const lumora::slideshow::SlideLook look;
    std::vector<qint64> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        const lumora::slideshow::Slide slide = lumora::slideshow::makeSlide(file, size, look);
        times.push_back(clock.elapsed());
        if (slide.picture.isNull()) {
            std::fprintf(stderr, "could not read %s\n", qPrintable(file));
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("slide_ahead_median_ms %lld\n", static_cast<long long>(times[times.size() / 2]));
    std::printf("slide_ahead_worst_ms %lld\n", static_cast<long long>(times.back()));
    std::printf("pace_ms 2000\n");
    std::printf("ready_in_time %s\n", times.back() < 2000 ? "yes" : "no");
    return 0;
}
