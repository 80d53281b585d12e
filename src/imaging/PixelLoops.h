#pragma once
// The loops the pixel operations share: a 32-bit working copy, rows spread
// over the cores in fixed bands, and per-pixel maps. Every row is computed
// from the input alone by exactly one band, so results are the same whatever
// the number of threads.
#include <QColorSpace>
#include <QImage>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

// For the inner loops of neighbourhood operations: the compiler makes an
// AVX2 copy beside the baseline one and picks it at load time where the
// processor has it. Both do the same integer arithmetic, so results do not
// depend on the machine.
#define LUMORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))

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
// The bands run on `pool` when given (work that must not hold up Qt's own
// use of the global pool, such as painting), else on the global pool.
template <typename F> void forEachBand(int count, qint64 cost, F f, QThreadPool *pool = nullptr)
{
    if (cost < 256 * 256 || count < 2) {
        f(0, count);
        return;
    }
    const int threads = pool ? pool->maxThreadCount() : QThread::idealThreadCount();
    std::vector<int> bands(size_t(std::clamp(4 * threads, 1, count)));
    std::iota(bands.begin(), bands.end(), 0);
    const int n = int(bands.size());
    const auto band = [&](int b) { f(b * count / n, (b + 1) * count / n); };
    if (pool)
        QtConcurrent::blockingMap(pool, bands, band);
    else
        QtConcurrent::blockingMap(bands, band);
}

// Runs f(y) for every row of the picture, in bands.
template <typename F> void forEachRow(const QImage &image, F f)
{
    forEachBand(image.height(), qint64(image.width()) * image.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            f(y);
    });
}

// A picture of the given size and format (by default the same as `image`)
// with image's resolution and colour space, its pixels not yet written: for operations that write every
// pixel, so the input is not first copied only to be overwritten. Null when there is no memory for it.
inline QImage blankLike(const QImage &image, QSize size, QImage::Format format)
{
    QImage out;
#ifdef __linux__
    // A large picture in huge pages: its first touch costs one fault per
    // 2 MB instead of one per 4 KB, which is most of the time a quick
    // operation on a photo takes.
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype stride = (qsizetype(size.width()) * depth + 31) / 32 * 4;
    const std::size_t bytes = size.isEmpty() ? 0 : std::size_t(stride) * std::size_t(size.height());
    if (bytes >= 4 * kHuge) {
        void *data = std::aligned_alloc(kHuge, (bytes + kHuge - 1) / kHuge * kHuge);
        if (data) {
            ::madvise(data, bytes, MADV_HUGEPAGE);
            out = QImage(
                static_cast<uchar *>(data), size.width(), size.height(), stride, format,
                [](void *p) { std::free(p); }, data);
        }
    }
#endif
    if (out.isNull())
        out = QImage(size, format);
    if (out.isNull())
        return out;
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.setColorSpace(image.colorSpace());
    for (const QString &key : image.textKeys())
        out.setText(key, image.text(key));
    return out;
}

inline QImage blankLike(const QImage &image)
{
    return blankLike(image, image.size(), image.format());
}

// A copy of the picture with f applied to every pixel (QRgb in, QRgb out).
// Read from the input and written to a fresh picture in one pass, in the
// bands: a large output's pages are first touched on every core at once.
template <typename F> QImage mapPixels(const QImage &image, F f)
{
    const QImage in = workingCopy(image);
    QImage out = blankLike(in);
    if (out.isNull())
        return out;
    const int w = out.width();
    uchar *bits = out.bits(); // detached here, once, not in the bands
    const qsizetype stride = out.bytesPerLine();
    const uchar *from = in.constBits();
    const qsizetype fromStride = in.bytesPerLine();
    forEachRow(out, [&](int y) {
        const auto *source = reinterpret_cast<const QRgb *>(from + y * fromStride);
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        for (int x = 0; x < w; ++x)
            line[x] = f(source[x]);
    });
    return out;
}

// A value per level of a channel: whatever a curve costs, it is worked out
// 256 times, not once per pixel.
using Table = std::array<quint8, 256>;

template <typename F> Table makeTable(F curve)
{
    Table t{};
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = quint8(clamp255(curve(v)));
    return t;
}

// Each channel of every pixel through its table; alpha kept.
inline QImage mapChannels(const QImage &image, const Table &red, const Table &green, const Table &blue)
{
    return mapPixels(image, [&](QRgb p) {
        return qRgba(red[size_t(qRed(p))], green[size_t(qGreen(p))], blue[size_t(qBlue(p))], qAlpha(p));
    });
}

inline QImage mapChannels(const QImage &image, const Table &all)
{
    return mapChannels(image, all, all, all);
}

// Row pointers for writing from the bands: the picture is detached once,
// here, not by every band's scanLine().
inline auto writableRows(QImage &image)
{
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    return [bits, stride](int y) { return bits + y * stride; };
}

// Row y of the picture; rows above and below it repeat the edge rows.
inline const QRgb *clampedRow(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(std::clamp(y, 0, image.height() - 1)));
}

// The alpha of `from` put back into `line`, so arithmetic on all four bytes of
// a pixel leaves the alpha as it was.
inline void keepAlpha(QRgb *line, const QRgb *from, int width)
{
    for (int x = 0; x < width; ++x)
        line[x] = (line[x] & 0x00ffffffu) | (from[x] & 0xff000000u);
}

// The rows around an output row that a neighbourhood operation reads: rows
// y + first .. y + first + count - 1 of the picture (clamped to it), each with
// `pad` copies of its edge pixel on either side and slack after that, so
// loops may read past both ends without tests. Moving down one row copies
// only the row that enters. One per band.
class RowWindow
{
public:
    static constexpr int kSlack = 64; // bytes readable after the right padding

    RowWindow(const QImage &image, int first, int count, int pad)
        : image_(image), first_(first), pad_(pad), rowBytes_((image.width() + 2 * pad) * 4 + kSlack),
          buffer_(size_t(rowBytes_) * size_t(count)), rows_(size_t(count))
    {
    }

    // rows()[j] points at the first real pixel of row y + first + j.
    const uchar *const *at(int y)
    {
        const int count = int(rows_.size());
        for (int j = (y == last_ + 1 ? count - 1 : 0); j < count; ++j)
            fill(y + first_ + j);
        last_ = y;
        for (int j = 0; j < count; ++j)
            rows_[size_t(j)] = slot(y + first_ + j) + pad_ * 4;
        return rows_.data();
    }

private:
    uchar *slot(int row)
    {
        const int count = int(rows_.size());
        return buffer_.data() + size_t(((row % count) + count) % count) * size_t(rowBytes_);
    }

    void fill(int row)
    {
        const int w = image_.width();
        const QRgb *src = clampedRow(image_, row);
        auto *dst = reinterpret_cast<QRgb *>(slot(row));
        std::fill(dst, dst + pad_, src[0]);
        std::memcpy(dst + pad_, src, size_t(w) * 4);
        std::fill(dst + pad_ + w, dst + 2 * pad_ + w, src[w - 1]);
    }

    const QImage &image_;
    int first_, pad_, rowBytes_;
    int last_ = -2;
    std::vector<uchar> buffer_;
    std::vector<const uchar *> rows_;
};

} // namespace lumora::imaging::detail
