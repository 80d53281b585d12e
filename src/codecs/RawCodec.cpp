// Camera RAW through LibRaw (the thread-safe build). The camera's embedded
// preview is used when it is large enough, as every photo browser does;
// otherwise the sensor data is developed with LibRaw's defaults.
// Built as the codec module lumora-codec-raw (CodecModule.h).
#include "CodecModule.h"
#include "DecodeGuard.h"

#include <libraw/libraw.h>

namespace lumora::codecs {
namespace {

// The registry that loaded the module; it decodes the JPEG previews.
const CodecHost *registry = nullptr;

// LibRaw's flip: 0 none, 3 180 degrees, 5 90 counter-clockwise, 6 90 clockwise.
int orientationFromFlip(int flip)
{
    // The results are EXIF orientation numbers: 3 is a half turn, 8 needs 90 degrees
    // counter-clockwise and 6 needs 90 clockwise. Any other flip counts as upright.
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

QImage fromBitmap(const libraw_processed_image_t *p, const DecodeLimits &limits, QString *error)
{
    // Widening width to size_t first keeps the product from overflowing int. A buffer shorter than
    // its stated dimensions is refused here, before QImage reads rows from it.
    if (p->bits != 8 || (p->colors != 3 && p->colors != 1) ||
        p->data_size < size_t(p->width) * p->height * p->colors) {
        *error = QStringLiteral("Unsupported RAW bitmap layout.");
        return {};
    }
    *error = checkDimensions(p->width, p->height, 4, limits);
    if (!error->isEmpty())
        return {};
    // The stride is passed because these rows have no padding, while QImage would assume rows
    // aligned to four bytes: 101 RGB pixels take 303 bytes, not 304.
    const QImage view(p->data, p->width, p->height, int(p->width) * p->colors,
                      p->colors == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    return view.convertToFormat(p->colors == 3 ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
}

DecodeResult decodeRaw(ByteView data, const char *, const DecodeRequest &request)
{
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    // LibRaw keeps reading from this buffer in the unpack calls below, so data must outlive raw.
    if (raw->open_buffer(const_cast<uchar *>(data.data()), data.size()) != LIBRAW_SUCCESS)
        return DecodeResult::failure(QStringLiteral("Not a readable camera RAW file."));
    DecodeResult r;
    const auto &sizes = raw->imgdata.sizes;
    // This stays the full picture's size even when a smaller preview or a half-size development is
    // returned.
    r.facts.size = QSize(sizes.width, sizes.height);
    r.facts.bitsPerPixel = 24;
    r.error = checkDimensions(sizes.raw_width, sizes.raw_height, 8, request.limits);
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);
    const int flip = sizes.flip;
    // Quarter turns swap the sides: 6000 x 4000 with flip 6 is reported as 4000 x 6000.
    if (sizes.flip == 5 || sizes.flip == 6)
        r.facts.size.transpose();

    int err = 0;
    const auto &thumb = raw->imgdata.thumbnail;
    // Without a minimum size, the preview needs half the picture's width: 3000 pixels for a
    // 6000-pixel picture.
    const bool previewFits =
        request.minimumSize.isEmpty()
            ? thumb.twidth >= sizes.width / 2
            : thumb.twidth >= request.minimumSize.width() && thumb.theight >= request.minimumSize.height();
    if (previewFits && raw->unpack_thumb() == LIBRAW_SUCCESS) {
        if (libraw_processed_image_t *p = raw->dcraw_make_mem_thumb(&err)) {
            DecodeResult preview;
            if (p->type == LIBRAW_IMAGE_JPEG) {
                DecodeRequest inner = request;
                // The preview stays unturned because its orientation is reported from flip below;
                // turning it here too would make a caller that applies the orientation turn it
                // twice.
                inner.autoOrient = false;
                preview =
                    registry->decodeData(ByteView(p->data, p->data_size), QStringLiteral(".JPG"), inner);
            } else {
                preview.image = fromBitmap(p, request.limits, &preview.error);
            }
            LibRaw::dcraw_clear_mem(p);
            // A preview that fails to decode is no error for the file: its message is dropped and
            // the sensor data is developed instead.
            if (preview.ok()) {
                r.image = preview.image;
                r.facts.orientation = orientationFromFlip(flip);
                return r;
            }
        }
    }
    // Developing the sensor data; half size is plenty for anything smaller.
    if (!request.minimumSize.isEmpty() && request.minimumSize.width() * 2 <= sizes.width &&
        request.minimumSize.height() * 2 <= sizes.height)
        raw->imgdata.params.half_size = 1;
    // half_size must be set before dcraw_process reads it. A request for 3000 x 2000 from a 6000 x
    // 4000 picture still qualifies.
    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
        return DecodeResult::failure(QStringLiteral("Damaged or unsupported camera RAW file."));
    libraw_processed_image_t *p = raw->dcraw_make_mem_image(&err);
    if (!p)
        return DecodeResult::failure(QStringLiteral("Not enough memory to develop the RAW file."));
    r.image = fromBitmap(p, request.limits, &r.error);
    LibRaw::dcraw_clear_mem(p);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    return r; // LibRaw turned the developed picture already
}

} // namespace
} // namespace lumora::codecs

// The abi is compared before decodeData is touched, since the struct's layout is only known once
// they agree. Setting registry before returning the module ensures decodeRaw has a host for JPEG
// previews.
LUMORA_CODEC_MODULE_ENTRY
{
    using namespace lumora::codecs;
    static const CodecModule module{codecModuleAbi, decodeRaw, nullptr};
    if (!host || host->abi != codecModuleAbi || !host->decodeData)
        return nullptr;
    registry = host;
    return &module;
}
