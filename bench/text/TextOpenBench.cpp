// A file opened in the plain-text view, timed inside the process (bench/text/
// run.sh times the whole process against less and prints the ratios):
//
//   text_open_bench FILE [NEEDLE]
//
// The view is shown first (1000 x 700) so the figures are those of a window
// already on screen. Output lines are "name value":
//   start_ms        main() to the view shown, before the file is opened
//   open_ms         openFile's own time
//   first_paint_ms  openFile called to its first screen painted and flushed
//   index_ms        openFile called to indexFinished
//   lines           lines (and long-line pieces) indexed
//   find_ms, found  a search for NEEDLE (when given) from the start, then
//   hwm_kb          peak resident memory of the process
#include "views/PlainTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using lumora::imaging::PlainTextView;

namespace {

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Quits `loop` once a paint of the view's viewport with text in the view
// has gone through (the time is taken back in the event loop, after it).
class FirstPaint : public QObject
{
public:
    FirstPaint(PlainTextView &view, QEventLoop &loop) : m_view(view), m_loop(loop)
    {
        view.viewport()->installEventFilter(this);
    }
    double ms = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && ms < 0 && m_view.lineCount() > 0) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                ms = msSince(clock);
                m_loop.quit();
            });
        }
        return false;
    }

private:
    PlainTextView &m_view;
    QEventLoop &m_loop;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer start;
    start.start();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: text_open_bench FILE [NEEDLE]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    PlainTextView view;
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    std::printf("start_ms %.1f\n", msSince(start));

    QEventLoop loop;
    FirstPaint paint(view, loop);
    double indexMs = -1;
    QObject::connect(&view, &PlainTextView::indexFinished, &view, [&] { indexMs = msSince(paint.clock); });
    paint.clock.start();
    QString error;
    if (!view.openFile(path, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    std::printf("open_ms %.1f\n", msSince(paint.clock));
    loop.exec();
    std::printf("first_paint_ms %.1f\n", paint.ms);
    while (indexMs < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("index_ms %.1f\nlines %lld\n", indexMs, view.lineCount());

    if (argc > 2) {
        QElapsedTimer clock;
        clock.start();
        const qint64 found = view.find(QString::fromLocal8Bit(argv[2]), 0);
        std::printf("find_ms %.1f\nfound %lld\n", msSince(clock), found);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("hwm_kb %ld\n", usage.ru_maxrss);
    return 0;
}
