// JPEG 2000 through OpenJPEG: JP2 files and bare J2K codestreams. Decoding
// drops resolution levels when the caller needs less than full size.
// Encoding is lossless (reversible 5/3 wavelet), so pictures survive a save.
// Built as the codec module lumora-codec-jpeg2000 (CodecModule.h).
#include "CodecModule.h"
#include "DecodeGuard.h"

#include <cstring>
#include <openjpeg.h>

namespace lumora::codecs {
namespace {

// OpenJPEG reaches memory through the four callbacks below, which share one Stream as their user
// data: a decode reads from input, an encode collects into output, and pos is the one position for
// both. A non-null input.data() is what marks the stream as a reading one, so size() and the
// limits in skipProc and seekProc depend on it. The two entry functions fill a Stream, hand it to
// makeStream, then run the library's calls in their fixed order, with Handles releasing whatever
// was created on every return.
struct Stream
{
    ByteView input;
    QByteArray output;
    qint64 pos = 0;
    qint64 size() const { return input.data() ? qint64(input.size()) : output.size(); }
};

// Delivers what is left when less than n remains: with 10 bytes left and 65536 asked for, it
// returns 10, and the next call returns -1, OpenJPEG's mark for the end of the data.
OPJ_SIZE_T readProc(void *buffer, OPJ_SIZE_T n, void *user)
{
    auto *s = static_cast<Stream *>(user);
    const qint64 left = s->size() - s->pos;
    if (left <= 0)
        return OPJ_SIZE_T(-1);
    const qint64 count = qMin<qint64>(qint64(n), left);
    memcpy(buffer, s->input.data() + s->pos, size_t(count));
    s->pos += count;
    return OPJ_SIZE_T(count);
}

// Overwrites or extends: output grows only when the write passes its end, so after seekProc has
// moved back to patch an earlier field, the bytes behind it stay.
OPJ_SIZE_T writeProc(void *buffer, OPJ_SIZE_T n, void *user)
{
    auto *s = static_cast<Stream *>(user);
    if (s->pos + qint64(n) > s->output.size())
        s->output.resize(qsizetype(s->pos + qint64(n)));
    memcpy(s->output.data() + s->pos, buffer, n);
    s->pos += qint64(n);
    return n;
}

// A skip may go backwards, but not before the start. Reading stops at the end of input; writing
// may move beyond the current end, because writeProc enlarges the array when bytes arrive there.
OPJ_OFF_T skipProc(OPJ_OFF_T n, void *user)
{
    auto *s = static_cast<Stream *>(user);
    const qint64 target = s->pos + n;
    if (target < 0)
        return -1;
    s->pos = s->input.data() ? qMin(target, s->size()) : target;
    return n;
}

OPJ_BOOL seekProc(OPJ_OFF_T n, void *user)
{
    auto *s = static_cast<Stream *>(user);
    if (n < 0 || (s->input.data() && n > s->size()))
        return OPJ_FALSE;
    s->pos = n;
    return OPJ_TRUE;
}

// Keeps the first error of a run and drops later ones. The user pointer is the QString of the
// calling function, which adds the text to its failure message.
void recordMessage(const char *msg, void *user)
{
    auto *text = static_cast<QString *>(user);
    if (text->isEmpty())
        *text = QString::fromUtf8(msg).trimmed();
}

void ignoreMessage(const char *, void *) {}

// Owns the three OpenJPEG objects, each null until created, so an early return at any stage frees
// just what exists.
struct Handles
{
    opj_codec_t *codec = nullptr;
    opj_stream_t *stream = nullptr;
    opj_image_t *image = nullptr;
    ~Handles()
    {
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

// The null free function leaves s with the caller: the stream holds only its address, so s must
// stay in place while the codec runs. The length is taken now, which for an encode is still 0.
opj_stream_t *makeStream(Stream &s, bool input)
{
    opj_stream_t *stream = opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream)
        return nullptr;
    opj_stream_set_user_data(stream, &s, nullptr);
    opj_stream_set_user_data_length(stream, OPJ_UINT64(s.size()));
    opj_stream_set_read_function(stream, readProc);
    opj_stream_set_write_function(stream, writeProc);
    opj_stream_set_skip_function(stream, skipProc);
    opj_stream_set_seek_function(stream, seekProc);
    return stream;
}

// One sample scaled to 8 bits; components may be subsampled (dx, dy).
inline int sampleAt(const opj_image_comp_t &c, int x, int y)
{
    // With dx 2, columns 4 and 5 both read sample 2. The clamp repeats the last sample where a
    // component is smaller than the picture asks for.
    const int cx = qMin(int(x / qMax<OPJ_UINT32>(c.dx, 1)), int(c.w) - 1);
    const int cy = qMin(int(y / qMax<OPJ_UINT32>(c.dy, 1)), int(c.h) - 1);
    int v = c.data[size_t(cy) * c.w + size_t(cx)];
    // Signed samples are centred on zero; for 8 bits, -128..127 becomes 0..255.
    if (c.sgnd)
        v += 1 << (c.prec - 1);
    // Deep samples lose their low bits (12 bits: 4095 >> 4 = 255). Shallow ones are stretched so
    // that full scale stays white: 4-bit 15 gives 255 and 7 gives 119.
    if (c.prec > 8)
        v >>= (c.prec - 8);
    else if (c.prec < 8)
        v = v * 255 / ((1 << c.prec) - 1);
    return qBound(0, v, 255);
}

// Guards sampleAt, which needs data, a nonzero size for its clamps and a precision that its int
// shifts can take. Four components are enough to check, since decoding reads none beyond the
// fourth.
bool componentsUsable(const opj_image_t *img)
{
    if (img->numcomps < 1)
        return false;
    for (OPJ_UINT32 i = 0; i < img->numcomps && i < 4; ++i) {
        const opj_image_comp_t &c = img->comps[i];
        if (!c.data || c.w == 0 || c.h == 0 || c.prec < 1 || c.prec > 31)
            return false;
    }
    return true;
}

DecodeResult decodeJpeg2000(ByteView data, const char *, const DecodeRequest &request)
{
    static const uchar jp2Signature[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '};
    // Data without this signature, or shorter than it, is tried as a bare codestream, and
    // opj_read_header then turns down what is neither.
    const bool jp2 = data.size() >= 8 && memcmp(data.data(), jp2Signature, 8) == 0;
    Stream s;
    s.input = data;
    Handles h;
    QString message;
    h.codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    h.stream = makeStream(s, true);
    if (!h.codec || !h.stream)
        return DecodeResult::failure(QStringLiteral("Not enough memory to read JPEG 2000."));
    opj_set_error_handler(h.codec, recordMessage, &message);
    opj_set_warning_handler(h.codec, ignoreMessage, nullptr);
    opj_set_info_handler(h.codec, ignoreMessage, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(h.codec, &params) || !opj_read_header(h.stream, h.codec, &h.image) || !h.image)
        return DecodeResult::failure(QStringLiteral("Not a readable JPEG 2000 file: %1").arg(message));

    DecodeResult r;
    const qint64 w = qint64(h.image->x1) - h.image->x0, hgt = qint64(h.image->y1) - h.image->y0;
    // Checked from the header alone, before opj_decode is asked for any pixels.
    r.error = checkDimensions(w, hgt, qMax<int>(4, int(h.image->numcomps)), request.limits);
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);
    r.facts.size = QSize(int(w), int(hgt));
    r.facts.bitsPerPixel = int(h.image->numcomps) * int(h.image->comps[0].prec);

    // The resolution count includes full size, so 6 resolutions allow 5 halvings. Without
    // codestream information none are allowed.
    int levels = 0;
    if (opj_codestream_info_v2_t *info = opj_get_cstr_info(h.codec)) {
        levels =
            int(info->m_default_tile_info.tccp_info ? info->m_default_tile_info.tccp_info[0].numresolutions
                                                    : 1) -
            1;
        opj_destroy_cstr_info(&info);
    }
    // Each discarded level halves both sides: a shift of 2 turns 4000 pixels into 1000. The factor
    // has to be set after the header is read and before opj_decode.
    const int shift = reductionShift(r.facts.size, request.minimumSize, qMax(0, levels));
    if (shift > 0)
        opj_set_decoded_resolution_factor(h.codec, OPJ_UINT32(shift));
    if (!opj_decode(h.codec, h.stream, h.image) || !opj_end_decompress(h.codec, h.stream))
        return DecodeResult::failure(QStringLiteral("Damaged JPEG 2000 file: %1").arg(message));
    if (!componentsUsable(h.image))
        return DecodeResult::failure(QStringLiteral("Unsupported JPEG 2000 component layout."));
    // The profile of a JP2 file's colour box, applied by the registry.
    if (h.image->icc_profile_buf && h.image->icc_profile_len > 0)
        r.metadata.icc = QByteArray(reinterpret_cast<const char *>(h.image->icc_profile_buf),
                                    qsizetype(h.image->icc_profile_len));

    const opj_image_comp_t *c = h.image->comps;
    // Taken from the decoded component, not from facts.size, which keeps the full size even when
    // levels were dropped. Multiplying by dx and dy undoes the first component's subsampling.
    const int outW = int(c[0].w * qMax<OPJ_UINT32>(c[0].dx, 1)),
              outH = int(c[0].h * qMax<OPJ_UINT32>(c[0].dy, 1));
    const int n = int(h.image->numcomps);
    // The component count decides the layout: 1 is grey, 2 grey with alpha, 3 colour, 4 or more
    // colour with alpha in the fourth.
    const bool colour = n >= 3, alpha = n == 2 || n >= 4;
    r.image = allocateImage(outW, outH,
                            alpha    ? QImage::Format_ARGB32
                            : colour ? QImage::Format_RGB32
                                     : QImage::Format_Grayscale8,
                            request.limits, &r.error);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    const bool ycc = h.image->color_space == OPJ_CLRSPC_SYCC && colour;
    for (int y = 0; y < outH; ++y) {
        uchar *line = r.image.scanLine(y);
        for (int x = 0; x < outW; ++x) {
            if (!colour && !alpha) {
                line[x] = uchar(sampleAt(c[0], x, y));
                continue;
            }
            int R = sampleAt(c[0], x, y), G = R, B = R;
            if (colour) {
                G = sampleAt(c[1], x, y);
                B = sampleAt(c[2], x, y);
            }
            // Cb and Cr are centred on 128, so 128 in both leaves grey. Y 100 with Cb 228 and Cr
            // 128 gives R 100, G 66 and B 277, bounded to 255.
            if (ycc) {
                const int Y = R, Cb = G - 128, Cr = B - 128;
                R = qBound(0, Y + int(1.402 * Cr), 255);
                G = qBound(0, Y - int(0.344136 * Cb + 0.714136 * Cr), 255);
                B = qBound(0, Y + int(1.772 * Cb), 255);
            }
            const int A = alpha ? sampleAt(c[colour ? 3 : 1], x, y) : 255;
            reinterpret_cast<QRgb *>(line)[x] = qRgba(R, G, B, A);
        }
    }
    return r;
}

EncodeResult encodeJpeg2000(const QImage &source, OPJ_CODEC_FORMAT format)
{
    // isGrayscale looks at the colours, so a picture in a colour format whose pixels are all grey
    // is still written as one component. Grey with transparency takes four.
    const bool grey = source.isGrayscale() && !source.hasAlphaChannel();
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    const int n = grey ? 1 : alpha ? 4 : 3;
    const int w = image.width(), hgt = image.height();
    opj_image_cmptparm_t parms[4] = {};
    for (int i = 0; i < n; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = OPJ_UINT32(w);
        parms[i].h = OPJ_UINT32(hgt);
        parms[i].prec = 8;
        parms[i].sgnd = 0;
    }
    Handles h;
    h.image = opj_image_create(OPJ_UINT32(n), parms, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!h.image)
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode JPEG 2000."));
    // opj_image_create sets the component sizes only; the picture's own extent has to be filled in
    // before the encoder is set up.
    h.image->x1 = OPJ_UINT32(w);
    h.image->y1 = OPJ_UINT32(hgt);
    if (alpha)
        h.image->comps[3].alpha = 1;
    for (int y = 0; y < hgt; ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Component data is packed at w samples a row, while QImage may pad its scan lines, so
            // the two are indexed separately.
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (grey) {
                h.image->comps[0].data[i] = line[x];
                continue;
            }
            const QRgb p = reinterpret_cast<const QRgb *>(line)[x];
            h.image->comps[0].data[i] = qRed(p);
            h.image->comps[1].data[i] = qGreen(p);
            h.image->comps[2].data[i] = qBlue(p);
            if (alpha)
                h.image->comps[3].data[i] = qAlpha(p);
        }
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0; // lossless
    params.cp_disto_alloc = 1;
    // The colour transform mixes the first three components, which a grey picture does not have.
    params.tcp_mct = grey ? 0 : 1;
    // The smallest resolution level must keep at least one pixel.
    int resolutions = 1;
    // A shorter side of 5 gives 5 >> 1 = 2, 5 >> 2 = 1, 5 >> 3 = 0, hence 3 resolutions; a side of
    // 1 gives 1, and large pictures stop at 6.
    while (resolutions < 6 && (qMin(w, hgt) >> resolutions) > 0)
        ++resolutions;
    params.numresolution = resolutions;
    QString message;
    Stream s;
    h.codec = opj_create_compress(format);
    h.stream = makeStream(s, false);
    if (!h.codec || !h.stream)
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode JPEG 2000."));
    opj_set_error_handler(h.codec, recordMessage, &message);
    opj_set_warning_handler(h.codec, ignoreMessage, nullptr);
    opj_set_info_handler(h.codec, ignoreMessage, nullptr);
    // The calls must run in this order and stop at the first failure. opj_end_compress writes out
    // what is still buffered, so s.output is complete only after it.
    if (!opj_setup_encoder(h.codec, &params, h.image) || !opj_start_compress(h.codec, h.image, h.stream) ||
        !opj_encode(h.codec, h.stream) || !opj_end_compress(h.codec, h.stream))
        return EncodeResult::failure(QStringLiteral("JPEG 2000 encoding failed: %1").arg(message));
    EncodeResult r;
    r.data = std::move(s.output);
    return r;
}

// A bare code stream for "J2K", the JP2 file format otherwise.
EncodeResult encodeJpeg2000(const QImage &image, const char *coder, const EncodeOptions &)
{
    // A null coder counts as JP2.
    const bool codestream = coder && std::strcmp(coder, "J2K") == 0;
    return encodeJpeg2000(image, codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
}

} // namespace
} // namespace lumora::codecs

// Returns null when there is no host or its ABI number differs, so the function table is never
// used across mismatched layouts. The table is static because the host keeps a pointer to it after
// this returns.
LUMORA_CODEC_MODULE_ENTRY
{
    using namespace lumora::codecs;
    static const CodecModule module{codecModuleAbi, decodeJpeg2000, encodeJpeg2000};
    return host && host->abi == codecModuleAbi ? &module : nullptr;
}
