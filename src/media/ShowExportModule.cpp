// The FFmpeg side of the slide-show video export (ShowVideoExport.h), built
// as the module lumora-show-export.so beside the selection export's, so the
// program maps FFmpeg's libraries only when a show is first exported.
//
// H.264 (libx264, yuv420p, CRF 20, preset "veryfast") and AAC at 48 kHz
// stereo in an MP4 whose index sits at the front, so players start at once.
// The music files are decoded one after another into one stream, cut to the
// video's length or padded with silence to it; a file that cannot be read
// is passed over.
#include "ShowExportModule.h"
#include "FfmpegHandles.h"

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
}

namespace {

using namespace lumora::media::ffmpeg;

constexpr int kSampleRate = 48000;

struct FifoDeleter
{
    void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};

AVChannelLayout stereo()
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, 2);
    return layout;
}

// The music files as one stream of 48 kHz stereo float samples.
class Music
{
public:
    // Keeps the pointer, not a copy, so the array must outlive this object. No file is opened
    // before the first fill.
    Music(const char *const *paths, int count) : m_paths(paths), m_count(count) {}

    // Decodes until `fifo` holds `want` samples or the music has ended.
    void fill(AVAudioFifo *fifo, int want)
    {
        // m_in is set while a file is being read and empty between files, so openNext runs only
        // when one is used up. The fifo can end up above `want`, because all the output of a
        // packet is kept.
        while (av_audio_fifo_size(fifo) < want && (m_in || openNext())) {
            if (av_read_frame(m_in.get(), m_packet.get()) < 0) {
                // A read error is treated like the end of the file. The decoder and resampler are
                // drained before the input goes, so the tail of one piece comes before the start
                // of the next.
                decode(fifo, nullptr);
                m_in.reset();
                continue;
            }
            if (m_packet->stream_index == m_stream)
                decode(fifo, m_packet.get());
            av_packet_unref(m_packet.get());
        }
    }

private:
    bool openNext()
    {
        // m_next moves on before the file is tried, so a bad file is passed over once and not met
        // again. The handles are built in locals and moved to the members only when the whole
        // chain works.
        while (m_next < m_count) {
            const char *path = m_paths[m_next++];
            AVFormatContext *in = nullptr;
            if (avformat_open_input(&in, path, nullptr, nullptr) < 0)
                continue;
            Input input(in);
            const AVCodec *codec = nullptr;
            if (avformat_find_stream_info(in, nullptr) < 0 ||
                (m_stream = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)) < 0)
                continue;
            Codec decoder(avcodec_alloc_context3(codec));
            if (!decoder ||
                avcodec_parameters_to_context(decoder.get(), in->streams[m_stream]->codecpar) < 0 ||
                avcodec_open2(decoder.get(), codec, nullptr) < 0)
                continue;
            // Some files give a channel count without an arrangement, which the resampler needs;
            // the default for that count is used, so two channels become stereo.
            if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&decoder->ch_layout, decoder->ch_layout.nb_channels);
            SwrContext *resample = nullptr;
            AVChannelLayout out = stereo();
            if (swr_alloc_set_opts2(&resample, &out, AV_SAMPLE_FMT_FLTP, kSampleRate, &decoder->ch_layout,
                                    decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
                continue;
            std::unique_ptr<SwrContext, ResampleDeleter> owned(resample);
            if (swr_init(resample) < 0)
                continue;
            m_in = std::move(input);
            m_decoder = std::move(decoder);
            m_resample = std::move(owned);
            return true;
        }
        return false;
    }

    // Sends a packet (null: the end of the file) and keeps what comes out.
    void decode(AVAudioFifo *fifo, AVPacket *packet)
    {
        // A refused packet is dropped and reading goes on. With null the loop runs regardless, so
        // that the remaining frames and the resampler's rest are still collected.
        if (avcodec_send_packet(m_decoder.get(), packet) < 0 && packet)
            return;
        while (avcodec_receive_frame(m_decoder.get(), m_frame.get()) >= 0) {
            keep(fifo, m_frame->extended_data, m_frame->nb_samples);
            av_frame_unref(m_frame.get());
        }
        if (!packet)
            keep(fifo, nullptr, 0); // what the resampler still holds
    }

    void keep(AVAudioFifo *fifo, uint8_t **data, int count)
    {
        // This is an upper bound that includes samples still held in the resampler, so the output
        // always fits; `made` is the true count.
        const int room = swr_get_out_samples(m_resample.get(), count);
        if (room <= 0)
            return;
        uint8_t **out = nullptr;
        if (av_samples_alloc_array_and_samples(&out, nullptr, 2, room, AV_SAMPLE_FMT_FLTP, 0) < 0)
            return;
        const int made = swr_convert(m_resample.get(), out, room, const_cast<const uint8_t **>(data), count);
        // The fifo grows when needed, so its initial size is no limit here.
        if (made > 0)
            av_audio_fifo_write(fifo, reinterpret_cast<void **>(out), made);
        // The samples sit in one block that out[0] points to, apart from the pointer array itself,
        // so both are freed, the block first.
        av_freep(&out[0]);
        av_freep(&out);
    }

    const char *const *m_paths;
    int m_count;
    int m_next = 0;
    int m_stream = -1;
    Input m_in;
    Codec m_decoder;
    std::unique_ptr<SwrContext, ResampleDeleter> m_resample;
    Packet m_packet{av_packet_alloc()};
    Frame m_frame{av_frame_alloc()};
};

// Good for one export: run opens everything, then takes pictures from job.frame and writes sound
// alongside them. A step that fails puts its reason in job.error through fail, and run hands the
// false on.
class ShowExport
{
public:
    explicit ShowExport(ShowExportJob &job) : m_job(job), m_music(job.music, job.musicCount) {}

    bool run()
    {
        // The output comes first because the encoders read its format flags and add their streams
        // to it, and the header below needs all streams present. Without music m_audio stays empty
        // and the sound steps are skipped.
        if (!openOutput() || !openVideo() || (m_job.musicCount > 0 && !openAudio()))
            return false;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        const int code = avformat_write_header(m_out.get(), &options);
        // avformat_write_header leaves options it did not use in the dictionary, so it is freed on
        // success and failure alike.
        av_dict_free(&options);
        if (code < 0)
            return fail("The video file cannot be started", code);
        // The total length of the sound in samples: 100 frames at 25 fps give 100 * 48000 / 25 =
        // 192000. Multiplying first keeps the division from losing a fraction too early.
        const int64_t samples = m_job.frames * kSampleRate / m_job.fps;
        for (int64_t i = 0; i < m_job.frames; ++i) {
            const uint8_t *pixels = nullptr;
            int stride = 0;
            if (!m_job.frame(m_job.context, i, &pixels, &stride))
                return fail("Cancelled");
            if (!writePicture(pixels, stride, i))
                return false;
            // The sound up to the end of this frame.
            const int64_t until = i + 1 == m_job.frames ? samples : (i + 1) * kSampleRate / m_job.fps;
            // Sound goes out in whole encoder frames, so it may run a little ahead of the picture.
            // With 2 pictures at 30 fps and a frame_size of 1024, picture 0 needs 1600 samples and
            // gets 2048; picture 1 needs 3200 and gets 1024 more, then the last 128. Only the
            // final frame may be short, which the encoder allows.
            while (m_audio && m_audioPts < until)
                if (!writeSound(int(std::min<int64_t>(m_audio->frame_size, samples - m_audioPts))))
                    return false;
        }
        // A null frame makes each encoder give up the packets it still holds back; this must
        // happen before the trailer, or the end of the show would be lost.
        if (!encode(m_video.get(), nullptr, m_videoStream) ||
            (m_audio && !encode(m_audio.get(), nullptr, m_audioStream)))
            return false;
        const int end = av_write_trailer(m_out.get());
        return end < 0 ? fail("The video file cannot be finished", end) : true;
    }

private:
    // Always returns false, so that callers can report and leave in one statement. Code 0 stands
    // for a failure without an FFmpeg error code.
    bool fail(const char *what, int code = 0)
    {
        describeFailure(m_job.error, sizeof m_job.error, what, code);
        return false;
    }

    bool openOutput()
    {
        AVFormatContext *out = nullptr;
        int code = avformat_alloc_output_context2(&out, nullptr, "mp4", m_job.target);
        if (code < 0)
            return fail("The MP4 writer is missing", code);
        m_out.reset(out);
        if ((code = avio_open(&out->pb, m_job.target, AVIO_FLAG_WRITE)) < 0)
            return fail("The video file cannot be written", code);
        return true;
    }

    AVStream *addStream(AVCodecContext *encoder)
    {
        AVStream *stream = avformat_new_stream(m_out.get(), nullptr);
        // The encoder must already be open, since its header data exists only then. The time base
        // is just a wish: writing the header may change it, which is why encode rescales.
        if (stream && avcodec_parameters_from_context(stream->codecpar, encoder) >= 0) {
            stream->time_base = encoder->time_base;
            return stream;
        }
        return nullptr;
    }

    bool openVideo()
    {
        const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec)
            return fail("No H.264 encoder is installed");
        m_video.reset(avcodec_alloc_context3(codec));
        AVCodecContext *e = m_video.get();
        e->width = m_job.width;
        e->height = m_job.height;
        // One tick per picture, so a frame's index serves as its timestamp.
        e->time_base = {1, m_job.fps};
        e->framerate = {m_job.fps, 1};
        e->pix_fmt = AV_PIX_FMT_YUV420P;
        // These tags tell players how to turn the picture back into RGB. They must agree with the
        // conversion set on m_scale below, or the colours shift.
        e->colorspace = AVCOL_SPC_BT709;
        e->color_primaries = AVCOL_PRI_BT709;
        e->color_trc = AVCOL_TRC_BT709;
        e->color_range = AVCOL_RANGE_MPEG;
        // MP4 keeps the encoder's parameter sets in the file header instead of the stream; the
        // flag has to be set before the encoder opens.
        if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
            e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // All cores, as the ffmpeg tool does; the library's default is one.
        e->thread_count = 0;
        // The results are ignored on purpose of the fallback: an encoder that lacks these options
        // keeps its own defaults.
        av_opt_set(e->priv_data, "preset", "veryfast", 0);
        av_opt_set(e->priv_data, "crf", "20", 0);
        int code = avcodec_open2(e, codec, nullptr);
        if (code < 0)
            return fail("The H.264 encoder cannot start", code);
        if (!(m_videoStream = addStream(e)))
            return fail("The video stream cannot be added");
        // Format_RGB32 lies in memory as blue, green, red and a filler byte on little-endian
        // machines, which BGRA matches. The size stays the same; only the colour format changes.
        m_scale.reset(sws_getContext(e->width, e->height, AV_PIX_FMT_BGRA, e->width, e->height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!m_scale)
            return fail("The pictures cannot be converted for the encoder");
        const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // Full-range input (1) becomes limited-range output (0) with BT.709 coefficients.
        // Brightness stays at 0, and 1 << 16 is 1.0 in 16.16 fixed point for contrast and
        // saturation.
        sws_setColorspaceDetails(m_scale.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        m_picture.reset(av_frame_alloc());
        m_picture->format = e->pix_fmt;
        m_picture->width = e->width;
        m_picture->height = e->height;
        if ((code = av_frame_get_buffer(m_picture.get(), 0)) < 0)
            return fail("Out of memory", code);
        return true;
    }

    bool openAudio()
    {
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return fail("No AAC encoder is installed");
        m_audio.reset(avcodec_alloc_context3(codec));
        AVCodecContext *e = m_audio.get();
        // The same planar float format that Music delivers, so samples pass from the fifo to the
        // encoder unconverted.
        e->sample_fmt = AV_SAMPLE_FMT_FLTP;
        e->sample_rate = kSampleRate;
        e->ch_layout = stereo();
        e->bit_rate = 192000;
        e->time_base = {1, kSampleRate};
        if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
            e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int code = avcodec_open2(e, codec, nullptr);
        if (code < 0)
            return fail("The AAC encoder cannot start", code);
        if (!(m_audioStream = addStream(e)))
            return fail("The sound stream cannot be added");
        // frame_size is filled in by avcodec_open2, so the fifo cannot be made earlier.
        m_fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4 * e->frame_size));
        return m_fifo ? true : fail("Out of memory");
    }

    bool writePicture(const uint8_t *pixels, int stride, int64_t index)
    {
        // A repeated frame is sent again as converted the last time.
        if (pixels) {
            // The encoder may still hold the buffer of the last picture. This call then provides a
            // separate one, so that drawing the new picture does not alter a frame waiting to be
            // encoded.
            const int code = av_frame_make_writable(m_picture.get());
            if (code < 0)
                return fail("Out of memory", code);
            sws_scale(m_scale.get(), &pixels, &stride, 0, m_job.height, m_picture->data, m_picture->linesize);
        } else if (index == 0) {
            return fail("The show has no first frame");
        }
        // The index advances for a repeated picture too, so each one keeps its own place in time.
        m_picture->pts = index;
        return encode(m_video.get(), m_picture.get(), m_videoStream);
    }

    // One frame of sound: the music, then silence once it has ended.
    bool writeSound(int count)
    {
        m_music.fill(m_fifo.get(), count);
        Frame sound(av_frame_alloc());
        sound->format = AV_SAMPLE_FMT_FLTP;
        sound->ch_layout = stereo();
        sound->sample_rate = kSampleRate;
        sound->nb_samples = count;
        int code = av_frame_get_buffer(sound.get(), 0);
        if (code < 0)
            return fail("Out of memory", code);
        // A read error counts as no samples. If 300 of 1024 are there, the remaining 724 become
        // silence, so the frame is always full.
        const int got =
            std::max(0, av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(sound->data), count));
        if (got < count)
            av_samples_set_silence(sound->data, got, count - got, 2, AV_SAMPLE_FMT_FLTP);
        sound->pts = m_audioPts;
        m_audioPts += count;
        return encode(m_audio.get(), sound.get(), m_audioStream);
    }

    // Serves both encoders; a null frame starts the final drain, after which that encoder takes no
    // more frames.
    bool encode(AVCodecContext *encoder, AVFrame *frame, AVStream *stream)
    {
        int code = avcodec_send_frame(encoder, frame);
        if (code < 0)
            return fail("The encoder refused a frame", code);
        while ((code = avcodec_receive_packet(encoder, m_packet.get())) >= 0) {
            // Converts from encoder ticks to the stream's: at 25 fps with a stream time base of
            // 1/12800, picture 3 becomes 3 * 512 = 1536.
            av_packet_rescale_ts(m_packet.get(), encoder->time_base, stream->time_base);
            m_packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves it blank, so m_packet can be used
            // again without an unref.
            if ((code = av_interleaved_write_frame(m_out.get(), m_packet.get())) < 0)
                return fail("The video file cannot be written", code);
        }
        // EAGAIN means the encoder wants another frame and EOF that it is fully drained; both are
        // normal ends of the loop.
        return code == AVERROR(EAGAIN) || code == AVERROR_EOF ? true : fail("The encoder failed", code);
    }

    ShowExportJob &m_job;
    Music m_music;
    Output m_out;
    Codec m_video, m_audio;
    // Owned by the container in m_out, hence bare pointers that are never freed here.
    AVStream *m_videoStream = nullptr, *m_audioStream = nullptr;
    std::unique_ptr<SwsContext, ScaleDeleter> m_scale;
    std::unique_ptr<AVAudioFifo, FifoDeleter> m_fifo;
    Frame m_picture;
    Packet m_packet{av_packet_alloc()};
    // Samples sent to the encoder so far, which is also the next sound frame's timestamp.
    int64_t m_audioPts = 0;
};

} // namespace

// C linkage and default visibility keep the exported name plain, so the loader can find it by
// LUMORA_SHOW_EXPORT_ENTRY_NAME.
extern "C" __attribute__((visibility("default"))) bool lumoraExportShow(int abi, ShowExportJob *job)
{
    if (abi != showExportAbi) {
        std::snprintf(job->error, sizeof job->error, "The export module belongs to another build of Lumora.");
        return false;
    }
    // run divides by fps, so zero must not get past this point.
    if (job->width <= 0 || job->height <= 0 || job->fps <= 0 || job->frames <= 0) {
        std::snprintf(job->error, sizeof job->error, "The show has nothing to export.");
        return false;
    }
    // This applies to the whole loaded libavutil, not just to this export.
    av_log_set_level(AV_LOG_QUIET);
    return ShowExport(*job).run();
}
