// JPEG through libjpeg-turbo's libjpeg API. Decoding scales in the DCT
// domain (1/2 .. 1/8) when the caller needs less than full size, which is
// what makes thumbnails of camera photos cheap.
#include "Coders.h"
#include "DecodeGuard.h"
#include "ExifOrientation.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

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
};

void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt data that libjpeg can step over) are ignored so that a
// slightly damaged photo still shows, as every common viewer does.
void silence(j_common_ptr, int) {}

struct DecodeState
{
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    DecodeResult result;
    QByteArray cmykRow;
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
}

// Runs inside the setjmp region: no objects with destructors are created here
// except through `s`.
bool decodeInto(DecodeState &s, ByteView data, const DecodeRequest &request)
{
    jpeg_create_decompress(&s.cinfo);
    jpeg_mem_src(&s.cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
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

    // The header's size is checked before libjpeg allocates anything large.
    s.result.error = checkDimensions(s.cinfo.image_width, s.cinfo.image_height, 4, request.limits);
    if (!s.result.error.isEmpty())
        return false;
    jpeg_start_decompress(&s.cinfo);
    s.result.image = allocateImage(s.cinfo.output_width, s.cinfo.output_height,
                                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32, request.limits,
                                   &s.result.error);
    if (s.result.image.isNull())
        return false;
    if (cmyk)
        s.cmykRow.resize(qsizetype(s.cinfo.output_width) * 4);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int y = int(s.cinfo.output_scanline);
        if (cmyk) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(s.cmykRow.data());
            jpeg_read_scanlines(&s.cinfo, &row, 1);
            cmykToRgb32(row, reinterpret_cast<QRgb *>(s.result.image.scanLine(y)), int(s.cinfo.output_width),
                        s.cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW row = s.result.image.scanLine(y);
            jpeg_read_scanlines(&s.cinfo, &row, 1);
        }
    }
    // A truncated file has already been padded with grey by libjpeg (with a
    // warning); finishing would only raise another warning.
    jpeg_abort_decompress(&s.cinfo);
    return true;
}

struct EncodeState
{
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
};

void encodeInto(EncodeState &s, const QImage &image, const EncodeOptions &options)
{
    jpeg_create_compress(&s.cinfo);
    jpeg_mem_dest(&s.cinfo, &s.buffer, &s.size);
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const bool packed = image.format() == QImage::Format_RGB888;
    s.cinfo.image_width = JDIMENSION(image.width());
    s.cinfo.image_height = JDIMENSION(image.height());
    s.cinfo.input_components = grey ? 1 : packed ? 3 : 4;
    s.cinfo.in_color_space = grey ? JCS_GRAYSCALE : packed ? JCS_RGB : JCS_EXT_BGRX;
    jpeg_set_defaults(&s.cinfo);
    jpeg_set_quality(&s.cinfo, qBound(1, options.quality, 100), TRUE);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        s.cinfo.density_unit = 1;
        s.cinfo.X_density = UINT16(qBound(1, qRound(image.dotsPerMeterX() * 0.0254), 65535));
        s.cinfo.Y_density = UINT16(qBound(1, qRound(image.dotsPerMeterY() * 0.0254), 65535));
    }
    jpeg_start_compress(&s.cinfo, TRUE);
    while (s.cinfo.next_scanline < s.cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(image.constScanLine(int(s.cinfo.next_scanline)));
        jpeg_write_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_compress(&s.cinfo);
}

} // namespace

DecodeResult decodeJpeg(ByteView data, const DecodeRequest &request)
{
    auto s = std::make_unique<DecodeState>();
    s->cinfo.err = jpeg_std_error(&s->err.base);
    s->err.base.error_exit = errorExit;
    s->err.base.emit_message = silence;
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
    const bool grey = source.isGrayscale() && !source.hasAlphaChannel();
    const bool direct = source.format() == QImage::Format_RGB888 || source.format() == QImage::Format_RGB32;
    const QImage image = grey     ? source.convertToFormat(QImage::Format_Grayscale8)
                         : direct ? source
                                  : source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode the picture."));
    auto s = std::make_unique<EncodeState>();
    s->cinfo.err = jpeg_std_error(&s->err.base);
    s->err.base.error_exit = errorExit;
    s->err.base.emit_message = silence;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_compress(&s->cinfo);
        free(s->buffer);
        return EncodeResult::failure(QStringLiteral("JPEG encoding failed: %1").arg(s->err.message));
    }
    encodeInto(*s, image, options);
    jpeg_destroy_compress(&s->cinfo);
    EncodeResult r;
    r.data = QByteArray(reinterpret_cast<const char *>(s->buffer), qsizetype(s->size));
    free(s->buffer);
    return r;
}

} // namespace lumora::codecs
