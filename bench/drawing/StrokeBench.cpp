// A brush stroke on a 24-megapixel photo in the picture view: the time of
// each move, from the stamps painted into the picture to the view repainted
// on the screen (offscreen platform), fitted and at actual size. The target
// is under 16 ms a move, so a stroke keeps up with the pointer.
#include "imaging/Drawing.h"
#include "views/PictureView.h"

#include <QApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

using namespace lumora::imaging;

namespace {

// Counts the view's paints, so the figures are known to include them.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

QImage photo()
{
    QImage picture(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    return picture;
}

void brushStroke(benchmark::State &state)
{
    const bool fitted = state.range(0) != 0;
    PictureView view;
    view.resize(1280, 800);
    view.setAutoFit(fitted);
    view.setImage(photo());
    view.show();
    QApplication::processEvents();
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    std::mt19937 random(1);
    const QImage stamp = drawing::brushStamp(drawing::BrushShape::Circle, 40, Qt::red, random);
    // The first change of a stroke copies the picture once (the undo keeps
    // the old one); the moves after it are what the pointer waits for.
    QPoint last(100, 100);
    view.editImage([&](QImage &p) { return drawing::paintStamp(p, stamp, drawing::stampOrigin(last, 40)); });
    QApplication::processEvents();
    int move = 0;
    for (auto _ : state) {
        // 100 moves of about 11 pixels, back and forth inside the part of
        // the photo on the screen at either zoom.
        const int step = move++ % 200;
        const int k = step < 100 ? step : 200 - step;
        const QPoint at(100 + k * 10, 100 + k * 5);
        view.editImage([&](QImage &p) { return drawing::paintStroke(p, stamp, last, at, 10); });
        QApplication::processEvents(); // the repaint of the changed part
        last = at;
    }
    state.counters["paints"] = counter.paints;
    state.SetLabel(fitted ? "fitted" : "actual size");
}

} // namespace

BENCHMARK(brushStroke)->Arg(1)->Arg(0)->Iterations(100)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
