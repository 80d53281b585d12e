// Binary grey and colour any-maps with 8-bit samples (P5, P6, maxval 255),
// the form every tool writes (djpeg, ffmpeg, netpbm, GraphicsMagick), read
// by our own code: Qt's reader pulls the raster through QIODevice and
// converts it pixel by pixel, which made it the slowest step of converting a
// large PPM. The rarer forms (bitmaps, ASCII, other sample ranges) go to
// Qt's reader, which handles them all.
#include "Coders.h"
#include "DecodeGuard.h"

#include <cctype>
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

} // namespace

DecodeResult decodePnm(ByteView data, const char *qtFormat, const DecodeRequest &request)
{
    const bool binary8 = data.size() >= 3 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
    Header h;
    if (binary8 && !readHeader(data, h))
        return DecodeResult::failure(QStringLiteral("Not a readable PNM file: its header is damaged."));
    if (!binary8 || h.maxval != 255)
        return decodeWithQt(data, qtFormat, request);

    const bool grey = h.kind == '5';
    const QString kind = grey ? QStringLiteral("PGM") : QStringLiteral("PPM");
    DecodeResult r;
    r.error = checkDimensions(h.width, h.height, 4, request.limits);
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);
    // Both sides are checked above, so the product cannot overflow.
    const qint64 rowBytes = h.width * (grey ? 1 : 3);
    const qint64 present = qint64(data.size() - h.raster);
    if (present < rowBytes * h.height)
        return DecodeResult::failure(
            QStringLiteral("The %1 file is cut short: it holds %2 of %3 picture bytes.")
                .arg(kind)
                .arg(present)
                .arg(rowBytes * h.height));
    r.image = allocateImage(h.width, h.height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32,
                            request.limits, &r.error);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    // RGB32 is what every colour decoder hands its callers.
    static const RowConverter convert = rowConverter();
    const uchar *source = data.data() + h.raster;
    for (int y = 0; y < int(h.height); ++y, source += rowBytes) {
        if (grey)
            memcpy(r.image.scanLine(y), source, size_t(rowBytes));
        else
            convert(source, reinterpret_cast<QRgb *>(r.image.scanLine(y)), int(h.width));
    }
    r.facts.size = r.image.size();
    r.facts.bitsPerPixel = grey ? 8 : 24;
    return r;
}

} // namespace lumora::codecs
