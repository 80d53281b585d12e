#pragma once
// Owners of the FFmpeg objects the export modules use, so every way out of
// an export frees them. Internal to the modules over FFmpeg.
#include <cstddef>
#include <cstdio>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lumora::media::ffmpeg {

// Writes the reason a step failed into a module's error buffer: "what."
// or, with FFmpeg's error code, "what (FFmpeg's own words)."
inline void describeFailure(char *out, std::size_t size, const char *what, int code)
{
    if (code < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, reason, sizeof reason);
        std::snprintf(out, size, "%s (%s).", what, reason);
    } else {
        std::snprintf(out, size, "%s.", what);
    }
}

struct InputDeleter
{
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct OutputDeleter
{
    void operator()(AVFormatContext *c) const
    {
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecDeleter
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct PacketDeleter
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameDeleter
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct FilterDeleter
{
    void operator()(AVBSFContext *f) const { av_bsf_free(&f); }
};
struct ScaleDeleter
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
struct ResampleDeleter
{
    void operator()(SwrContext *s) const { swr_free(&s); }
};
using Input = std::unique_ptr<AVFormatContext, InputDeleter>;
using Output = std::unique_ptr<AVFormatContext, OutputDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using BitstreamFilter = std::unique_ptr<AVBSFContext, FilterDeleter>;

} // namespace lumora::media::ffmpeg
