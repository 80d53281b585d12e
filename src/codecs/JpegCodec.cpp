// JPEG through libjpeg-turbo's libjpeg API. Decoding scales in the DCT
// domain (1/2 .. 1/8) when the caller needs less than full size, which is
// what makes thumbnails of camera photos cheap.
#include "Coders.h"
#include "ColourProfile.h"
#include "DecodeGuard.h"
#include "ExifOrientation.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <jerror.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "JCS_EXT_BGRA matches QImage::Format_RGB32 only on little endian");

namespace lumora::codecs {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return.
// We longjmp back to the decode function; everything that must survive the
// jump lives in this struct, reached through a pointer, never in registers.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cutShort; // the data ended before the picture did
};

void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt data that libjpeg can step over) are ignored so that a
// slightly damaged photo still shows, as every common viewer does; the end
// of the data before the end of the picture is noted, so the caller can be
// told the picture is incomplete.
void silence(j_common_ptr, int) {}
void noteWarning(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager *>(cinfo->err)->cutShort = true;
}

// Where the entropy-coded data of the first scan starts, or 0 when the
// markers do not lead to one (libjpeg then reports the damage itself).
size_t firstScanData(ByteView data)
{
    size_t pos = 2; // after SOI
    while (pos + 4 <= data.size()) {
        if (data[pos] != 0xFF)
            return 0;
        const uchar marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length
            pos += 2;
            continue;
        }
        const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (length < 2)
            return 0;
        pos += 2 + length;
        if (marker == 0xDA)
            return pos <= data.size() ? pos : 0;
    }
    return 0;
}

// A Huffman-coded scan spends at least one bit on every 8 x 8 block of the
// component sampled most densely, and each of its blocks covers 64 pixels:
// one byte of the file holds at most 512 pixels. Arithmetic coding has no
// such floor (a run of predictable blocks costs next to nothing), so those
// files are left to the pixel limit.
constexpr qint64 maxPixelsPerByte = 512;

// Two iMCU rows of 4:2:0 data, the most libjpeg hands over in one call.
constexpr int rowsPerCall = 16;

struct DecodeState
{
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    DecodeResult result;
    QByteArray cmykRow;
    std::unique_ptr<CmykToSrgb> cmykProfile; // the file's CMYK profile, when it has a usable one
};

void cmykToRgb32(const uchar *cmyk, QRgb *out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4) {
        // Adobe writes CMYK inverted; plain CMYK is converted the other way.
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

void readFacts(DecodeState &s)
{
    ImageFacts &f = s.result.facts;
    f.size = QSize(int(s.cinfo.image_width), int(s.cinfo.image_height));
    f.bitsPerPixel = s.cinfo.num_components * 8;
    if (s.cinfo.saw_JFIF_marker && s.cinfo.density_unit == 1) {
        f.dpiX = s.cinfo.X_density;
        f.dpiY = s.cinfo.Y_density;
    } else if (s.cinfo.saw_JFIF_marker && s.cinfo.density_unit == 2) {
        f.dpiX = s.cinfo.X_density * 2.54;
        f.dpiY = s.cinfo.Y_density * 2.54;
    }
    for (jpeg_saved_marker_ptr m = s.cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && memcmp(m->data, "Exif\0\0", 6) == 0) {
            f.orientation = exifOrientation(ByteView(m->data, m->data_length));
            break;
        }
    }
    // The profile may span several APP2 segments; libjpeg joins them.
    JOCTET *icc = nullptr;
    unsigned int iccLength = 0;
    if (jpeg_read_icc_profile(&s.cinfo, &icc, &iccLength) && icc) {
        s.result.metadata.icc = QByteArray(reinterpret_cast<const char *>(icc), qsizetype(iccLength));
        free(icc);
    }
}

// Runs inside the setjmp region: no objects with destructors are created here
// except through `s`.
bool decodeInto(DecodeState &s, ByteView data, const DecodeRequest &request)
{
    jpeg_create_decompress(&s.cinfo);
    jpeg_mem_src(&s.cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&s.cinfo, TRUE);
    readFacts(s);

    const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = s.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    const int shift = reductionShift(s.result.facts.size, request.minimumSize, 3);
    s.cinfo.scale_num = 1;
    s.cinfo.scale_denom = 1u << shift;
    if (shift > 0)
        s.cinfo.do_fancy_upsampling = FALSE; // invisible after the reduction, and much faster

    // The header's size is checked before libjpeg allocates anything large:
    // against the limits, and against what the file's data can hold.
    const qint64 width = s.cinfo.image_width, height = s.cinfo.image_height;
    s.result.error = checkDimensions(width, height, 4, request.limits);
    if (s.result.error.isEmpty() && !s.cinfo.arith_code)
        s.result.error =
            checkDataHolds(width, height, width * height, qint64(data.size()), maxPixelsPerByte, "JPEG");
    if (!s.result.error.isEmpty())
        return false;
    jpeg_start_decompress(&s.cinfo);
    s.result.image = allocateImage(s.cinfo.output_width, s.cinfo.output_height,
                                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32, request.limits,
                                   &s.result.error);
    if (s.result.image.isNull())
        return false;
    if (cmyk) {
        s.cmykRow.resize(qsizetype(s.cinfo.output_width) * 4);
        // CMYK has no plain way into RGB: the file's own profile gives the
        // colours the printer meant, whether the caller wants sRGB or not.
        if (!s.result.metadata.icc.isEmpty()) {
            s.cmykProfile = std::make_unique<CmykToSrgb>(s.result.metadata.icc, s.cinfo.saw_Adobe_marker);
            if (!s.cmykProfile->isValid())
                s.cmykProfile.reset();
            s.result.metadata.convertedToSrgb = s.cmykProfile != nullptr;
        }
    }
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int y = int(s.cinfo.output_scanline);
        if (cmyk) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(s.cmykRow.data());
            jpeg_read_scanlines(&s.cinfo, &row, 1);
            QRgb *out = reinterpret_cast<QRgb *>(s.result.image.scanLine(y));
            if (s.cmykProfile)
                s.cmykProfile->convertRow(row, out, int(s.cinfo.output_width));
            else
                cmykToRgb32(row, out, int(s.cinfo.output_width), s.cinfo.saw_Adobe_marker);
        } else {
            // Straight into the picture, several rows a call: the merged
            // upsampler of reduced decodes otherwise goes through a spare row.
            JSAMPROW rows[rowsPerCall];
            const int count = qMin(rowsPerCall, int(s.cinfo.output_height) - y);
            for (int i = 0; i < count; ++i)
                rows[i] = s.result.image.scanLine(y + i);
            jpeg_read_scanlines(&s.cinfo, rows, JDIMENSION(count));
        }
    }
    // A truncated file has already been padded with grey by libjpeg (with a
    // warning); finishing would only raise another warning. The picture is
    // then only partly there, or not at all when the file ends before any
    // of its coded data.
    jpeg_abort_decompress(&s.cinfo);
    if (s.err.cutShort) {
        const size_t start = firstScanData(data);
        size_t end = data.size();
        if (end >= 2 && data[end - 2] == 0xFF && data[end - 1] == 0xD9)
            end -= 2;
        if (start == 0 || start >= end) {
            s.result.error = QStringLiteral("The JPEG file holds no pixel data: it ends before its picture.");
            return false;
        }
        s.result.warning = incompleteWarning();
    }
    return true;
}

// The compressed bytes go straight into the QByteArray the caller gets.
// libjpeg's own memory destination starts at 4 KB and copies into a new
// buffer at each doubling, which for a 24 MP photo touched four times the
// memory the file needs and cost a final copy besides. This one starts
// near the expected size (pages never written are never touched), is
// backed by huge pages when large, and grows in place where the allocator
// can.
struct Destination
{
    jpeg_destination_mgr base{};
    QByteArray bytes;
};

void startDestination(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<Destination *>(cinfo->dest);
    d->base.next_output_byte = reinterpret_cast<JOCTET *>(d->bytes.data());
    d->base.free_in_buffer = size_t(d->bytes.size());
}

// Called when the buffer is full.
boolean growDestination(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<Destination *>(cinfo->dest);
    const qsizetype used = d->bytes.size();
    bool grown = true;
    try {
        d->bytes.resize(used * 2);
    } catch (const std::bad_alloc &) {
        grown = false;
    }
    if (!grown) // outside the handler: error_exit jumps away
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    adviseHugePages(d->bytes.data(), d->bytes.size());
    d->base.next_output_byte = reinterpret_cast<JOCTET *>(d->bytes.data()) + used;
    d->base.free_in_buffer = size_t(d->bytes.size() - used);
    return TRUE;
}

void finishDestination(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<Destination *>(cinfo->dest);
    d->bytes.truncate(d->bytes.size() - qsizetype(d->base.free_in_buffer));
}

struct EncodeState
{
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    Destination destination;
};

// The QImage layouts libjpeg-turbo takes as they are; JCS_UNKNOWN for the
// others. The fourth byte of the 32-bit ones is skipped, which is what a
// conversion to RGB32 would do with alpha too.
J_COLOR_SPACE inputSpace(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return JCS_GRAYSCALE;
    case QImage::Format_RGB888:
        return JCS_EXT_RGB;
    case QImage::Format_BGR888:
        return JCS_EXT_BGR;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return JCS_EXT_BGRX;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return JCS_EXT_RGBX;
    default:
        return JCS_UNKNOWN;
    }
}

void encodeInto(EncodeState &s, const QImage &image, const EncodeOptions &options)
{
    jpeg_create_compress(&s.cinfo);
    s.destination.base.init_destination = startDestination;
    s.destination.base.empty_output_buffer = growDestination;
    s.destination.base.term_destination = finishDestination;
    s.cinfo.dest = &s.destination.base;
    s.cinfo.image_width = JDIMENSION(image.width());
    s.cinfo.image_height = JDIMENSION(image.height());
    s.cinfo.in_color_space = inputSpace(image.format());
    s.cinfo.input_components = image.depth() / 8;
    // cjpeg's defaults: 4:2:0, the accurate integer DCT, no optimised
    // Huffman tables.
    jpeg_set_defaults(&s.cinfo);
    jpeg_set_quality(&s.cinfo, qBound(1, options.quality, 100), TRUE);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        s.cinfo.density_unit = 1;
        s.cinfo.X_density = UINT16(qBound(1, qRound(image.dotsPerMeterX() * 0.0254), 65535));
        s.cinfo.Y_density = UINT16(qBound(1, qRound(image.dotsPerMeterY() * 0.0254), 65535));
    }
    jpeg_start_compress(&s.cinfo, TRUE);
    const QByteArray &icc = options.metadata.icc;
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&s.cinfo, reinterpret_cast<const JOCTET *>(icc.constData()),
                               unsigned(icc.size()));
    // Rows go straight from the picture; libjpeg-turbo converts them to
    // YCbCr itself as it takes them.
    while (s.cinfo.next_scanline < s.cinfo.image_height) {
        const int y = int(s.cinfo.next_scanline);
        JSAMPROW rows[rowsPerCall];
        const int count = qMin(rowsPerCall, image.height() - y);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<uchar *>(image.constScanLine(y + i));
        jpeg_write_scanlines(&s.cinfo, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&s.cinfo);
}

} // namespace

DecodeResult decodeJpeg(ByteView data, const DecodeRequest &request)
{
    auto s = std::make_unique<DecodeState>();
    s->cinfo.err = jpeg_std_error(&s->err.base);
    s->err.base.error_exit = errorExit;
    s->err.base.emit_message = noteWarning;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return DecodeResult::failure(QStringLiteral("Not a readable JPEG file: %1").arg(s->err.message));
    }
    const bool ok = decodeInto(*s, data, request);
    jpeg_destroy_decompress(&s->cinfo);
    if (!ok)
        return DecodeResult::failure(s->result.error);
    setDpi(s->result.image, s->result.facts.dpiX, s->result.facts.dpiY);
    return std::move(s->result);
}

EncodeResult encodeJpeg(const QImage &source, const EncodeOptions &options)
{
    // JPEG holds only grey or 24-bit colour: a reduced palette is written as
    // the colours it reduced to.
    // With a profile the kind of picture is the one it describes: grey only
    // when the picture is held as grey.
    const bool grey = options.metadata.icc.isEmpty() ? source.isGrayscale() && !source.hasAlphaChannel()
                                                     : source.format() == QImage::Format_Grayscale8;
    const bool direct = inputSpace(source.format()) != JCS_UNKNOWN;
    const QImage image = grey     ? source.convertToFormat(QImage::Format_Grayscale8)
                         : direct ? source
                                  : source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode the picture."));
    auto s = std::make_unique<EncodeState>();
    // Half a byte per input byte, more than photos take at any usual quality
    // (about a third of a byte per pixel at 90); pages never written are
    // never touched, so the room costs nothing.
    s->destination.bytes.resize(qMax<qsizetype>(
        qsizetype(image.width()) * image.height() * (image.depth() / 8) / 2, qsizetype(1) << 16));
    adviseHugePages(s->destination.bytes.data(), s->destination.bytes.size());
    s->cinfo.err = jpeg_std_error(&s->err.base);
    s->err.base.error_exit = errorExit;
    s->err.base.emit_message = silence;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_compress(&s->cinfo);
        return EncodeResult::failure(QStringLiteral("JPEG encoding failed: %1").arg(s->err.message));
    }
    encodeInto(*s, image, options);
    jpeg_destroy_compress(&s->cinfo);
    EncodeResult r;
    r.data = std::move(s->destination.bytes);
    return r;
}

} // namespace lumora::codecs
