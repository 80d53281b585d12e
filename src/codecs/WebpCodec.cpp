// WebP through libwebp; the first frame of an animation via the demuxer.
#include "Coders.h"
#include "DecodeGuard.h"
#include "ExifOrientation.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

namespace lumora::codecs {

// Decodes the first frame straight into the memory of the returned QImage. The EXIF orientation
// and the ICC profile are only recorded in the result; the pixels are neither turned nor
// colour-converted here. facts.size keeps the stored size even when a smaller image is delivered.
DecodeResult decodeWebp(ByteView data, const DecodeRequest &request)
{
    // The demuxer refers to these bytes without copying them, so the caller's data must stay alive
    // until WebPDecode has run.
    WebPData whole{data.data(), data.size()};
    std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer *)> demux(WebPDemux(&whole), WebPDemuxDelete);
    if (!demux)
        return DecodeResult::failure(QStringLiteral("Not a readable WebP file."));
    DecodeResult r;
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        return DecodeResult::failure(QStringLiteral("The WebP file holds no picture."));
    WebPChunkIterator exif;
    if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &exif)) {
        r.facts.orientation = exifOrientation(ByteView(exif.chunk.bytes, exif.chunk.size));
        WebPDemuxReleaseChunkIterator(&exif);
    }
    WebPChunkIterator icc;
    if (WebPDemuxGetChunk(demux.get(), "ICCP", 1, &icc)) {
        r.metadata.icc =
            QByteArray(reinterpret_cast<const char *>(icc.chunk.bytes), qsizetype(icc.chunk.size));
        WebPDemuxReleaseChunkIterator(&icc);
    }
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    const bool ok =
        WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &config.input) == VP8_STATUS_OK;
    const uint8_t *bytes = frame.fragment.bytes;
    const size_t size = frame.fragment.size;
    // `bytes` and `size` stay usable after this, since they point into the input itself. Releasing
    // before `ok` is checked covers the failure path too.
    WebPDemuxReleaseIterator(&frame);
    if (!ok)
        return DecodeResult::failure(QStringLiteral("Damaged WebP file."));
    const int w = config.input.width, h = config.input.height;
    // The stored size against the pixel limit even when a scaled decode
    // would deliver less: libwebp decodes the whole frame to scale it.
    r.error = checkDimensions(w, h, 1, request.limits);
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);
    r.facts.size = QSize(w, h);
    r.facts.bitsPerPixel = config.input.has_alpha ? 32 : 24;
    QSize out(w, h);
    // Both sides must be larger than the request, or the full size is decoded. A 4000x2000 picture
    // with a minimum of 300x300 comes out as 600x300: the height meets the request and the width
    // exceeds it.
    if (!request.minimumSize.isEmpty() && w > request.minimumSize.width() &&
        h > request.minimumSize.height()) {
        // libwebp scales while decoding; ask for the smallest size that still
        // covers the request, with the picture's proportions.
        out = QSize(w, h).scaled(request.minimumSize, Qt::KeepAspectRatioByExpanding).boundedTo(QSize(w, h));
        config.options.use_scaling = 1;
        config.options.scaled_width = out.width();
        config.options.scaled_height = out.height();
    }
    r.image = allocateImage(out.width(), out.height(),
                            config.input.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                            request.limits, &r.error);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    // On a little-endian machine both QImage formats lie in memory as B, G, R, A with straight
    // alpha, so the decoder's output needs no conversion.
    config.output.colorspace = MODE_BGRA;
    // The pixel buffer belongs to the QImage. With this flag libwebp writes into it, and
    // WebPFreeDecBuffer below leaves it alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = r.image.bits();
    config.output.u.RGBA.stride = int(r.image.bytesPerLine());
    config.output.u.RGBA.size = size_t(r.image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(bytes, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return DecodeResult::failure(
            QStringLiteral("Damaged WebP file (libwebp status %1).").arg(int(status)));
    return r;
}

// Lossy at the asked quality, the alpha channel kept when the picture has one.
EncodeResult encodeWebp(const QImage &source, const EncodeOptions &options)
{
    const bool alpha = source.hasAlphaChannel();
    // These two formats have a fixed byte order, R first, which is what the two libwebp encoders
    // below read.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.width() > WEBP_MAX_DIMENSION || image.height() > WEBP_MAX_DIMENSION)
        return EncodeResult::failure(
            QStringLiteral("WebP holds pictures of up to %1 pixels a side.").arg(WEBP_MAX_DIMENSION));
    uint8_t *out = nullptr;
    const float quality = float(qBound(1, options.quality, 100));
    // The stride is passed because QImage pads its rows to four bytes: five RGB888 pixels are 15
    // bytes but take 16.
    const size_t size = alpha ? WebPEncodeRGBA(image.constBits(), image.width(), image.height(),
                                               int(image.bytesPerLine()), quality, &out)
                              : WebPEncodeRGB(image.constBits(), image.width(), image.height(),
                                              int(image.bytesPerLine()), quality, &out);
    // libwebp's simple encoders report failure by a size of zero.
    if (size == 0) {
        WebPFree(out);
        return EncodeResult::failure(QStringLiteral("WebP encoding failed."));
    }
    EncodeResult r;
    // QByteArray makes its own copy, so the buffer libwebp allocated can be released right after.
    r.data = QByteArray(reinterpret_cast<const char *>(out), qsizetype(size));
    WebPFree(out);
    return r;
}

} // namespace lumora::codecs
