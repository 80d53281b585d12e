// The player's own figures, timed inside one process:
//
//   player_bench frames FILE SECONDS
//     plays FILE in the play control, fitted in a 1280 x 720 window, lets it
//     settle for two seconds and then counts over SECONDS: the frames the
//     stream should have shown (its frame rate times the time), the frames
//     that reached the view (decoded) and the frames the view painted
//     (presented). A frame replaced before it was painted was dropped.
//
//   player_bench export FILE START_MS END_MS TARGET
//     writes the selection to TARGET through exportSelection, as the
//     player's Save Selection does, and prints the time it took.
//
// Output is "key value" lines for run.sh.
#include "media/MediaControl.h"
#include "media/SelectionExport.h"
#include "media/VideoView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoFrame>
#include <cstdio>

namespace {

// Counts the frames that reach the view and those it paints.
class FrameCounter : public QObject
{
public:
    long decoded = 0;
    long presented = 0;
    qint64 lastStart = -1;
    double frameUs = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_pending) {
            m_pending = false;
            ++presented;
        }
        return false;
    }
    void arrived(const QVideoFrame &frame)
    {
        ++decoded;
        m_pending = true;
        if (frame.startTime() >= 0 && lastStart >= 0 && frame.startTime() > lastStart && frameUs == 0)
            frameUs = double(frame.startTime() - lastStart);
        lastStart = frame.startTime();
    }

private:
    bool m_pending = false;
};

int frames(const QString &file, double seconds)
{
    QWidget window;
    window.resize(1280, 720);
    auto *control = new MediaControl(&window);
    control->setGeometry(window.rect());
    control->setVideoWindowSizeMode(2);
    control->setVolume(-10000);
    FrameCounter counter;
    auto *view = control->findChild<VideoView *>();
    if (!view) {
        std::fprintf(stderr, "player_bench: the control has no view\n");
        return 1;
    }
    view->installEventFilter(&counter);
    QObject::connect(view, &VideoView::frameArrived, &counter, &FrameCounter::arrived);
    window.show();

    QString error;
    QObject::connect(control, &MediaControl::errorOccurred, [&](const QString &text) {
        error = text;
        qApp->quit();
    });
    control->setSourcefile(file);

    long decoded0 = 0, presented0 = 0;
    QElapsedTimer clock;
    // The two seconds of settling start with the first frame.
    QTimer poll;
    poll.setInterval(5);
    bool started = false;
    double measured = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!started) {
            if (counter.decoded == 0)
                return;
            started = true;
            clock.start();
            return;
        }
        if (decoded0 == 0 && clock.elapsed() >= 2000) {
            decoded0 = counter.decoded;
            presented0 = counter.presented;
            clock.restart();
            return;
        }
        if (decoded0 > 0 && clock.elapsed() >= qint64(seconds * 1000)) {
            measured = clock.nsecsElapsed() / 1e9;
            qApp->quit();
        }
    });
    poll.start();
    QTimer::singleShot(int((seconds + 30) * 1000), qApp, [&] {
        error = QStringLiteral("timed out");
        qApp->quit();
    });
    qApp->exec();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "player_bench: %s\n", qPrintable(error));
        return 1;
    }
    const double rate =
        control->findChild<QMediaPlayer *>()->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
    const double fps = rate > 0 ? rate : (counter.frameUs > 0 ? 1e6 / counter.frameUs : 0);
    std::printf("seconds %.2f\nfps %.2f\nexpected %.0f\ndecoded %ld\npresented %ld\n", measured, fps,
                fps * measured, counter.decoded - decoded0, counter.presented - presented0);
    return 0;
}

int exportPart(const QString &file, qint64 startMs, qint64 endMs, const QString &target)
{
    QFile::remove(target);
    const std::atomic<bool> cancel = false;
    QElapsedTimer timer;
    timer.start();
    const QString error = exportSelection(
        file, target, startMs, endMs, [](int) {}, cancel);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "player_bench: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("export_ms %.1f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("frames"))
        return frames(args[2], args[3].toDouble());
    if (args.size() == 6 && args[1] == QLatin1String("export"))
        return exportPart(args[2], args[3].toLongLong(), args[4].toLongLong(), args[5]);
    std::fprintf(stderr, "usage: player_bench frames FILE SECONDS | export FILE START_MS END_MS TARGET\n");
    return 2;
}
