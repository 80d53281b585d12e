// HD Photo / JPEG XR (.HDP, .WMP) through libjxr's glue layer. Decoding
// converts any stored pixel format to 24-bit BGR or 32-bit BGRA with the
// library's own converter; encoding is lossless (quantiser index 1).
// Built as the codec module lumora-codec-jxr (CodecModule.h); the registry
// runs its decoder in a child process (CodecModules.cpp).
#include "CodecModule.h"
#include "DecodeGuard.h"

#include <QTemporaryFile>
#include <vector>

// The glue headers are C written for Windows compilers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow=local"
#include <JXRGlue.h>
#pragma GCC diagnostic pop

namespace lumora::codecs {
namespace {

// Owns the glue objects of one decode, so decodeJxr can return at any step. Only pointers that
// were set are released, the converter first because it was initialised with the decoder.
struct Decoding
{
    struct WMPStream *stream = nullptr;
    PKImageDecode *decoder = nullptr;
    PKCodecFactory *factory = nullptr;
    PKFormatConverter *converter = nullptr;
    ~Decoding()
    {
        if (converter)
            converter->Release(&converter);
        if (decoder)
            decoder->Release(&decoder); // also closes the stream it was given
        else if (stream)
            CloseWS_Memory(&stream);
        if (factory)
            factory->Release(&factory);
    }
};

// A format that the library's table does not know counts as opaque and so is decoded to BGR.
bool hasAlpha(const PKPixelFormatGUID &format)
{
    PKPixelInfo info;
    info.pGUIDPixFmt = &format;
    if (PixelFormatLookup(&info, LOOKUP_FORWARD) < 0)
        return false;
    return (info.grBit & PK_pixfmtHasAlpha) != 0;
}

// The header facts are read and checked before the image is allocated; the samples are decoded
// only in the final Copy, straight into the image's own memory.
DecodeResult decodeJxr(ByteView data, const char *, const DecodeRequest &request)
{
    Decoding d;
    // The memory stream reads the caller's bytes in place, so data must outlive d; the cast only
    // fits the C signature.
    if (CreateWS_Memory(&d.stream, const_cast<uchar *>(data.data()), data.size()) < 0 ||
        PKImageDecode_Create_WMP(&d.decoder) < 0)
        return DecodeResult::failure(QStringLiteral("Not enough memory to read HD Photo."));
    if (d.decoder->Initialize(d.decoder, d.stream) < 0)
        return DecodeResult::failure(QStringLiteral("Not a readable HD Photo file."));
    // From here the decoder's Release closes the stream, which is why the destructor closes it
    // itself only when there is no decoder.
    d.decoder->fStreamOwner = TRUE;
    I32 w = 0, h = 0;
    PKPixelFormatGUID source;
    d.decoder->GetSize(d.decoder, &w, &h);
    d.decoder->GetPixelFormat(d.decoder, &source);
    DecodeResult r;
    r.error = checkDimensions(w, h, 4, request.limits);
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);
    r.facts.size = QSize(w, h);
    Float dpiX = 0, dpiY = 0;
    d.decoder->GetResolution(d.decoder, &dpiX, &dpiY);
    r.facts.dpiX = dpiX;
    r.facts.dpiY = dpiY;
    const bool alpha = hasAlpha(source);
    // The depth of the converted picture, not of the stored one: a 48-bit RGB file reports 24.
    r.facts.bitsPerPixel = alpha ? 32 : 24;
    // On a little-endian machine ARGB32 lies in memory as B, G, R, A, so the converter's output
    // needs no reordering.
    const PKPixelFormatGUID target = alpha ? GUID_PKPixelFormat32bppBGRA : GUID_PKPixelFormat24bppBGR;
    if (PKCreateCodecFactory(&d.factory, WMP_SDK_VERSION) < 0 ||
        d.factory->CreateFormatConverter(&d.converter) < 0 ||
        d.converter->Initialize(d.converter, d.decoder, nullptr, target) < 0)
        return DecodeResult::failure(QStringLiteral("Unsupported HD Photo pixel format."));
    r.image =
        allocateImage(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888, request.limits, &r.error);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    PKRect rect = {0, 0, w, h};
    // 2 decodes the alpha plane along with the colours, 0 leaves it out. It must be set before
    // Copy, which starts the decoding.
    d.decoder->WMP.wmiSCP.uAlphaMode = alpha ? 2 : 0;
    // The stride is passed because QImage pads rows to four bytes: 5 BGR pixels take 15 bytes in a
    // 16-byte row.
    if (d.converter->Copy(d.converter, &rect, r.image.bits(), U32(r.image.bytesPerLine())) < 0)
        return DecodeResult::failure(QStringLiteral("Damaged HD Photo file."));
    // Left as decoded: this runs in a forked child, and the parent converts.
    return r;
}

EncodeResult encodeJxr(const QImage &source, const char *, const EncodeOptions &)
{
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    // The glue layer writes to a file or a fixed buffer of unknown need;
    // a temporary file is the simple honest choice.
    QTemporaryFile file;
    if (image.isNull() || !file.open())
        return EncodeResult::failure(QStringLiteral("Cannot prepare HD Photo encoding."));
    const QByteArray name = QFile::encodeName(file.fileName());
    // open() was needed to create the file and its unique name; the glue layer now opens it again
    // by that name.
    file.close();
    struct WMPStream *stream = nullptr;
    PKImageEncode *encoder = nullptr;
    if (CreateWS_File(&stream, name.constData(), "wb") < 0)
        return EncodeResult::failure(QStringLiteral("Cannot write the HD Photo file."));
    if (PKImageEncode_Create_WMP(&encoder) < 0) {
        // There is no encoder yet whose Release would close the stream.
        CloseWS_File(&stream);
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode HD Photo."));
    }
    CWMIStrCodecParam params = {};
    params.uiDefaultQPIndex = 1; // lossless
    params.uiDefaultQPIndexAlpha = 1;
    // Full chroma resolution: a subsampled format would lose colour detail whatever the quantiser.
    params.cfColorFormat = YUV_444;
    params.bdBitDepth = BD_LONG;
    params.bfBitstreamFormat = FREQUENCY;
    params.olOverlap = OL_ONE;
    params.sbSubband = SB_ALL;
    params.uAlphaMode = alpha ? 2 : 0;
    // After a failure the later calls are skipped, but control still reaches Release.
    bool ok = encoder->Initialize(encoder, stream, &params, sizeof params) >= 0;
    ok = ok && encoder->SetPixelFormat(encoder,
                                       alpha ? GUID_PKPixelFormat32bppBGRA : GUID_PKPixelFormat24bppBGR) >= 0;
    ok = ok && encoder->SetSize(encoder, image.width(), image.height()) >= 0;
    // Dots per metre become dots per inch: 3780 gives 96.012. An unset resolution gives 96.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96;
    ok = ok && encoder->SetResolution(encoder, Float(dpiX), Float(dpiY)) >= 0;
    ok = ok && encoder->WritePixels(encoder, U32(image.height()), const_cast<U8 *>(image.constBits()),
                                    U32(image.bytesPerLine())) >= 0;
    encoder->Release(&encoder); // closes the stream
    if (!ok)
        return EncodeResult::failure(QStringLiteral("HD Photo encoding failed."));
    // The encoder had to be released first so that all bytes are in the file, and `file` must
    // still be alive, as its destructor deletes it.
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return EncodeResult::failure(QStringLiteral("Cannot read back the HD Photo file."));
    EncodeResult r;
    r.data = written.readAll();
    return r;
}

} // namespace
} // namespace lumora::codecs

// Gives null for a missing host or a different ABI number. The table is static, so the pointer
// stays valid after the call.
LUMORA_CODEC_MODULE_ENTRY
{
    using namespace lumora::codecs;
    static const CodecModule module{codecModuleAbi, decodeJxr, encodeJxr};
    return host && host->abi == codecModuleAbi ? &module : nullptr;
}
