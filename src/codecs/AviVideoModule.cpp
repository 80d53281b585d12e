// The AVI writer's module lumora-codec-avi: Motion JPEG frames (full-range
// 4:2:0, as JPEG files are) in an AVI file, through libavformat, libavcodec
// and libswscale, written through the QIODevice the program hands over.
#include "VideoModule.h"

#include <QIODevice>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace lumora::codecs {
namespace {

// JPEG quality as FFmpeg's quantiser scale: 2 (best) .. 31; 3 keeps photos clean.
constexpr int kQuantiser = 3;
// How much output libavformat gathers before it calls writeToDevice.
constexpr int kBufferBytes = 64 * 1024;

// Here what names the step that failed and code is a negative FFmpeg status, which av_strerror
// turns into text.
QString avError(const char *what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QStringLiteral("The AVI video could not be written (%1): %2")
        .arg(QLatin1StringView(what), QString::fromLocal8Bit(text));
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
// libavformat 61 made the data pointer const in the callback's type, so the signature follows the
// version of the headers.
int writeToDevice(void *opaque, const uint8_t *data, int size)
#else
int writeToDevice(void *opaque, uint8_t *data, int size)
#endif
{
    auto *device = static_cast<QIODevice *>(opaque);
    // A short write counts as a failure, since the muxer has no way to send the rest again.
    return device->write(reinterpret_cast<const char *>(data), size) == size ? size : AVERROR(EIO);
}

// The AVI muxer goes back to fill in sizes and the index header.
int64_t seekInDevice(void *opaque, int64_t offset, int whence)
{
    auto *device = static_cast<QIODevice *>(opaque);
    // AVSEEK_FORCE is a flag bit that may be mixed into whence; it is masked off so the cases
    // match.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        // A question about the total size, which must leave the position alone.
        return device->size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        // Offsets become absolute: at position 1000 an offset of 24 seeks to 1024, and 1024 is
        // returned.
        offset += device->pos();
        break;
    case SEEK_END:
        offset += device->size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    return device->seek(offset) ? offset : AVERROR(EIO);
}

// Everything one writing needs, freed in the right order whatever happens.
struct Writer
{
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *encoder = nullptr;
    // Owned by format and freed with it, so the destructor leaves it out.
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;

    // Copes with a half-built Writer, as these calls accept null. The buffer is freed through
    // io->buffer because libavformat may have replaced the one first allocated, and
    // avio_context_free does not release it.
    ~Writer()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        avformat_free_context(format);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    // Hands one frame (null: the end) to the encoder and writes what it gives back.
    int encode(const AVFrame *in)
    {
        int status = avcodec_send_frame(encoder, in);
        while (status >= 0) {
            status = avcodec_receive_packet(encoder, packet);
            // EAGAIN means the encoder wants another frame, EOF that it is drained after the null
            // frame; both are a normal end.
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return 0;
            if (status < 0)
                return status;
            // The encoder counts in its own time base, and writing the header may have given the
            // stream another: tick 3 at 1/10 s would become 300 at 1/1000 s.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            status = av_interleaved_write_frame(format, packet);
        }
        return status;
    }
};

// Expects frames of one size in RGB32, because each is read with the first one's width and height
// as four bytes a pixel, and a device that is open and can seek. Every early return leaves cleanup
// to Writer; closing or committing the device stays with the caller.
QString writeMjpegAvi(QIODevice *out, const QList<QImage> &frames, int framesPerSecond)
{
    if (frames.isEmpty())
        return QStringLiteral("There are no frames to write.");
    const int w = frames.first().width(), h = frames.first().height();
    Writer wr;
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferBytes));
    if (!buffer)
        return avError("memory", AVERROR(ENOMEM));
    wr.io = avio_alloc_context(buffer, kBufferBytes, 1, out, nullptr, writeToDevice, seekInDevice);
    if (!wr.io) {
        // Until the context exists nobody else owns the buffer, so Writer's destructor would not
        // free it.
        av_free(buffer);
        return avError("memory", AVERROR(ENOMEM));
    }
    int status = avformat_alloc_output_context2(&wr.format, nullptr, "avi", nullptr);
    if (status < 0)
        return avError("AVI muxer", status);
    wr.format->pb = wr.io;
    // Tells libavformat that the I/O context is ours and not its own to close.
    wr.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return avError("Motion JPEG encoder", AVERROR_ENCODER_NOT_FOUND);
    wr.stream = avformat_new_stream(wr.format, nullptr);
    wr.encoder = avcodec_alloc_context3(codec);
    wr.frame = av_frame_alloc();
    wr.packet = av_packet_alloc();
    if (!wr.stream || !wr.encoder || !wr.frame || !wr.packet)
        return avError("memory", AVERROR(ENOMEM));
    wr.encoder->width = w;
    wr.encoder->height = h;
    // One tick is one frame, so the frame index serves as timestamp: at 10 frames a second, index
    // 25 is shown at 2.5 s.
    wr.encoder->time_base = AVRational{1, framesPerSecond};
    wr.encoder->framerate = AVRational{framesPerSecond, 1};
    wr.encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    wr.encoder->color_range = AVCOL_RANGE_JPEG;
    wr.encoder->flags |= AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag quality is fixed by this number, given in lambda units: 118 * 3 = 354.
    wr.encoder->global_quality = FF_QP2LAMBDA * kQuantiser;
    if (wr.format->oformat->flags & AVFMT_GLOBALHEADER)
        wr.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((status = avcodec_open2(wr.encoder, codec, nullptr)) < 0)
        return avError("Motion JPEG encoder", status);
    // Copied after the encoder is opened, since opening can fill in parameters the header needs.
    if ((status = avcodec_parameters_from_context(wr.stream->codecpar, wr.encoder)) < 0)
        return avError("stream", status);
    wr.stream->time_base = wr.encoder->time_base;
    if ((status = avformat_write_header(wr.format, nullptr)) < 0)
        return avError("header", status);

    wr.frame->format = wr.encoder->pix_fmt;
    wr.frame->width = w;
    wr.frame->height = h;
    wr.frame->color_range = AVCOL_RANGE_JPEG;
    // Format and size must be set first, as the plane sizes are computed from them.
    if ((status = av_frame_get_buffer(wr.frame, 0)) < 0)
        return avError("memory", status);
    // QImage's RGB32 is B, G, R, A in memory on this little-endian machine.
    // The planes are those of plain 4:2:0; asking for it at full range
    // avoids the deprecated JPEG-range formats in the scaler.
    wr.scaler = sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                               nullptr);
    if (!wr.scaler)
        return avError("colour conversion", AVERROR(EINVAL));
    const int *coefficients = sws_getCoefficients(SWS_CS_ITU601);
    // The two lone 1s select full range for source and target; the last three values leave
    // brightness, contrast and saturation unchanged, 1 << 16 being 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(wr.scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);

    for (qsizetype i = 0; i < frames.size(); ++i) {
        // The encoder may still hold a reference to the previous picture's planes; in that case
        // this gives the frame fresh ones before they are overwritten.
        if ((status = av_frame_make_writable(wr.frame)) < 0)
            return avError("memory", status);
        const QImage &picture = frames[i];
        const uint8_t *planes[1] = {picture.constBits()};
        const int strides[1] = {int(picture.bytesPerLine())};
        sws_scale(wr.scaler, planes, strides, 0, h, wr.frame->data, wr.frame->linesize);
        wr.frame->pts = i;
        if ((status = wr.encode(wr.frame)) < 0)
            return avError("frame", status);
    }
    // Drains packets the encoder kept back, which must reach the file before the trailer closes
    // it.
    if ((status = wr.encode(nullptr)) < 0)
        return avError("frame", status);
    if ((status = av_write_trailer(wr.format)) < 0)
        return avError("index", status);
    // The last bytes may still be in the buffer, so a write error can surface only after this
    // flush; it is read from io->error.
    avio_flush(wr.io);
    if (wr.io->error < 0)
        return avError("file", wr.io->error);
    return {};
}

const VideoModule module{videoModuleAbi, writeMjpegAvi};

} // namespace
} // namespace lumora::codecs

// Hands out the address of a static table, which stays valid as long as the module is loaded.
LUMORA_VIDEO_MODULE_ENTRY
{
    return &lumora::codecs::module;
}
