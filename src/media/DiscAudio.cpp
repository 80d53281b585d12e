// Audio tracks read from the drive through libcdio's paranoia reader (which
// corrects jitter and scratches as it reads) and played as 44.1 kHz 16-bit
// stereo through the default sound output. Without a sound output the
// commands are accepted and nothing is heard.
//
// The sink pulls its data on a thread of its own: a scratched sector can
// keep the reader retrying for seconds, which must not freeze the window.
// The paranoia handle is touched there while a track plays, and by the
// window's thread only while no sink runs.
#include "CdAudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstring>

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace {

// One track as a stream of PCM bytes, read a sector at a time.
class TrackReader : public QIODevice
{
public:
    TrackReader(cdrom_paranoia_t *paranoia, lsn_t first, lsn_t last)
        : m_paranoia(paranoia), m_next(first), m_last(last)
    {
        cdio_paranoia_modeset(m_paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        cdio_paranoia_seek(m_paranoia, first, SEEK_SET);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            if (m_used == m_sector.size()) {
                if (m_next > m_last)
                    break;
                const int16_t *samples = cdio_paranoia_read(m_paranoia, nullptr);
                ++m_next;
                if (!samples)
                    break;
                std::memcpy(m_sector.data(), samples, m_sector.size());
                m_used = 0;
            }
            const qint64 part = std::min<qint64>(size - done, qint64(m_sector.size() - m_used));
            std::memcpy(data + done, m_sector.data() + m_used, size_t(part));
            m_used += size_t(part);
            done += part;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    cdrom_paranoia_t *m_paranoia;
    lsn_t m_next;
    lsn_t m_last;
    std::array<char, CDIO_CD_FRAMESIZE_RAW> m_sector{};
    size_t m_used = CDIO_CD_FRAMESIZE_RAW;
};

class DiscAudio final : public CdAudio
{
public:
    DiscAudio()
    {
        m_thread.setObjectName(QStringLiteral("CD audio"));
        m_context.moveToThread(&m_thread);
    }
    ~DiscAudio() override
    {
        close();
        m_thread.quit();
        m_thread.wait();
    }

    QString open() override
    {
        close();
        char **drives = cdio_get_devices(DRIVER_DEVICE);
        if (!drives || !drives[0]) {
            cdio_free_device_list(drives);
            return QStringLiteral("No CD drive was found.");
        }
        m_cdio = cdio_open(drives[0], DRIVER_UNKNOWN);
        cdio_free_device_list(drives);
        if (!m_cdio)
            return QStringLiteral("The CD drive cannot be opened.");
        m_drive = cdio_cddap_identify_cdio(m_cdio, CDDA_MESSAGE_FORGETIT, nullptr);
        if (!m_drive || cdio_cddap_open(m_drive) != 0)
            return QStringLiteral("There is no audio CD in the drive.");
        m_paranoia = cdio_paranoia_init(m_drive);
        m_first = cdio_get_first_track_num(m_cdio);
        m_count = cdio_get_num_tracks(m_cdio);
        if (m_count == 0 || m_count == CDIO_INVALID_TRACK)
            return QStringLiteral("There is no audio CD in the drive.");
        m_track = m_first;
        return {};
    }

    void play() override
    {
        if (!m_paranoia)
            return;
        stopSink();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        m_reader = std::make_unique<TrackReader>(m_paranoia, cdio_get_track_lsn(m_cdio, track_t(m_track)),
                                                 cdio_get_track_last_lsn(m_cdio, track_t(m_track)));
        m_reader->open(QIODevice::ReadOnly);
        if (!m_thread.isRunning())
            m_thread.start();
        onAudioThread([&] {
            m_sink = std::make_unique<QAudioSink>(device, format);
            m_sink->start(m_reader.get());
        });
    }

    void pause() override
    {
        onAudioThread([this] {
            if (!m_sink)
                return;
            if (m_sink->state() == QAudio::SuspendedState)
                m_sink->resume();
            else
                m_sink->suspend();
        });
    }

    void stop() override { stopSink(); }

    void next() override
    {
        if (m_count > 0 && m_track < m_first + m_count - 1)
            ++m_track;
    }

    void previous() override
    {
        if (m_track > m_first)
            --m_track;
    }

    void close() override
    {
        stopSink();
        if (m_paranoia)
            cdio_paranoia_free(m_paranoia);
        if (m_drive)
            cdio_cddap_close_no_free_cdio(m_drive);
        if (m_cdio)
            cdio_destroy(m_cdio);
        m_paranoia = nullptr;
        m_drive = nullptr;
        m_cdio = nullptr;
        m_count = 0;
    }

    int currentTrack() const override { return m_track - m_first + 1; }

private:
    // Runs work on the audio thread and waits for it (at once when the
    // thread has not been started: then no sink exists to race with).
    template <typename Work> void onAudioThread(Work work)
    {
        if (m_thread.isRunning())
            QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
        else
            work();
    }

    void stopSink()
    {
        onAudioThread([this] {
            if (m_sink)
                m_sink->stop();
            m_sink.reset();
        });
        m_reader.reset();
    }

    CdIo_t *m_cdio = nullptr;
    cdrom_drive_t *m_drive = nullptr;
    cdrom_paranoia_t *m_paranoia = nullptr;
    int m_first = 1;
    int m_count = 0;
    int m_track = 1;
    std::unique_ptr<TrackReader> m_reader;
    std::unique_ptr<QAudioSink> m_sink; // made, used and destroyed on m_thread
    QThread m_thread;
    QObject m_context; // lives on m_thread
};

} // namespace

std::unique_ptr<CdAudio> makeDiscAudio()
{
    return std::make_unique<DiscAudio>();
}
