// HEIC, HEIF and AVIF through libheif. libheif turns the picture upright
// itself (irot/imir boxes), so no EXIF orientation is applied on top.
// Built as the codec module lumora-codec-heif (CodecModule.h); the registry
// runs it in a child process (CodecModules.cpp).
#include "CodecModule.h"
#include "DecodeGuard.h"
#include "DecoderProtocol.h"

#include <cmath>
#include <cstring>
#include <libheif/heif.h>

namespace lumora::codecs {
namespace {

DecodeResult decodeHeif(ByteView data, const char *, const DecodeRequest &request)
{
    std::unique_ptr<heif_context, void (*)(heif_context *)> ctx(heif_context_alloc(), heif_context_free);
    if (!ctx)
        return DecodeResult::failure(QStringLiteral("Not enough memory to read HEIF."));
    // libheif's own guard is on each side; the pixel count is checked below.
    heif_context_set_maximum_image_size_limit(ctx.get(),
                                              int(qMin<qint64>(request.limits.maxPixels, 1 << 20)));
    heif_error err = heif_context_read_from_memory_without_copy(ctx.get(), data.data(), data.size(), nullptr);
    heif_image_handle *raw = nullptr;
    if (err.code == heif_error_Ok)
        err = heif_context_get_primary_image_handle(ctx.get(), &raw);
    if (err.code != heif_error_Ok)
        return DecodeResult::failure(
            QStringLiteral("Not a readable HEIF file: %1").arg(QString::fromUtf8(err.message)));
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle *)> handle(raw,
                                                                                   heif_image_handle_release);
    DecodeResult r;
    const int w = heif_image_handle_get_width(handle.get()), h = heif_image_handle_get_height(handle.get());
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    r.facts.size = QSize(w, h);
    r.facts.bitsPerPixel = heif_image_handle_get_luma_bits_per_pixel(handle.get()) * (alpha ? 4 : 3);
    r.error = checkDimensions(w, h, 4, request.limits);
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);
    // An embedded ICC profile (phones store Display P3 this way); the caller
    // applies it. Profiles given only as nclx numbers are not read.
    if (const size_t n = heif_image_handle_get_raw_color_profile_size(handle.get());
        n > 0 && n <= size_t(decoderhelper::maxProfileBytes)) {
        QByteArray icc(qsizetype(n), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code == heif_error_Ok)
            r.metadata.icc = icc;
    }
    heif_image *img = nullptr;
    err = heif_decode_image(handle.get(), &img, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    if (err.code != heif_error_Ok)
        return DecodeResult::failure(
            QStringLiteral("Damaged HEIF file: %1").arg(QString::fromUtf8(err.message)));
    std::unique_ptr<heif_image, void (*)(const heif_image *)> decoded(img, heif_image_release);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int ow = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int oh = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (!plane || ow <= 0 || oh <= 0)
        return DecodeResult::failure(QStringLiteral("Damaged HEIF file: no pixels."));
    // Rows are copied, not converted: this runs in a forked child, where
    // Qt's multi-threaded conversions would wait for threads that do not
    // exist. The parent converts.
    r.image = allocateImage(ow, oh, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, request.limits,
                            &r.error);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    const size_t rowBytes = size_t(ow) * (alpha ? 4 : 3);
    for (int y = 0; y < oh; ++y)
        memcpy(r.image.scanLine(y), plane + size_t(y) * size_t(stride), rowBytes);
    return r;
}

// AVIF only: the AV1 encoder (libaom) ships with libheif here, HEVC's does
// not. Runs in this process: the picture is ours, not a file's.
EncodeResult encodeAvif(const QImage &source, const char *, const EncodeOptions &options)
{
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    std::unique_ptr<heif_context, void (*)(heif_context *)> ctx(heif_context_alloc(), heif_context_free);
    heif_encoder *rawEncoder = nullptr;
    if (!ctx || heif_context_get_encoder_for_format(ctx.get(), heif_compression_AV1, &rawEncoder).code !=
                    heif_error_Ok)
        return EncodeResult::failure(QStringLiteral("No AV1 encoder is available to write AVIF."));
    std::unique_ptr<heif_encoder, void (*)(heif_encoder *)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), qBound(1, options.quality, 100));
    heif_image *rawImage = nullptr;
    if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage)
            .code != heif_error_Ok)
        return EncodeResult::failure(QStringLiteral("Not enough memory to write AVIF."));
    std::unique_ptr<heif_image, void (*)(const heif_image *)> picture(rawImage, heif_image_release);
    int stride = 0;
    if (heif_image_add_plane(picture.get(), heif_channel_interleaved, image.width(), image.height(), 8)
            .code != heif_error_Ok)
        return EncodeResult::failure(QStringLiteral("Not enough memory to write AVIF."));
    uint8_t *plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
    const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(plane + size_t(y) * size_t(stride), image.constScanLine(y), rowBytes);
    heif_error err = heif_context_encode_image(ctx.get(), picture.get(), encoder.get(), nullptr, nullptr);
    EncodeResult r;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context *, const void *data, size_t size, void *userdata) {
        static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    if (err.code == heif_error_Ok)
        err = heif_context_write(ctx.get(), &writer, &r.data);
    if (err.code != heif_error_Ok)
        return EncodeResult::failure(
            QStringLiteral("AVIF encoding failed: %1").arg(QString::fromUtf8(err.message)));
    return r;
}

} // namespace
} // namespace lumora::codecs

LUMORA_CODEC_MODULE_ENTRY
{
    using namespace lumora::codecs;
    static const CodecModule module{codecModuleAbi, decodeHeif, encodeAvif};
    return host && host->abi == codecModuleAbi ? &module : nullptr;
}
