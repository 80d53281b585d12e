// The FFmpeg side of the selection export (SelectionExport.h), built as the
// module lumora-media-export.so: libavformat and libavcodec pull in some
// hundred and thirty shared libraries, which the program maps only when a
// selection is first saved.
//
// Two ways: the packets copied untouched when the target's container takes
// the source's codecs and the part begins on a key frame (fast, no loss);
// otherwise decoded and written again as Motion JPEG pictures and 16-bit
// PCM sound, which every AVI player reads.
#include "FfmpegHandles.h"
#include "MediaExportModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

using namespace lumora::media::ffmpeg;

// Time base of the job's start and end. Positions are compared in milliseconds, while packets and
// frames carry times in their own stream's base, so av_rescale_q converts between the two
// throughout.
constexpr AVRational milliseconds{1, 1000};

// One export from start to finish. `run` opens the input, lets `canCopy` choose, and then follows
// either `copyPackets` or `reencode`; both open the output, seek, loop over packets until both
// streams are done, and write the trailer. Steps report trouble by returning false after `fail`
// has stored the message. The object is meant for a single run, as the done flags and next
// timestamps are not reset.
class Export
{
public:
    explicit Export(MediaExportJob &job) : m_job(job) {}
    bool run();

private:
    bool fail(const char *what, int code = 0);
    // The cancel flag is optional. Both packet loops ask once per packet, so a cancel takes effect
    // at the next packet and not in the middle of one.
    bool cancelled() const { return m_job.cancel && m_job.cancel->load(); }
    void report(int64_t ms);
    bool openInput();
    bool canCopy();
    bool openOutput();
    bool seekToStart();
    bool copyPackets();
    bool startAnnexB(const AVStream *from, AVStream *to);
    bool writeCopied(AVPacket *packet, bool video);
    bool openEncoders();
    bool reencode();
    bool decodeInto(int index, AVPacket *packet);
    bool writeVideo(AVFrame *frame);
    bool writeAudio(AVFrame *frame);
    bool encode(AVCodecContext *encoder, AVFrame *frame, int outIndex);

    // Borrowed from the caller, who reads the error text from it afterwards; it has to outlive
    // this object.
    MediaExportJob &m_job;
    Input m_in;
    Output m_out;
    // Tests use < 0 and not == -1, because av_find_best_stream reports a missing stream with a
    // negative error code. Packet indexes are never negative, so an absent stream matches no
    // packet.
    int m_video = -1; // input stream indexes, -1 when absent
    int m_audio = -1;
    // The output numbers its streams by order of creation, video first, so they can differ from
    // the input's. With sound as input stream 0 and pictures as stream 1, the pictures become
    // output stream 0.
    int m_outVideo = -1;
    // H.264 and HEVC copied from MP4 or Matroska into AVI: their packets
    // are rewritten with start codes, the form AVI players expect.
    BitstreamFilter m_annexB;
    int m_outAudio = -1;
    // The part runs from m_start up to but not including m_end, both counted from the start of the
    // file.
    int64_t m_start = 0; // ms
    int64_t m_end = 0;
    // Set once a stream has reached the end of the part. An absent stream starts out as done, so
    // the loops can wait for both flags without asking which streams exist.
    bool m_videoDone = false;
    bool m_audioDone = false;
    // Re-encoding.
    Codec m_videoDecoder, m_audioDecoder, m_videoEncoder, m_audioEncoder;
    std::unique_ptr<SwsContext, ScaleDeleter> m_scale;
    std::unique_ptr<SwrContext, ResampleDeleter> m_resample;
    Frame m_scaled, m_samples;
    AVRational m_frameRate{25, 1};
    // The lowest timestamp the next picture may take, in frames. It keeps the encoder's input
    // strictly increasing even when two pictures round to the same frame number.
    int64_t m_nextVideoPts = 0;
    // The same for sound, counted in samples. It also stands in as the position of a decoded frame
    // that has no timestamp.
    int64_t m_nextAudioPts = 0;
};

// Returns false in each case, so a failing step can store its message and leave in one statement.
// The code is a libav error number; the default 0 is for failures that have none.
bool Export::fail(const char *what, int code)
{
    describeFailure(m_job.error, sizeof m_job.error, what, code);
    return false;
}

// Turns a position in the file into a whole percentage of the part. With a part from 2000 to 6000
// ms, a packet at 3000 ms gives 1000 * 100 / 4000 = 25. The clamp is needed because a packet or
// picture may begin slightly before the part, and the guard above it keeps the divisor from being
// zero.
void Export::report(int64_t ms)
{
    if (!m_job.progress || m_end <= m_start)
        return;
    m_job.progress(m_job.context, int(std::clamp<int64_t>((ms - m_start) * 100 / (m_end - m_start), 0, 100)));
}

bool Export::openInput()
{
    AVFormatContext *in = nullptr;
    int code = avformat_open_input(&in, m_job.source, nullptr, nullptr);
    if (code < 0)
        return fail("The file cannot be read", code);
    // Ownership passes to m_in only now: avformat_open_input frees the context itself when it
    // fails.
    m_in.reset(in);
    if ((code = avformat_find_stream_info(in, nullptr)) < 0)
        return fail("The file's streams cannot be read", code);
    m_video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    m_audio = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A cover picture is not a video.
    if (m_video >= 0 && (in->streams[m_video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_video = -1;
    if (m_video < 0 && m_audio < 0)
        return fail("The file holds neither pictures nor sound");
    const int64_t length =
        in->duration > 0 ? av_rescale_q(in->duration, AV_TIME_BASE_Q, milliseconds) : INT64_MAX;
    // A negative start counts as 0. An end at or before the start means "to the end of the file",
    // and a later end is cut to the file's length. In a file of 10000 ms, start 2000 with end 0
    // gives 2000 to 10000, and so does start 2000 with end 12000. Start 12000 with end 15000 gives
    // an end of 10000, before its start, and is refused below.
    m_start = std::max<int64_t>(0, m_job.startMs);
    m_end = m_job.endMs > m_start ? std::min(m_job.endMs, length) : length;
    if (m_start >= m_end)
        return fail("The selection lies beyond the end of the file");
    m_videoDone = m_video < 0;
    m_audioDone = m_audio < 0;
    return true;
}

// Moves the reader to a key frame at or before the start, going by the video stream when there is
// one, since pictures can only be decoded from a key frame on. Whatever lies between that point
// and the start is left to the callers to drop. No seek is made for start 0: `canCopy` returns
// before reading any packet in that case, so the reader still stands at the beginning.
bool Export::seekToStart()
{
    const int index = m_video >= 0 ? m_video : m_audio;
    const int64_t at = av_rescale_q(m_start, milliseconds, m_in->streams[index]->time_base);
    if (m_start > 0 && av_seek_frame(m_in.get(), index, at, AVSEEK_FLAG_BACKWARD) < 0)
        return fail("The start of the selection cannot be reached");
    return true;
}

// True when the target's container takes every stream's codec and the part
// begins on a key frame (within half a frame).
bool Export::canCopy()
{
    const AVOutputFormat *format = av_guess_format(nullptr, m_job.target, nullptr);
    if (!format)
        return false;
    // Only a clear yes, 1, allows copying. A 0 means the container refuses the codec and a
    // negative value that it cannot tell; both lead to re-encoding.
    for (const int index : {m_video, m_audio})
        if (index >= 0 &&
            avformat_query_codec(format, m_in->streams[index]->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            return false;
    // From the very beginning the first picture needs no check, and sound alone has no key frames
    // to wait for.
    if (m_start == 0 || m_video < 0)
        return true;
    if (!seekToStart())
        return false;
    AVStream *stream = m_in->streams[m_video];
    const AVRational rate = av_guess_frame_rate(m_in.get(), stream, nullptr);
    // In milliseconds, half of 1000 * den / num: 500 * 1 / 25 = 20 at 25 frames a second. The same
    // 20 is used when no rate is known.
    const int64_t halfFrame = rate.num > 0 ? 500 * rate.den / rate.num : 20;
    Packet packet(av_packet_alloc());
    // The first video packet after the seek decides alone. If the nearest key frame lies well
    // before the start, copying would have to begin with pictures outside the part, so the answer
    // is no. This moves the reader, which is why both ways of writing seek again.
    while (av_read_frame(m_in.get(), packet.get()) >= 0) {
        const bool video = packet->stream_index == m_video;
        const int64_t pts = packet->pts == AV_NOPTS_VALUE ? packet->dts : packet->pts;
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        // The timestamp and key flag were taken out above because this releases the packet and
        // resets its fields.
        av_packet_unref(packet.get());
        if (video)
            return key && pts != AV_NOPTS_VALUE &&
                   std::llabs(av_rescale_q(pts, stream->time_base, milliseconds) - m_start) <= halfFrame;
    }
    return false;
}

bool Export::openOutput()
{
    AVFormatContext *out = nullptr;
    int code = avformat_alloc_output_context2(&out, nullptr, nullptr, m_job.target);
    // A file name whose extension names no known format is written as AVI. `canCopy` has said no
    // to such a name already, so this happens on the re-encoding way.
    if (code < 0 || !out)
        code = avformat_alloc_output_context2(&out, nullptr, "avi", m_job.target);
    if (code < 0 || !out)
        return fail("The target format cannot be written", code);
    m_out.reset(out);
    // Copied packets may start slightly below zero once the part's start is subtracted, for
    // instance when the key frame lies up to half a frame early. The muxer then shifts all streams
    // together so that the first timestamp becomes 0.
    out->avoid_negative_ts = AVFMT_AVOID_NEG_TS_MAKE_ZERO;
    return true;
}

bool Export::copyPackets()
{
    if (!openOutput())
        return false;
    int map[2] = {m_video, m_audio};
    int *out[2] = {&m_outVideo, &m_outAudio};
    for (int i = 0; i < 2; ++i) {
        if (map[i] < 0)
            continue;
        AVStream *from = m_in->streams[map[i]];
        AVStream *to = avformat_new_stream(m_out.get(), nullptr);
        if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
            return fail("The target stream cannot be made");
        // The tag belongs to the source's container and may be unknown to the target's. Zero lets
        // the muxer choose its own tag for the codec.
        to->codecpar->codec_tag = 0;
        to->time_base = from->time_base;
        *out[i] = to->index;
        // Has to come before the header is written, because the filter can change the codec
        // parameters the header is made from.
        if (map[i] == m_video && !startAnnexB(from, to))
            return false;
    }
    int code = avio_open(&m_out->pb, m_job.target, AVIO_FLAG_WRITE);
    if (code < 0)
        return fail("The target file cannot be written", code);
    if ((code = avformat_write_header(m_out.get(), nullptr)) < 0)
        return fail("The target file cannot be started", code);
    if (!seekToStart())
        return false;
    Packet packet(av_packet_alloc());
    while (!(m_videoDone && m_audioDone)) {
        if (cancelled())
            return fail("Cancelled");
        if (av_read_frame(m_in.get(), packet.get()) < 0)
            break;
        const int index = packet->stream_index;
        const bool video = index == m_video;
        // Skips streams that are not exported and packets of a stream that has already reached the
        // end. The loop goes on, as the other stream may still have packets to come.
        if ((!video && index != m_audio) || (video ? m_videoDone : m_audioDone)) {
            av_packet_unref(packet.get());
            continue;
        }
        AVStream *from = m_in->streams[index];
        const int64_t pts = packet->pts == AV_NOPTS_VALUE ? packet->dts : packet->pts;
        // A packet without any timestamp is treated as lying at the start.
        const int64_t ms = pts == AV_NOPTS_VALUE ? m_start : av_rescale_q(pts, from->time_base, milliseconds);
        const int64_t endMs = ms + av_rescale_q(packet->duration, from->time_base, milliseconds);
        // Ends this stream only. Sound and pictures are interleaved, so the other stream can still
        // hold packets that belong to the part.
        if (ms >= m_end) {
            (video ? m_videoDone : m_audioDone) = true;
            av_packet_unref(packet.get());
            continue;
        }
        // Sound before the part's first picture stays out.
        if (!video && endMs <= m_start) {
            av_packet_unref(packet.get());
            continue;
        }
        // Makes the part begin at 0. The start is converted to the packet's own time base first:
        // 2000 ms in a base of 1/90000 is 180000, so a packet at 189000 becomes 9000, a tenth of a
        // second into the part.
        const int64_t offset = av_rescale_q(m_start, milliseconds, from->time_base);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= offset;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= offset;
        const int outIndex = video ? m_outVideo : m_outAudio;
        // The output's time base is read from the stream here and not assumed equal to the
        // source's, because avformat_write_header may replace the one that was asked for.
        av_packet_rescale_ts(packet.get(), from->time_base, m_out->streams[outIndex]->time_base);
        packet->stream_index = outIndex;
        // The byte position refers to the source file and has no meaning in the new one; -1 marks
        // it as unknown.
        packet->pos = -1;
        report(ms);
        if (!writeCopied(packet.get(), video))
            return false;
    }
    if ((code = av_write_trailer(m_out.get())) < 0)
        return fail("The target file cannot be finished", code);
    return true;
}

// Sets up the start-code filter when all conditions hold: an AVI target, H.264 or HEVC, and
// length-prefixed units. Otherwise it succeeds without creating one, and `writeCopied` takes the
// empty m_annexB as the sign to write packets directly.
bool Export::startAnnexB(const AVStream *from, AVStream *to)
{
    const AVCodecParameters *par = from->codecpar;
    // Length-prefixed units carry their parameter sets in extradata that
    // begins with version 1; start-code streams need nothing.
    const bool lengthPrefixed = par->extradata_size > 0 && par->extradata[0] == 1;
    const bool avi = std::strcmp(m_out->oformat->name, "avi") == 0;
    if (!avi || !lengthPrefixed || (par->codec_id != AV_CODEC_ID_H264 && par->codec_id != AV_CODEC_ID_HEVC))
        return true;
    const AVBitStreamFilter *filter =
        av_bsf_get_by_name(par->codec_id == AV_CODEC_ID_H264 ? "h264_mp4toannexb" : "hevc_mp4toannexb");
    AVBSFContext *context = nullptr;
    if (!filter || av_bsf_alloc(filter, &context) < 0)
        return fail("The video cannot be rewritten for AVI");
    m_annexB.reset(context);
    int code = avcodec_parameters_copy(context->par_in, par);
    // The filter's input parameters and time base must be in place before av_bsf_init, and its
    // output parameters can be read only after it. These then replace the ones copied from the
    // source, so the header describes the rewritten stream.
    context->time_base_in = from->time_base;
    if (code < 0 || (code = av_bsf_init(context)) < 0 ||
        (code = avcodec_parameters_copy(to->codecpar, context->par_out)) < 0)
        return fail("The video cannot be rewritten for AVI", code);
    // The copy just made may bring a codec tag along, so it is cleared a second time.
    to->codecpar->codec_tag = 0;
    return true;
}

// Writes a copied packet, through the start-code filter when there is one.
bool Export::writeCopied(AVPacket *packet, bool video)
{
    int code = 0;
    // av_interleaved_write_frame takes over the packet's data and leaves the packet blank, so the
    // read loop can use it again without releasing it.
    if (!video || !m_annexB) {
        if ((code = av_interleaved_write_frame(m_out.get(), packet)) < 0)
            return fail("The target file cannot be written", code);
        return true;
    }
    // The filter keeps the packet's times in the input's time base.
    const int outIndex = packet->stream_index;
    // `copyPackets` has already converted the times to the output stream's base. They go back to
    // the filter's base here and forward again after filtering, once for each packet that comes
    // out.
    av_packet_rescale_ts(packet, m_out->streams[outIndex]->time_base, m_annexB->time_base_in);
    if ((code = av_bsf_send_packet(m_annexB.get(), packet)) < 0)
        return fail("The video cannot be rewritten for AVI", code);
    // One packet in can give none, one or several out. The same packet object serves for both
    // directions, since a successful send has emptied it. EAGAIN ends the loop normally and means
    // that the filter wants more input.
    while ((code = av_bsf_receive_packet(m_annexB.get(), packet)) >= 0) {
        av_packet_rescale_ts(packet, m_annexB->time_base_out, m_out->streams[outIndex]->time_base);
        packet->stream_index = outIndex;
        if ((code = av_interleaved_write_frame(m_out.get(), packet)) < 0)
            return fail("The target file cannot be written", code);
    }
    return code == AVERROR(EAGAIN) || code == AVERROR_EOF
               ? true
               : fail("The video cannot be rewritten for AVI", code);
}

// Returns an opened decoder for the stream, or an empty handle when the codec is unknown or
// refuses its parameters. The caller turns that into the message for pictures or for sound.
Codec openDecoder(AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    Codec context(avcodec_alloc_context3(codec));
    if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0 ||
        avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

bool Export::openEncoders()
{
    if (!openOutput())
        return false;
    // Some containers keep codec headers once in the file header and not in the packets. The
    // encoders have to be told before they are opened, hence the flag is set ahead of
    // avcodec_open2 in both branches.
    const bool globalHeader = m_out->oformat->flags & AVFMT_GLOBALHEADER;
    if (m_video >= 0) {
        AVStream *from = m_in->streams[m_video];
        m_videoDecoder = openDecoder(from);
        const AVCodec *mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
        if (!m_videoDecoder || !mjpeg)
            return fail("The video cannot be decoded");
        m_frameRate = av_guess_frame_rate(m_in.get(), from, nullptr);
        // The rate is inverted for the time base and used as a divisor in `writeVideo`, so a zero
        // or negative value must not get through.
        if (m_frameRate.num <= 0 || m_frameRate.den <= 0)
            m_frameRate = {25, 1};
        m_videoEncoder.reset(avcodec_alloc_context3(mjpeg));
        AVCodecContext *e = m_videoEncoder.get();
        e->width = m_videoDecoder->width;
        e->height = m_videoDecoder->height;
        e->pix_fmt = AV_PIX_FMT_YUVJ420P;
        // One tick is one frame, so picture timestamps are plain frame numbers: at 25 frames a
        // second, 50 stands for two seconds.
        e->time_base = av_inv_q(m_frameRate);
        e->framerate = m_frameRate;
        e->sample_aspect_ratio = m_videoDecoder->sample_aspect_ratio;
        e->flags |= AV_CODEC_FLAG_QSCALE;
        // Together with the flag above this asks for a fixed quantiser of 3 and not for a bit
        // rate, so file size follows the content of the pictures.
        e->global_quality = FF_QP2LAMBDA * 3;
        if (globalHeader)
            e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(e, mjpeg, nullptr) < 0)
            return fail("The Motion JPEG encoder cannot be started");
        AVStream *to = avformat_new_stream(m_out.get(), nullptr);
        avcodec_parameters_from_context(to->codecpar, e);
        to->time_base = e->time_base;
        m_outVideo = to->index;
        // One picture buffer in the encoder's format, allocated once and refilled for each frame
        // by `writeVideo`.
        m_scaled.reset(av_frame_alloc());
        m_scaled->format = e->pix_fmt;
        m_scaled->width = e->width;
        m_scaled->height = e->height;
        if (av_frame_get_buffer(m_scaled.get(), 0) < 0)
            return fail("Out of memory");
    }
    if (m_audio >= 0) {
        m_audioDecoder = openDecoder(m_in->streams[m_audio]);
        const AVCodec *pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!m_audioDecoder || !pcm)
            return fail("The sound cannot be decoded");
        m_audioEncoder.reset(avcodec_alloc_context3(pcm));
        AVCodecContext *e = m_audioEncoder.get();
        // Rate and channel count stay those of the source, so the resampler set up below only
        // changes the sample format. `writeAudio` relies on this when it allows for as many
        // samples out as went in.
        e->sample_rate = m_audioDecoder->sample_rate;
        e->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_copy(&e->ch_layout, &m_audioDecoder->ch_layout);
        // Some sources state only how many channels there are, not which. The usual layout for
        // that number is taken then, such as stereo for 2.
        if (e->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&e->ch_layout, e->ch_layout.nb_channels);
        e->time_base = {1, e->sample_rate};
        if (globalHeader)
            e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(e, pcm, nullptr) < 0)
            return fail("The PCM encoder cannot be started");
        AVStream *to = avformat_new_stream(m_out.get(), nullptr);
        avcodec_parameters_from_context(to->codecpar, e);
        to->time_base = e->time_base;
        m_outAudio = to->index;
        SwrContext *resample = nullptr;
        // Works on a copy so that filling in a missing layout leaves the decoder's own untouched.
        // The resampler keeps what it needs, so the copy is released right after the call, before
        // the result is checked.
        AVChannelLayout inLayout{};
        av_channel_layout_copy(&inLayout, &m_audioDecoder->ch_layout);
        if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, inLayout.nb_channels);
        const int code =
            swr_alloc_set_opts2(&resample, &e->ch_layout, e->sample_fmt, e->sample_rate, &inLayout,
                                m_audioDecoder->sample_fmt, m_audioDecoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        m_resample.reset(resample);
        if (code < 0 || swr_init(resample) < 0)
            return fail("The sound cannot be converted");
        // No buffer yet: its size depends on each decoded frame, so `writeAudio` allocates it.
        m_samples.reset(av_frame_alloc());
    }
    int code = avio_open(&m_out->pb, m_job.target, AVIO_FLAG_WRITE);
    if (code < 0)
        return fail("The target file cannot be written", code);
    if ((code = avformat_write_header(m_out.get(), nullptr)) < 0)
        return fail("The target file cannot be started", code);
    return true;
}

// Sends one frame and writes whatever packets the encoder has ready, which may be none. A null
// frame tells the encoder that the input has ended and makes it give up what it still holds; after
// that it accepts no more frames. On receiving, EAGAIN means that it waits for another frame and
// end of file that it is empty, so both count as success.
bool Export::encode(AVCodecContext *encoder, AVFrame *frame, int outIndex)
{
    int code = avcodec_send_frame(encoder, frame);
    if (code < 0 && code != AVERROR_EOF)
        return fail("A frame cannot be encoded", code);
    Packet packet(av_packet_alloc());
    while ((code = avcodec_receive_packet(encoder, packet.get())) >= 0) {
        av_packet_rescale_ts(packet.get(), encoder->time_base, m_out->streams[outIndex]->time_base);
        packet->stream_index = outIndex;
        if ((code = av_interleaved_write_frame(m_out.get(), packet.get())) < 0)
            return fail("The target file cannot be written", code);
    }
    return code == AVERROR(EAGAIN) || code == AVERROR_EOF ? true : fail("A frame cannot be encoded", code);
}

// Takes one decoded picture and drops it, ends the video or encodes it, depending on its time.
// Dropping returns true, because false would abort the export. After a seek this discards the
// pictures between the key frame and the start, which had to be decoded only because later ones
// build on them.
bool Export::writeVideo(AVFrame *frame)
{
    AVStream *from = m_in->streams[m_video];
    const int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        return true;
    const int64_t ms = av_rescale_q(ts, from->time_base, milliseconds);
    if (ms >= m_end) {
        m_videoDone = true;
        return true;
    }
    // The picture on screen at the start comes in even when it began
    // slightly before: nothing earlier than half a frame.
    const int64_t halfFrame = 500 * m_frameRate.den / m_frameRate.num;
    // At 25 frames a second half a frame is 20 ms. For a start of 1000 ms a picture at 980 is kept
    // and one at 979 is dropped.
    if (ms + halfFrame < m_start)
        return true;
    report(ms);
    // Converts the distance from the part's start into a frame number: with a start of 1000 ms at
    // 25 frames a second, a picture at 3000 ms becomes 50. A picture kept from just before the
    // start would come out negative and is raised to 0, and a repeated number moves up to the next
    // free one.
    const int64_t pts =
        std::max(m_nextVideoPts, av_rescale_q(ts - av_rescale_q(m_start, milliseconds, from->time_base),
                                              from->time_base, m_videoEncoder->time_base));
    // Made at the first picture that is kept, when the decoder's real pixel format is known.
    if (!m_scale)
        m_scale.reset(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                     m_videoEncoder->width, m_videoEncoder->height, AV_PIX_FMT_YUVJ420P,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr));
    // The encoder may still hold a reference to the previous picture. In that case this gives
    // m_scaled a new buffer, so that scaling does not overwrite a picture waiting to be encoded.
    if (!m_scale || av_frame_make_writable(m_scaled.get()) < 0)
        return fail("The pictures cannot be converted");
    sws_scale(m_scale.get(), frame->data, frame->linesize, 0, frame->height, m_scaled->data,
              m_scaled->linesize);
    m_scaled->pts = pts;
    // With a fixed quantiser the quality is taken from the frame, so the encoder's setting is
    // copied to each one.
    m_scaled->quality = m_videoEncoder->global_quality;
    m_nextVideoPts = pts + 1;
    return encode(m_videoEncoder.get(), m_scaled.get(), m_outVideo);
}

// Cuts the sound to the part with sample accuracy. Take 44100 Hz stereo, a part from 1000 to 3000
// ms and a frame of 1024 samples at 990 ms: first is 43659 - 44100 = -441 and last is 88200. So
// skip is 441, keep is 583, and the frame is written at timestamp 0, with the next one due at 583.
bool Export::writeAudio(AVFrame *frame)
{
    AVStream *from = m_in->streams[m_audio];
    const int64_t ts = frame->best_effort_timestamp;
    const int rate = m_audioDecoder->sample_rate;
    // Where the frame's first sample lies, in samples from the part's start.
    const int64_t first = ts == AV_NOPTS_VALUE ? m_nextAudioPts
                                               : av_rescale_q(ts, from->time_base, {1, rate}) -
                                                     av_rescale_q(m_start, milliseconds, {1, rate});
    const int64_t last = av_rescale_q(m_end - m_start, milliseconds, {1, rate});
    if (first >= last) {
        m_audioDone = true;
        return true;
    }
    const int skip = int(std::clamp<int64_t>(-first, 0, frame->nb_samples));
    // Limits the frame at both ends. A frame wholly before the start has skip equal to its length
    // and keeps nothing; one that begins at sample 88000 of 88200 keeps its first 200.
    const int keep = int(std::min<int64_t>(frame->nb_samples - skip, last - std::max<int64_t>(first, 0)));
    if (keep <= 0)
        return true;
    report(m_start + (first + skip) * 1000 / rate);
    // The encoder may still refer to the last buffer, so the frame lets go of it and gets a new
    // one. Unreferencing also clears format, rate and layout, which is why they are set again each
    // time.
    av_frame_unref(m_samples.get());
    m_samples->format = m_audioEncoder->sample_fmt;
    m_samples->sample_rate = rate;
    av_channel_layout_copy(&m_samples->ch_layout, &m_audioEncoder->ch_layout);
    // Room for the whole frame, as it is converted in full and trimmed afterwards. The count is
    // lowered to the kept samples before encoding.
    m_samples->nb_samples = frame->nb_samples;
    if (av_frame_get_buffer(m_samples.get(), 0) < 0)
        return fail("Out of memory");
    const int converted = swr_convert(m_resample.get(), m_samples->data, frame->nb_samples,
                                      const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (converted < 0)
        return fail("The sound cannot be converted", converted);
    // Two bytes for each 16-bit sample of each channel, 4 for stereo. The format is interleaved,
    // so all channels lie in data[0] and one move shifts them together: skipping 441 stereo
    // samples moves the rest down by 1764 bytes.
    const int bytesPerSample = 2 * m_audioEncoder->ch_layout.nb_channels;
    const int count = std::min(keep, converted - skip);
    if (count <= 0)
        return true;
    if (skip > 0)
        std::memmove(m_samples->data[0], m_samples->data[0] + skip * bytesPerSample,
                     size_t(count) * size_t(bytesPerSample));
    m_samples->nb_samples = count;
    // Does not go below the end of the previous frame, so slightly overlapping source timestamps
    // cannot make the sound run backwards.
    m_samples->pts = std::max(m_nextAudioPts, std::max<int64_t>(first, 0));
    m_nextAudioPts = m_samples->pts + count;
    return encode(m_audioEncoder.get(), m_samples.get(), m_outAudio);
}

// Feeds one packet to its decoder and passes on each picture or block of sound that comes out. A
// null packet starts draining: the decoder then returns the frames it held back for reordering or
// delay.
bool Export::decodeInto(int index, AVPacket *packet)
{
    const bool video = index == m_video;
    AVCodecContext *decoder = video ? m_videoDecoder.get() : m_audioDecoder.get();
    int code = avcodec_send_packet(decoder, packet);
    // A damaged packet is passed over and decoding continues with the next, so one bad spot does
    // not spoil the export.
    if (code < 0 && code != AVERROR_EOF && code != AVERROR_INVALIDDATA)
        return fail("The file cannot be decoded", code);
    Frame frame(av_frame_alloc());
    while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
        // Frames that come after the part's end are still taken from the decoder but no longer
        // written.
        if (!(video ? m_videoDone : m_audioDone) &&
            !(video ? writeVideo(frame.get()) : writeAudio(frame.get())))
            return false;
        av_frame_unref(frame.get());
    }
    return true;
}

// Decodes from the key frame before the start and lets `writeVideo` and `writeAudio` choose what
// belongs to the part. The encoders are opened first, because that also opens the target and
// writes its header, without which no packet can be written.
bool Export::reencode()
{
    if (!openEncoders() || !seekToStart())
        return false;
    Packet packet(av_packet_alloc());
    while (!(m_videoDone && m_audioDone)) {
        if (cancelled())
            return fail("Cancelled");
        if (av_read_frame(m_in.get(), packet.get()) < 0)
            break;
        const int index = packet->stream_index;
        // Packets of other streams count as handled. Unlike in `copyPackets`, the packet is
        // released here, since decoding does not take it over.
        const bool ok = (index != m_video && index != m_audio) || decodeInto(index, packet.get());
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    // What the decoders still hold, then what the encoders do.
    for (const int index : {m_video, m_audio})
        if (index >= 0 && !decodeInto(index, nullptr))
            return false;
    // Only after both decoders are drained, because an encoder that has been given the null frame
    // takes no more input. The trailer comes last, as it closes the file over all packets written.
    if (m_videoEncoder && !encode(m_videoEncoder.get(), nullptr, m_outVideo))
        return false;
    if (m_audioEncoder && !encode(m_audioEncoder.get(), nullptr, m_outAudio))
        return false;
    const int code = av_write_trailer(m_out.get());
    return code < 0 ? fail("The target file cannot be finished", code) : true;
}

// The way is chosen once: when copying has begun and fails, the export fails and is not tried
// again by re-encoding. The final 100 is sent only on success, since the last packet usually lies
// a little before the end and reports less.
bool Export::run()
{
    if (!openInput())
        return false;
    const bool done = canCopy() ? copyPackets() : reencode();
    if (done && m_job.progress)
        m_job.progress(m_job.context, 100);
    return done;
}

} // namespace

// The module's entry point, exported under an unmangled name so that it can be looked up after
// loading. The abi number is compared before the job is used; on a mismatch only the error text is
// written and the target is left alone.
extern "C" __attribute__((visibility("default"))) bool lumoraExportSelection(int abi, MediaExportJob *job)
{
    if (abi != mediaExportAbi) {
        std::snprintf(job->error, sizeof job->error, "The export module belongs to another build of Lumora.");
        return false;
    }
    // Applies to libav in the whole process. What the user gets to see comes from the job's error
    // text.
    av_log_set_level(AV_LOG_QUIET);
    bool done = false;
    {
        // The inner block ends the Export's life, and with it its hold on the output, before the
        // target is removed below.
        Export run(*job);
        done = run.run();
    }
    // The half-written file goes; the caller removes it again to be sure.
    if (!done)
        std::remove(job->target);
    return done;
}
