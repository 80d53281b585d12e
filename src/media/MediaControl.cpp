#include "MediaControl.h"

#include "VideoView.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int trackingRange = 10000;
// How long the backend takes to settle into a pause before it seeks.
constexpr int settleMs = 400;

float linearVolume(int hundredthsOfDb)
{
    if (hundredthsOfDb <= -10000)
        return 0.0f;
    return QAudio::convertVolume(hundredthsOfDb / 100.0f, QAudio::DecibelVolumeScale,
                                 QAudio::LinearVolumeScale);
}

} // namespace

MediaControl::MediaControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MediaPlayer1"));
    m_player = new QMediaPlayer(this);
    m_view = new VideoView(this);
    m_player->setVideoSink(m_view->videoSink());
    // Sound needs an output even where there is no sound device: without
    // one a sound file never plays to its end. There the backend's sinks
    // warn at every file that no sound server answers; that is no news on
    // such a machine, so the player's warnings are left out.
    static const bool silentMachine = [] {
        const bool none = QMediaDevices::audioOutputs().isEmpty();
        if (none)
            QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.player.warning=false"));
        return none;
    }();
    Q_UNUSED(silentMachine);
    m_audio = new QAudioOutput(this);
    m_audio->setVolume(linearVolume(m_volume));
    m_player->setAudioOutput(m_audio);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MediaControl::onPlaybackState);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &MediaControl::onMediaStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { fail(text); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        const qint64 length = m_player->duration();
        if (length > 0)
            emit trackingPositionChanged(
                int(std::clamp<qint64>(ms * trackingRange / length, 0, trackingRange)));
    });
    connect(m_view, &VideoView::frameArrived, this, &MediaControl::onFrame);
}

MediaControl::~MediaControl()
{
    // Quietly: the window is going, nobody listens to the state any more.
    m_player->disconnect(this);
    m_player->stop();
}

void MediaControl::setSourcefile(const QString &path)
{
    m_source = path;
    m_error.clear();
    m_selectionStart = m_selectionEnd = 0;
    m_frameLength = -1;
    m_ending = false;
    m_view->clear();
    if (!QFileInfo(path).isFile()) {
        m_player->setSource({});
        fail(QStringLiteral("The file was not found."));
        return;
    }
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void MediaControl::setVolume(int hundredthsOfDb)
{
    m_volume = std::clamp(hundredthsOfDb, -10000, -1);
    if (m_audio)
        m_audio->setVolume(linearVolume(m_volume));
}

void MediaControl::setMute(bool on)
{
    m_mute = on;
    if (m_audio)
        m_audio->setMuted(on);
}

void MediaControl::setRate(double rate)
{
    m_rate = std::clamp(rate, 0.25, 4.0);
    // Before the file runs the backend drops the rate: it is set on start.
    if (m_state == 3)
        m_player->setPlaybackRate(m_rate);
}

double MediaControl::playbackRate() const
{
    return m_player->playbackRate();
}

int MediaControl::CurrentTrackingPosition() const
{
    const qint64 length = m_player->duration();
    return length > 0
               ? int(std::clamp<qint64>(m_player->position() * trackingRange / length, 0, trackingRange))
               : 0;
}

void MediaControl::setCurrentTrackingPosition(int position)
{
    const qint64 length = m_player->duration();
    if (length > 0)
        seek(std::clamp(position, 0, trackingRange) * length / trackingRange);
}

int MediaControl::VideoWindowSizeMode() const
{
    return m_view->fitted() ? 2 : 0;
}

void MediaControl::setVideoWindowSizeMode(int mode)
{
    m_view->setFitted(mode == 2);
}

qint64 MediaControl::position() const
{
    return m_player->position();
}

qint64 MediaControl::duration() const
{
    return m_player->duration();
}

bool MediaControl::hasVideo() const
{
    return m_player->hasVideo();
}

QSize MediaControl::videoSize() const
{
    return m_view->frameSize();
}

void MediaControl::Run()
{
    if (m_source.isEmpty() || !m_error.isEmpty())
        return;
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_player->setPosition(0);
    m_ending = false;
    m_player->play();
}

void MediaControl::Pause()
{
    if (m_state == 3)
        m_player->pause();
}

void MediaControl::Stop()
{
    m_player->stop();
}

void MediaControl::SeekToStart()
{
    seek(0);
}

void MediaControl::SeekToEnd()
{
    if (m_player->duration() > 0)
        seek(m_player->duration());
}

double MediaControl::frameLength() const
{
    // The stream's own rate; a frame's start and end times are of no use
    // here, since they may carry the stream's decoding delay.
    const double rate = m_player->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
    if (rate > 0)
        return 1000.0 / rate;
    return m_frameLength > 0 ? m_frameLength / 1000.0 : 0;
}

void MediaControl::NextFrame()
{
    stepFrames(1);
}

void MediaControl::PreviousFrame()
{
    stepFrames(-1);
}

void MediaControl::stepFrames(int count)
{
    const double length = frameLength();
    // Without the stream's timing there is no honest step to take.
    if (length <= 0)
        return;
    // Counted in whole frames, so rounding never adds up over many steps;
    // the frame shown is the one that began at or before the position.
    const auto frame = qint64(std::floor(m_player->position() / length + 1e-3)) + count;
    step(std::max<qint64>(0, std::llround(frame * length)));
}

void MediaControl::step(qint64 target)
{
    if (m_source.isEmpty() || !m_error.isEmpty())
        return;
    if (m_player->duration() > 0)
        target = std::min(target, m_player->duration());
    if (m_player->playbackState() == QMediaPlayer::PausedState) {
        seek(target);
        return;
    }
    // The backend loses a seek made while it is still coming to a pause.
    m_player->pause();
    QTimer::singleShot(settleMs, this, [this, target] { seek(target); });
}

void MediaControl::seek(qint64 ms)
{
    m_player->setPosition(ms);
}

void MediaControl::MarkSelectionStart()
{
    m_selectionStart = m_player->position() / 1000.0;
}

void MediaControl::MarkSelectionEnd()
{
    m_selectionEnd = m_player->position() / 1000.0;
}

QImage MediaControl::currentFrame() const
{
    return m_view->currentImage();
}

bool MediaControl::SaveStillPicture(const QString &path) const
{
    const QImage image = currentFrame();
    // Twenty-four bits: every reader of BMP files takes them.
    return !image.isNull() && image.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

QSize MediaControl::sizeHint() const
{
    const QSize video = m_view->frameSize();
    return video.isValid() ? video : QSize(480, 360);
}

void MediaControl::setState(int state)
{
    if (state == m_state)
        return;
    const int last = m_state;
    m_state = state;
    emit stateChanged(last, state);
}

void MediaControl::onPlaybackState()
{
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        if (!qFuzzyCompare(m_player->playbackRate(), m_rate))
            m_player->setPlaybackRate(m_rate);
        setState(3);
        break;
    case QMediaPlayer::PausedState:
        setState(2);
        break;
    case QMediaPlayer::StoppedState:
        onMediaStatus();
        // Unless the end started the file again.
        if (!m_ending && m_player->playbackState() == QMediaPlayer::StoppedState)
            setState(m_source.isEmpty() ? 0 : 1);
        break;
    }
}

void MediaControl::onMediaStatus()
{
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    if (status == QMediaPlayer::InvalidMedia) {
        fail(m_player->errorString());
        return;
    }
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
        const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
        if (size.isValid())
            emit videoSizeKnown(size);
    }
    if (status != QMediaPlayer::EndOfMedia || m_ending)
        return;
    if (m_playCount == 0) {
        m_player->setPosition(0);
        m_player->play();
        return;
    }
    m_ending = true;
    emit trackingPositionChanged(trackingRange);
    setState(1);
    // Queued: whoever listens may well give the player its next file, which
    // it must not be handed from inside its own notification.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_ending && m_state == 1)
                emit stateChanged(1, 1);
        },
        Qt::QueuedConnection);
}

void MediaControl::onFrame(const QVideoFrame &frame)
{
    if (frame.endTime() > frame.startTime() && frame.startTime() >= 0)
        m_frameLength = frame.endTime() - frame.startTime();
    if (frame.size() != m_videoSize) {
        m_videoSize = frame.size();
        emit videoSizeKnown(m_videoSize);
    }
}

void MediaControl::fail(const QString &reason)
{
    const QString text = reason.isEmpty() ? QStringLiteral("The file cannot be played.") : reason;
    if (text == m_error)
        return;
    m_error = text;
    // Nothing runs after a failure: the window stays usable at rest.
    m_player->stop();
    setState(m_source.isEmpty() ? 0 : 1);
    emit errorOccurred(m_error);
}
