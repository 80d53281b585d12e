// Whether the show player has its next slide ready in time: as the player
// does, the next picture is handed to the loader when a transition starts,
// and that transition is drawn on this thread meanwhile (one frame every
// 1/60 s for a second, on the 1920 x 1080 screen). The slide is taken when
// the next transition is due, 2 seconds later at the quickest pace; the
// figure is how long the loader had worked by the time the slide was ready
// (the second's transition plus any wait in take()).
//
//   slide_ahead_bench [JPEG] [WIDTHxHEIGHT]
//
// Without a file, a 6000 x 4000 (24 MP) JPEG of noise and gradients is made
// in a scratch folder. Output lines are "name value".
#include "imaging/Transitions.h"
#include "slideshow/SlideLoader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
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
    lumora::slideshow::SlideLoader loader(size, look);
    // The old and new slides of the transition drawn meanwhile.
    QImage from(size, QImage::Format_RGB32), to(size, QImage::Format_RGB32), out(size, QImage::Format_RGB32);
    from.fill(Qt::darkBlue);
    to.fill(Qt::darkGreen);
    const auto &transition = lumora::imaging::transitions::byType(1);
    constexpr qint64 transitionMs = 1000, paceMs = 2000, frameMs = 1000 / 60;

    std::vector<qint64> ready;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        loader.prefetch(file);
        for (qint64 frame = 0; clock.elapsed() < transitionMs; ++frame) {
            transition.render(out, from, to, double(clock.elapsed()) / transitionMs);
            const qint64 next = (frame + 1) * frameMs;
            if (next > clock.elapsed())
                QThread::msleep(static_cast<unsigned long>(next - clock.elapsed()));
        }
        const lumora::slideshow::Slide slide = loader.take(file);
        ready.push_back(clock.elapsed());
        if (slide.picture.isNull()) {
            std::fprintf(stderr, "could not read %s\n", qPrintable(file));
            return 1;
        }
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, paceMs - clock.elapsed())));
    }
    // The decode alone, for the note.
    QElapsedTimer clock;
    clock.start();
    lumora::slideshow::makeSlide(file, size, look);
    const qint64 alone = clock.elapsed();

    std::sort(ready.begin(), ready.end());
    std::printf("slide_alone_ms %lld\n", static_cast<long long>(alone));
    std::printf("slide_ready_median_ms %lld\n", static_cast<long long>(ready[ready.size() / 2]));
    std::printf("slide_ready_worst_ms %lld\n", static_cast<long long>(ready.back()));
    std::printf("pace_ms %lld\n", static_cast<long long>(paceMs));
    return 0;
}
