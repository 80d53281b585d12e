// A brush stroke on a 24-megapixel photo in the picture view: the time of
// each move, from the stamps painted into the picture to the view repainted
// on the screen (offscreen platform), fitted and at actual size. The target
// is under 16 ms a move, so a stroke keeps up with the pointer.
#include "imaging/Drawing.h"
#include "views/PictureView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace lumora::imaging;

namespace {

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
    std::mt19937 random(1);
    const QImage stamp = drawing::brushStamp(drawing::BrushShape::Circle, 40, Qt::red, random);
    // The first change of a stroke copies the picture once (the undo keeps
    // the old one); the moves after it are what the pointer waits for.
    QPoint last(1000, 1000);
    view.editImage([&](QImage &p) { return drawing::paintStamp(p, stamp, drawing::stampOrigin(last, 40)); });
    QApplication::processEvents();
    int move = 0;
    for (auto _ : state) {
        // 100 moves of 15 pixels, back and forth across a part of the photo.
        const int step = move++ % 200;
        const QPoint at = step < 100 ? QPoint(1000 + step * 15, 1000 + step * 5)
                                     : QPoint(1000 + (200 - step) * 15, 1000 + (200 - step) * 5);
        view.editImage([&](QImage &p) { return drawing::paintStroke(p, stamp, last, at, 10); });
        QApplication::processEvents(); // the repaint of the changed part
        last = at;
    }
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
