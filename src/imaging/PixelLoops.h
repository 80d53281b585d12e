#pragma once
// The loops the pixel operations share: a 32-bit working copy, rows spread
// over the cores in fixed bands, and per-pixel maps. Every row is computed
// from the input alone by exactly one band, so results are the same whatever
// the number of threads.
#include <QImage>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <vector>

namespace lumora::imaging::detail {

// The 32-bit copy every operation writes into: straight (not premultiplied)
// alpha, so colour arithmetic never touches the alpha.
inline QImage workingCopy(const QImage &image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

inline int clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

// Grey level times 1000, so thresholds compare without rounding.
inline int weightedGrey(QRgb p)
{
    return qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114;
}

inline int grey(QRgb p)
{
    return (weightedGrey(p) + 500) / 1000;
}

// Runs f(first, last) over [0, count) in bands over the cores for large
// work; small work goes in one piece, where starting the bands would cost
// more than it saves. `cost` is the number of pixels the whole run touches.
template <typename F> void forEachBand(int count, qint64 cost, F f)
{
    if (cost < 256 * 256 || count < 2) {
        f(0, count);
        return;
    }
    std::vector<int> bands(size_t(std::min(count, 4 * QThread::idealThreadCount())));
    std::iota(bands.begin(), bands.end(), 0);
    const int n = int(bands.size());
    QtConcurrent::blockingMap(bands, [&](int band) { f(band * count / n, (band + 1) * count / n); });
}

// Runs f(y) for every row of the picture, in bands.
template <typename F> void forEachRow(const QImage &image, F f)
{
    forEachBand(image.height(), qint64(image.width()) * image.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            f(y);
    });
}

// A copy of the picture with f applied to every pixel (QRgb in, QRgb out).
template <typename F> QImage mapPixels(const QImage &image, F f)
{
    QImage out = workingCopy(image);
    const int w = out.width();
    uchar *bits = out.bits(); // detached here, once, not in the bands
    const qsizetype stride = out.bytesPerLine();
    forEachRow(out, [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        for (int x = 0; x < w; ++x)
            line[x] = f(line[x]);
    });
    return out;
}

} // namespace lumora::imaging::detail
