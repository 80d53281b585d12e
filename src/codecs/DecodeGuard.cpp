/*
 * Guards and helpers for turning a header's claims into memory. Size checks return an error text,
 * empty when all is well, and allocateImage runs checkDimensions itself before taking any memory.
 * Large pictures get their pixels from allocateBlock, and the QImage then owns that block. The
 * remaining functions blank unread rows, choose a reduced decoding size and record the resolution.
 */
#include "DecodeGuard.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace lumora::codecs {

QString checkDimensions(qint64 width, qint64 height, int bytesPerPixel, const DecodeLimits &limits)
{
    if (width <= 0 || height <= 0)
        return QStringLiteral("The picture has no size (%1 x %2).").arg(width).arg(height);
    // Each factor is below 2^31, so the products below cannot overflow qint64.
    if (width > INT32_MAX || height > INT32_MAX || width * height > limits.maxPixels)
        return QStringLiteral("The picture is too large (%1 x %2 pixels, the limit is %3 pixels).")
            .arg(width)
            .arg(height)
            .arg(limits.maxPixels);
    // A pixel size of 0 counts as one byte, so the byte limit still applies.
    if (width * height * qMax(bytesPerPixel, 1) > limits.maxBytes)
        return QStringLiteral("The picture would need more than %1 MB of memory.").arg(limits.maxBytes >> 20);
    return {};
}

// With deflate's 1032, 30 bytes of data can yield at most 30960, so a larger `needed` is refused.
// A negative `dataBytes` counts as none.
QString checkDataHolds(qint64 width, qint64 height, qint64 needed, qint64 dataBytes, qint64 perByte,
                       const char *format)
{
    // dataBytes is at most a file size (< 2^31 by DecodeLimits) and perByte
    // a few thousand, so the product fits qint64.
    if (needed <= qMax<qint64>(dataBytes, 0) * perByte)
        return {};
    return QStringLiteral(
               "The %1 file is too small to hold the %2 x %3 picture it claims (%4 bytes of data): "
               "it is damaged or cut short.")
        .arg(QLatin1StringView(format))
        .arg(width)
        .arg(height)
        .arg(dataBytes);
}

QString incompleteWarning()
{
    return QStringLiteral("The file is incomplete: only part of the picture could be read.");
}

void blankRowsFrom(QImage &image, int fromRow)
{
    const int fill = image.hasAlphaChannel() ? 0 : 0x80;
    for (int y = qMax(fromRow, 0); y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        memset(row, fill, size_t(image.bytesPerLine()));
        // QImage expects the top byte of an opaque 32-bit pixel to be 0xFF, so the filled
        // 0x80808080 becomes 0xFF808080.
        if (!image.hasAlphaChannel() && image.depth() == 32)
            for (int x = 0; x < image.width(); ++x)
                reinterpret_cast<QRgb *>(row)[x] |= 0xFF000000u;
    }
}

Block allocateBlock(qint64 bytes)
{
    constexpr qint64 hugePage = qint64(2) << 20;
    // malloc(0) may return null, which callers would take for a failed allocation, so at least one
    // byte is requested.
    if (bytes < hugePage)
        return Block(static_cast<uchar *>(std::malloc(size_t(qMax<qint64>(bytes, 1)))));
    // Huge pages where the kernel offers them on request.
    const qint64 rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    // The size passed is a multiple of the alignment, as aligned_alloc requires: 5 MB becomes 6
    // MB. FreeBlock's free() suits both this and malloc. The madvise call is only a hint, so its
    // result is ignored.
    Block block(static_cast<uchar *>(std::aligned_alloc(size_t(hugePage), size_t(rounded))));
    if (block)
        madvise(block.get(), size_t(rounded), MADV_HUGEPAGE);
    return block;
}

void adviseHugePages(void *data, qint64 bytes)
{
    constexpr quintptr hugePage = quintptr(2) << 20, page = 4096;
    // madvise needs a page-aligned start, so the range shrinks inwards to whole pages: 0x1010
    // becomes 0x2000. A tiny range can end up with `end` below `start`, which must be tested
    // before the unsigned subtraction.
    const quintptr start = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(page - 1);
    if (end > start && end - start >= hugePage)
        madvise(reinterpret_cast<void *>(start), size_t(end - start), MADV_HUGEPAGE);
}

// `error` must not be null, since it is overwritten even on success. The pixels start out
// uninitialised, so a decoder has to write every row or blank the rest.
QImage allocateImage(qint64 width, qint64 height, QImage::Format format, const DecodeLimits &limits,
                     QString *error)
{
    const int bytes = qMax(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
    *error = checkDimensions(width, height, bytes, limits);
    if (!error->isEmpty())
        return {};
    QImage image;
    // Rows are padded to 4 bytes: 101 pixels of 24 bits take 303 bytes and get 304.
    const qint64 bytesPerLine = ((width * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
    const qint64 total = bytesPerLine * height;
    if (total >= qint64(16) << 20) {
        // A fresh multi-megabyte picture costs more in page faults than in
        // decoding.
        if (Block block = allocateBlock(total)) {
            // Ownership passes from the Block to the QImage, whose cleanup function frees the
            // pixels once the last image sharing them is gone.
            uchar *pixels = block.release();
            image = QImage(
                pixels, int(width), int(height), qsizetype(bytesPerLine), format,
                [](void *p) { std::free(p); }, pixels);
            if (image.isNull()) // the cleanup function is only called for an image that exists
                std::free(pixels);
        }
    } else {
        image = QImage(int(width), int(height), format);
    }
    if (image.isNull())
        *error = QStringLiteral("Not enough memory for a %1 x %2 picture.").arg(width).arg(height);
    return image;
}

// For 4000 x 3000 wanted at 180 x 150, a shift of 4 leaves 250 x 187 and 5 would leave only 125
// across, so the result is 4 if maxLevel allows it.
int reductionShift(QSize full, QSize wanted, int maxLevel)
{
    if (wanted.isEmpty())
        return 0;
    int shift = 0;
    while (shift < maxLevel && (full.width() >> (shift + 1)) >= wanted.width() &&
           (full.height() >> (shift + 1)) >= wanted.height())
        ++shift;
    return shift;
}

void setDpi(QImage &image, double dpiX, double dpiY)
{
    // Files may claim any resolution; only plausible ones are kept (and a
    // huge one would overflow the int QImage stores).
    const auto plausible = [](double dpi) { return dpi >= 1 && dpi <= 100000; };
    // Each axis is judged alone, and a rejected value leaves the image's own setting. NaN fails
    // both comparisons. 300 dpi is stored as 11811 dots per metre.
    if (plausible(dpiX))
        image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    if (plausible(dpiY))
        image.setDotsPerMeterY(qRound(dpiY / 0.0254));
}

} // namespace lumora::codecs
