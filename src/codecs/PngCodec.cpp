// PNG through libpng. Decoded pictures come out as grey, RGB32 or ARGB32;
// indexed output keeps its palette at the smallest bit depth that holds it.
#include "Coders.h"
#include "DecodeGuard.h"
#include "ExifOrientation.h"

#include <csetjmp>
#include <png.h>
#include <vector>

namespace lumora::codecs {
namespace {

void writeToArray(png_structp png, png_bytep in, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(in), qsizetype(length));
}

void flushNothing(png_structp) {}

// libpng longjmps out of png_error; the message is kept here for the caller.
void recordError(png_structp png, png_const_charp message)
{
    auto *text = static_cast<QString *>(png_get_error_ptr(png));
    *text = QString::fromUtf8(message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Read with libpng's progressive reader, which takes the data as it comes:
// a file cut short simply stops delivering rows, so the rows that arrived
// can be shown (the pull reader fails on the whole 8 KB block it cannot
// fill, before handing over any row of it).
struct DecodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    QString libError;
    DecodeResult result;
    const DecodeRequest *request = nullptr;
    qint64 dataSize = 0;
    bool interlaced = false;
    int rowsRead = 0; // rows delivered (for an interlaced picture: of any pass)
    bool complete = false;
};

// Deflate gives at most 258 bytes for a length and a distance code of one
// bit each: 1032 bytes per byte of compressed data.
constexpr qint64 maxInflatePerByte = 1032;

DecodeState &stateOf(png_structp png)
{
    return *static_cast<DecodeState *>(png_get_progressive_ptr(png));
}

// Our own refusals (the text already in s.result.error) end the decode the
// way libpng's errors do. The callbacks hold no objects with destructors
// when they call this: the jump would skip them.
[[noreturn]] void refuse(png_structp png)
{
    png_error(png, "refused");
}

void onInfo(png_structp png, png_infop info)
{
    DecodeState &s = stateOf(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    ImageFacts &f = s.result.facts;
    f.size = QSize(int(qMin<png_uint_32>(width, INT32_MAX)), int(qMin<png_uint_32>(height, INT32_MAX)));
    f.bitsPerPixel = depth * png_get_channels(png, info);
    if (png_get_valid(png, info, PNG_INFO_pHYs)) {
        f.dpiX = png_get_x_pixels_per_meter(png, info) * 0.0254;
        f.dpiY = png_get_y_pixels_per_meter(png, info) * 0.0254;
    }
    png_bytep exif = nullptr;
    png_uint_32 exifLength = 0;
    if (png_get_eXIf_1(png, info, &exifLength, &exif) && exif)
        f.orientation = exifOrientation(ByteView(exif, exifLength));
    png_charp profileName = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    int profileCompression = 0;
    if (png_get_iCCP(png, info, &profileName, &profileCompression, &profile, &profileLength) && profile)
        s.result.metadata.icc = QByteArray(reinterpret_cast<const char *>(profile), qsizetype(profileLength));

    // The limits and what the compressed data can hold (every row inflates
    // to a filter byte and its samples), before anything large exists.
    s.result.error = checkDimensions(width, height, 4, s.request->limits);
    if (s.result.error.isEmpty()) {
        const qint64 stored = qint64(height) * (1 + (qint64(width) * f.bitsPerPixel + 7) / 8);
        // One byte more than the file covers the last match's slack.
        s.result.error = checkDataHolds(width, height, stored, s.dataSize + 1, maxInflatePerByte, "PNG");
    }
    if (!s.result.error.isEmpty())
        refuse(png);

    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS);
    const bool grey = (colorType == PNG_COLOR_TYPE_GRAY) && !hasTrns;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || hasTrns;
    png_set_strip_16(png);
    png_set_expand(png); // palette to RGB, grey < 8 bits to 8, tRNS to alpha
    if (!grey)
        png_set_gray_to_rgb(png);
    if (!grey) {
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    s.result.image = allocateImage(width, height,
                                   grey    ? QImage::Format_Grayscale8
                                   : alpha ? QImage::Format_ARGB32
                                           : QImage::Format_RGB32,
                                   s.request->limits, &s.result.error);
    if (s.result.image.isNull())
        refuse(png);
    if (png_get_rowbytes(png, info) > size_t(s.result.image.bytesPerLine())) {
        s.result.error = QStringLiteral("Unexpected PNG row layout.");
        refuse(png);
    }
    s.interlaced = interlace != PNG_INTERLACE_NONE;
    // The passes of an interlaced picture combine into rows already there.
    if (s.interlaced)
        blankRowsFrom(s.result.image, 0);
}

void onRow(png_structp png, png_bytep row, png_uint_32 y, int)
{
    DecodeState &s = stateOf(png);
    if (!row || y >= png_uint_32(s.result.image.height()))
        return;
    png_progressive_combine_row(png, s.result.image.scanLine(int(y)), row);
    s.rowsRead = s.interlaced ? s.rowsRead + 1 : int(y) + 1;
}

void onEnd(png_structp png, png_infop)
{
    stateOf(png).complete = true;
}

// What arrived of a picture whose data stopped: its rows with a warning, or
// an error when no row came at all.
DecodeResult partialOrFailure(DecodeState &s, const QString &why)
{
    if (s.rowsRead == 0 || s.result.image.isNull())
        return DecodeResult::failure(QStringLiteral("The PNG file holds no readable pixel data%1")
                                         .arg(why.isEmpty() ? "." : ": " + why));
    if (!s.interlaced)
        blankRowsFrom(s.result.image, s.rowsRead);
    s.result.warning = incompleteWarning();
    setDpi(s.result.image, s.result.facts.dpiX, s.result.facts.dpiY);
    return std::move(s.result);
}

struct EncodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    QString libError;
    QByteArray out;
    std::vector<png_color> palette; // here, not on the stack, so a longjmp cannot skip their destructors
    std::vector<png_byte> trans;
};

int paletteDepth(int colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

void encodeInto(EncodeState &s, const QImage &image, const QByteArray &icc)
{
    png_set_write_fn(s.png, &s.out, writeToArray, flushNothing);
    // A profile libpng finds wrong (damaged, or grey beside colour) is left
    // out with a warning instead of failing the save.
    png_set_benign_errors(s.png, 1);
    // Measured on 24-megapixel photos: the SUB filter with zlib level 2
    // writes files a quarter smaller than level 6 without filtering (what
    // libvips does) in less time; higher levels cost twice the time for a
    // few per cent, and adaptive filtering buys nothing on photos.
    png_set_compression_level(s.png, 2);
    png_set_filter(s.png, 0, PNG_FILTER_SUB);
    const QImage::Format fmt = image.format();
    const int w = image.width(), h = image.height();
    if (fmt == QImage::Format_Indexed8) {
        const QList<QRgb> &table = image.colorTable();
        std::vector<png_color> &palette = s.palette;
        std::vector<png_byte> &trans = s.trans;
        for (QRgb c : table) {
            palette.push_back({png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
            trans.push_back(png_byte(qAlpha(c)));
        }
        png_set_IHDR(s.png, s.info, png_uint_32(w), png_uint_32(h), paletteDepth(int(table.size())),
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(s.png, s.info, palette.data(), int(palette.size()));
        while (!trans.empty() && trans.back() == 255)
            trans.pop_back();
        if (!trans.empty())
            png_set_tRNS(s.png, s.info, trans.data(), int(trans.size()), nullptr);
    } else {
        const int type = fmt == QImage::Format_Grayscale8 ? PNG_COLOR_TYPE_GRAY
                         : fmt == QImage::Format_ARGB32   ? PNG_COLOR_TYPE_RGB_ALPHA
                                                          : PNG_COLOR_TYPE_RGB;
        png_set_IHDR(s.png, s.info, png_uint_32(w), png_uint_32(h), 8, type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    if (!icc.isEmpty())
        png_set_iCCP(s.png, s.info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(s.png, s.info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    png_write_info(s.png, s.info);
    if (fmt == QImage::Format_Indexed8)
        png_set_packing(s.png);
    if (fmt == QImage::Format_ARGB32 || fmt == QImage::Format_RGB32)
        png_set_bgr(s.png);
    if (fmt == QImage::Format_RGB32)
        png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < h; ++y)
        png_write_row(s.png, image.constScanLine(y));
    png_write_end(s.png, s.info);
}

} // namespace

DecodeResult decodePng(ByteView data, const DecodeRequest &request)
{
    auto s = std::make_unique<DecodeState>();
    s->request = &request;
    s->dataSize = qint64(data.size());
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s->libError, recordError, ignoreWarning);
    if (s->png)
        s->info = png_create_info_struct(s->png);
    if (!s->info) {
        png_destroy_read_struct(&s->png, nullptr, nullptr);
        return DecodeResult::failure(QStringLiteral("Not enough memory to read the PNG file."));
    }
    if (setjmp(png_jmpbuf(s->png))) {
        png_destroy_read_struct(&s->png, &s->info, nullptr);
        if (!s->result.error.isEmpty()) // refused by us
            return DecodeResult::failure(s->result.error);
        if (s->result.image.isNull())
            return DecodeResult::failure(QStringLiteral("Not a readable PNG file: %1").arg(s->libError));
        return partialOrFailure(*s, s->libError);
    }
    png_set_user_limits(s->png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(s->png, 16 << 20);
    png_set_progressive_read_fn(s->png, s.get(), onInfo, onRow, onEnd);
    png_process_data(s->png, s->info, const_cast<png_bytep>(data.data()), data.size());
    png_destroy_read_struct(&s->png, &s->info, nullptr);
    if (s->result.image.isNull())
        return DecodeResult::failure(QStringLiteral("The PNG file is cut short before its picture."));
    // An interlaced picture is whole only once its last pass is; a plain one
    // once its last row is (a missing end chunk alone costs nothing).
    if (!s->complete && (s->interlaced || s->rowsRead < s->result.image.height()))
        return partialOrFailure(*s, QString());
    setDpi(s->result.image, s->result.facts.dpiX, s->result.facts.dpiY);
    return std::move(s->result);
}

EncodeResult encodePng(const QImage &source, const EncodeOptions &options)
{
    QImage image = source;
    switch (source.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB32: // libpng drops the filler byte itself
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        image = source.convertToFormat(QImage::Format_Indexed8);
        break;
    default:
        image =
            source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    }
    if (image.isNull())
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode the picture."));
    auto s = std::make_unique<EncodeState>();
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s->libError, recordError, ignoreWarning);
    if (s->png)
        s->info = png_create_info_struct(s->png);
    if (!s->info) {
        png_destroy_write_struct(&s->png, nullptr);
        return EncodeResult::failure(QStringLiteral("Not enough memory to write the PNG file."));
    }
    if (setjmp(png_jmpbuf(s->png))) {
        png_destroy_write_struct(&s->png, &s->info);
        return EncodeResult::failure(QStringLiteral("PNG encoding failed: %1").arg(s->libError));
    }
    encodeInto(*s, image, options.metadata.icc);
    png_destroy_write_struct(&s->png, &s->info);
    EncodeResult r;
    r.data = std::move(s->out);
    return r;
}

} // namespace lumora::codecs
