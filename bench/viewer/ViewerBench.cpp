// The picture windows timed inside a running program (bench/viewer/run.sh
// compares the figures with peer tools and prints the ratios):
//
//   viewer_bench open FILE actual|fitted  window created to its first frame
//                                         showing the picture, at 100 % or
//                                         fitted into the window
//   viewer_bench thumbs DIR               thumbnail window over DIR: first
//                                         screenful, whole folder, and the
//                                         longest the UI thread stayed away
//   viewer_bench memory FILE N            N picture windows of FILE in an MDI
//                                         area, peak resident memory
//
// Each command first opens and closes a window on a small picture, so the
// figures are those of a program already running (fonts, styles and the
// window system connection are set up), not of a cold start. Output lines
// are "name value" for the script to read.
#include "codecs/CodecRegistry.h"
#include "core/Globals.h"
#include "picture/TMDIChild1.h"
#include "picture/TMDIChild5.h"
#include "views/PictureView.h"
#include "views/ThumbnailGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

using lumora::imaging::PictureView;
using lumora::imaging::ThumbnailGrid;

namespace {

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Calls `done` once a paint of `viewport` for which `ready` held has been
// flushed to the window: the check runs as the paint event arrives, and the
// time is taken when control is back in the event loop, after the flush.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget *viewport, std::function<bool()> ready, std::function<void()> done)
        : m_ready(std::move(ready)), m_done(std::move(done))
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_ready()) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { m_done(); });
        }
        return false;
    }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_done;
    bool m_seen = false;
};

// Runs the event loop until `finished` is called or the time runs out.
bool runUntil(QEventLoop &loop, int timeoutMs)
{
    bool timedOut = false;
    QTimer::singleShot(timeoutMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    return !timedOut;
}

// Opens a picture window on `path` and returns it once its first frame with
// the picture is on screen; nullptr when that did not happen in time.
TMDIChild1 *openWindow(const QString &path, QWidget *parentArea, bool fitted, double *frameMs = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    PictureSource source;
    source.path = path;
    auto *w = new TMDIChild1(source);
    if (fitted)
        w->Image1->setAutoFit(true);
    QEventLoop loop;
    PictureView *view = w->Image1;
    FrameWatch watch(
        view->viewport(),
        [view, fitted] { return !view->image().isNull() && (!fitted || view->zoomPercent() < 100); },
        [&] {
            if (frameMs)
                *frameMs = msSince(clock);
            loop.quit();
        });
    if (auto *area = qobject_cast<QMdiArea *>(parentArea))
        area->addSubWindow(w);
    w->show();
    if (!runUntil(loop, 60000)) {
        std::fprintf(stderr, "no frame with the picture of %s\n", qPrintable(path));
        return nullptr;
    }
    return w;
}

struct Scratch
{
    QTemporaryDir dir;
    QString smallPicture;
};

// The application and scratch folders the windows expect, and a small
// picture for the warm-up window.
bool prepare(Scratch &s)
{
    if (!s.dir.isValid() || !QDir(s.dir.path()).mkpath(QStringLiteral("Temp")))
        return false;
    TGlobals &g = Globals();
    g.AppFolder = s.dir.path();
    g.TempFolder = s.dir.path() + QStringLiteral("/Temp/");
    s.smallPicture = s.dir.filePath(QStringLiteral("warm-up.jpg"));
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    return lumora::codecs::encodeFile(small, s.smallPicture).isEmpty();
}

bool warmUp(const Scratch &s)
{
    TMDIChild1 *w = openWindow(s.smallPicture, nullptr, false);
    if (!w)
        return false;
    w->close();
    delete w;
    QApplication::processEvents();
    return true;
}

int openCommand(const QString &path, bool fitted)
{
    Scratch s;
    if (!prepare(s) || !warmUp(s))
        return 1;
    double ms = 0;
    TMDIChild1 *w = openWindow(path, nullptr, fitted, &ms);
    if (!w)
        return 1;
    std::printf("frame_ms %.1f\nzoom_percent %.1f\nsize %dx%d\n", ms, w->Image1->zoomPercent(),
                w->Image1->image().width(), w->Image1->image().height());
    delete w;
    return 0;
}

int thumbsCommand(const QString &folder)
{
    Scratch s;
    if (!prepare(s) || !warmUp(s))
        return 1;
    TGlobals &g = Globals();
    // As the main window's thumbnail command opens the window.
    g.ThumbsOutdated = true;
    g.ThumbsLoading = true;

    QElapsedTimer clock;
    clock.start();
    auto *w = new TMDIChild5(QDir(folder).absolutePath(), QStringLiteral("*.*"));
    ThumbnailGrid *grid = w->ImageEnMView1;
    int screenful = 0;
    double firstPaintMs = -1, firstThumbMs = -1, firstScreenMs = -1, wholeMs = -1;
    QEventLoop loop;
    // The grid's first frame, pictures or not: when it comes late, the UI
    // thread was kept from painting at all.
    FrameWatch anyFrame(
        grid->viewport(), [] { return true; }, [&] { firstPaintMs = msSince(clock); });
    FrameWatch watch(
        grid->viewport(),
        [grid, &screenful] {
            const int height = grid->viewport()->height();
            int i = 0;
            for (; i < grid->count() && grid->cellRect(i).top() < height; ++i)
                if (grid->item(i).image.isNull())
                    return false;
            screenful = i;
            return i > 0;
        },
        [&] {
            firstScreenMs = msSince(clock);
            if (wholeMs >= 0)
                loop.quit();
        });

    // The UI thread's answer time: a 10 ms timer that should fire every
    // 10 ms; anything longer between two firings is time input would wait.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = qMax(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        if (firstThumbMs < 0 && grid->count() > 0 && !grid->item(0).image.isNull())
            firstThumbMs = msSince(clock);
        if (!g.ThumbsLoading) {
            wholeMs = msSince(clock);
            ticker.stop();
            if (firstScreenMs >= 0)
                loop.quit();
        }
    });
    sinceTick.start();
    ticker.start();
    w->show();
    if (!runUntil(loop, 600000)) {
        std::fprintf(stderr, "the folder did not finish loading\n");
        return 1;
    }
    int made = 0;
    for (int i = 0; i < grid->count(); ++i)
        made += grid->item(i).image.isNull() ? 0 : 1;
    std::printf("first_paint_ms %.1f\nfirst_thumb_ms %.1f\nfirst_screen_ms %.1f\nscreenful %d\nwhole_ms "
                "%.1f\nthumbnails %d\n"
                "files %d\nlongest_gap_ms %.1f\nthumb_size %dx%d\n",
                firstPaintMs, firstThumbMs, firstScreenMs, screenful, wholeMs, made, grid->count(),
                double(longestGapNs) / 1e6, grid->thumbnailSize().width(), grid->thumbnailSize().height());
    delete w;
    return made == grid->count() ? 0 : 1;
}

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int memoryCommand(const QString &path, int windows)
{
    Scratch s;
    if (!prepare(s) || !warmUp(s))
        return 1;
    std::printf("start_hwm_kb %lld\n", statusKb("VmHWM"));
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    for (int i = 0; i < windows; ++i)
        if (!openWindow(path, &area, false))
            return 1;
    // Let whatever the windows queued after their first frame run as well.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    std::printf("windows %d\nhwm_kb %lld\nrss_kb %lld\n", int(area.subWindowList().size()), statusKb("VmHWM"),
                statusKb("VmRSS"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QStringLiteral("open") && args.size() == 3)
        return openCommand(args[1], args[2] == QStringLiteral("fitted"));
    if (command == QStringLiteral("thumbs") && args.size() == 2)
        return thumbsCommand(args[1]);
    if (command == QStringLiteral("memory") && args.size() == 3)
        return memoryCommand(args[1], args[2].toInt());
    std::fprintf(stderr, "usage: viewer_bench open FILE actual|fitted | thumbs DIR | memory FILE N\n");
    return 2;
}
