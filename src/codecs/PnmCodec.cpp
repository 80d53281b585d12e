// Binary grey and colour any-maps with 8-bit samples (P5, P6, maxval 255),
// the form every tool writes (djpeg, ffmpeg, netpbm, GraphicsMagick), read
// by our own code: Qt's reader pulls the raster through QIODevice and
// converts it pixel by pixel, which made it the slowest step of converting a
// large PPM. The rarer forms (bitmaps, ASCII, other sample ranges) go to
// Qt's reader, which handles them all. Files are read row block by row block
// (decodePnmFile), as cjpeg reads them, rather than whole.
#include "Coders.h"
#include "DecodeGuard.h"

#include <QIODevice>
#include <cctype>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace lumora::codecs {
namespace {

struct Header
{
    char kind = 0; // '5' grey, '6' colour
    qint64 width = 0, height = 0, maxval = 0;
    size_t raster = 0; // offset of the first sample
};

// Whitespace and '#' comments (to the end of the line) may stand between
// the header's fields.
void skipSeparators(ByteView data, size_t &pos)
{
    while (pos < data.size()) {
        if (data[pos] == '#') {
            while (pos < data.size() && data[pos] != '\n' && data[pos] != '\r')
                ++pos;
        } else if (std::isspace(data[pos])) {
            ++pos;
        } else {
            return;
        }
    }
}

bool readNumber(ByteView data, size_t &pos, qint64 &value)
{
    skipSeparators(data, pos);
    const size_t start = pos;
    value = 0;
    // Ten digits hold every size the limits could allow; more is damage.
    while (pos < data.size() && std::isdigit(data[pos]) && pos - start < 10)
        value = value * 10 + (data[pos++] - '0');
    return pos > start && (pos == data.size() || !std::isdigit(data[pos]));
}

bool readHeader(ByteView data, Header &h)
{
    h.kind = char(data[1]);
    size_t pos = 2;
    if (!readNumber(data, pos, h.width) || !readNumber(data, pos, h.height) ||
        !readNumber(data, pos, h.maxval))
        return false;
    // Exactly one whitespace byte ends the header; the samples follow.
    if (pos >= data.size() || !std::isspace(data[pos]))
        return false;
    h.raster = pos + 1;
    return true;
}

// RGB bytes to RGB32 words (0xFFRRGGBB).
void rgbToRgb32(const uchar *source, QRgb *out, int width)
{
    for (int x = 0; x < width; ++x, source += 3)
        out[x] = 0xFF000000u | uint(source[0]) << 16 | uint(source[1]) << 8 | uint(source[2]);
}

#if defined(__x86_64__) || defined(__i386__)
// The same with one byte shuffle per four pixels, four times as fast as the
// plain loop (which compilers do not vectorise for the three-byte stride).
__attribute__((target("ssse3"))) void rgbToRgb32Ssse3(const uchar *source, QRgb *out, int width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    // Each load takes 16 bytes for 12 used: pixels x..x+5 must exist.
    for (; x + 5 < width; x += 4, source += 12) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                         _mm_or_si128(_mm_shuffle_epi8(in, order), opaque));
    }
    rgbToRgb32(source, out + x, width - x);
}
#endif

using RowConverter = void (*)(const uchar *, QRgb *, int);

RowConverter rowConverter()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("ssse3"))
        return rgbToRgb32Ssse3;
#endif
    return rgbToRgb32;
}

// Binary with 8-bit samples: the form read here; the header is in h.
bool isOurs(ByteView data, Header &h, bool *damaged)
{
    *damaged = false;
    if (data.size() < 3 || data[0] != 'P' || (data[1] != '5' && data[1] != '6'))
        return false;
    if (!readHeader(data, h)) {
        *damaged = true;
        return false;
    }
    return h.maxval == 255;
}

// Checks the header against the limits and the bytes the file holds, and
// allocates the picture; `r` carries the error otherwise.
bool prepare(const Header &h, qint64 fileSize, const DecodeRequest &request, PixelLayout layout,
             DecodeResult &r)
{
    const bool grey = h.kind == '5';
    r.error = checkDimensions(h.width, h.height, 4, request.limits);
    if (!r.error.isEmpty())
        return false;
    // Both sides are checked above, so the product cannot overflow.
    const qint64 need = h.width * (grey ? 1 : 3) * h.height;
    const qint64 present = fileSize - qint64(h.raster);
    if (present < need) {
        r.error = QStringLiteral("The %1 file is cut short: it holds %2 of %3 picture bytes.")
                      .arg(grey ? QStringLiteral("PGM") : QStringLiteral("PPM"))
                      .arg(present)
                      .arg(need);
        return false;
    }
    // RGB32 is what every colour decoder hands its callers; an encoder takes
    // the samples as they are stored.
    const QImage::Format colour =
        layout == PixelLayout::AsStored ? QImage::Format_RGB888 : QImage::Format_RGB32;
    r.image =
        allocateImage(h.width, h.height, grey ? QImage::Format_Grayscale8 : colour, request.limits, &r.error);
    r.facts.size = r.image.size();
    r.facts.bitsPerPixel = grey ? 8 : 24;
    return !r.image.isNull();
}

void convertRows(const uchar *source, int firstRow, int count, QImage &image)
{
    static const RowConverter convert = rowConverter();
    const bool widen = image.format() == QImage::Format_RGB32;
    const qsizetype rowBytes =
        qsizetype(image.width()) * (image.format() == QImage::Format_Grayscale8 ? 1 : 3);
    for (int y = firstRow; y < firstRow + count; ++y, source += rowBytes) {
        if (widen)
            convert(source, reinterpret_cast<QRgb *>(image.scanLine(y)), image.width());
        else
            memcpy(image.scanLine(y), source, size_t(rowBytes));
    }
}

QString damagedHeader()
{
    return QStringLiteral("Not a readable PNM file: its header is damaged.");
}

} // namespace

DecodeResult decodePnm(ByteView data, const char *qtFormat, const DecodeRequest &request)
{
    Header h;
    bool damaged = false;
    if (!isOurs(data, h, &damaged))
        return damaged ? DecodeResult::failure(damagedHeader()) : decodeWithQt(data, qtFormat, request);
    DecodeResult r;
    if (!prepare(h, qint64(data.size()), request, PixelLayout::Callers, r))
        return DecodeResult::failure(r.error);
    convertRows(data.data() + h.raster, 0, r.image.height(), r.image);
    return r;
}

DecodeResult decodePnmFile(QIODevice &file, qint64 size, const char *qtFormat, const DecodeRequest &request,
                           PixelLayout layout)
{
    const auto readFully = [&file](uchar *to, qint64 bytes) {
        qint64 done = 0;
        for (qint64 n = 0; done < bytes; done += n)
            if ((n = file.read(reinterpret_cast<char *>(to) + done, bytes - done)) <= 0)
                break;
        return done;
    };
    // Any header tools write fits here; a longer one (pages of comments)
    // is read the slow way below, as is every form Qt reads for us.
    uchar start[1024];
    const qint64 got = readFully(start, qMin<qint64>(size, sizeof start));
    Header h;
    bool damaged = false;
    if (!isOurs(ByteView(start, size_t(got)), h, &damaged)) {
        const Block whole = allocateBlock(size);
        if (!whole)
            return DecodeResult::failure(QStringLiteral("Not enough memory to read the file."));
        memcpy(whole.get(), start, size_t(got));
        if (got + readFully(whole.get() + got, size - got) != size)
            return DecodeResult::failure(QStringLiteral("Cannot read the file: %1").arg(file.errorString()));
        return decodePnm(ByteView(whole.get(), size_t(size)), qtFormat, request);
    }
    DecodeResult r;
    if (!prepare(h, size, request, layout, r))
        return DecodeResult::failure(r.error);
    const QString shortRead = QStringLiteral("The file is cut short or cannot be read: %1");
    const qint64 rowBytes = h.width * (h.kind == '5' ? 1 : 3);
    if (!file.seek(qint64(h.raster)))
        return DecodeResult::failure(shortRead.arg(file.errorString()));
    // Rows stored as the picture holds them, without padding, are read
    // straight into it.
    if (r.image.format() != QImage::Format_RGB32 && r.image.bytesPerLine() == rowBytes) {
        const qint64 all = rowBytes * r.image.height();
        if (readFully(r.image.bits(), all) != all)
            return DecodeResult::failure(shortRead.arg(file.errorString()));
        return r;
    }
    // Otherwise through a buffer of a few hundred kilobytes that stays in
    // the cache: holding the whole file first would mean 72 MB of fresh
    // memory for a 24 MP PPM, which the kernel must clear before handing over.
    const int rowsPerRead = int(qBound<qint64>(1, (qint64(256) << 10) / rowBytes, qint64(r.image.height())));
    std::vector<uchar> rows(size_t(rowBytes * rowsPerRead));
    for (int y = 0; y < r.image.height(); y += rowsPerRead) {
        const int count = qMin(rowsPerRead, r.image.height() - y);
        if (readFully(rows.data(), rowBytes * count) != rowBytes * count)
            return DecodeResult::failure(shortRead.arg(file.errorString()));
        convertRows(rows.data(), y, count, r.image);
    }
    return r;
}

} // namespace lumora::codecs
