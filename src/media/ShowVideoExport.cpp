// Draws the show's frames and hands them to the export module, which loads
// the first time a show is exported and stays for the life of the process.
// Each picture's slide is made on a worker while the frames before it are
// encoded, so the encoder never waits for a decode.
#include "ShowVideoExport.h"

#include "MediaModules.h"
#include "ShowExportModule.h"
#include "codecs/CodecRegistry.h"
#include "imaging/Transitions.h"

#include <QFile>
#include <QFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <mutex>
#include <vector>

namespace lumora::media {
namespace {

ShowExportEntry g_entry = nullptr;
QString g_loadError;

void load()
{
    g_entry = reinterpret_cast<ShowExportEntry>(
        loadMediaModule("lumora-show-export.so", LUMORA_SHOW_EXPORT_ENTRY_NAME, &g_loadError));
}

QImage fittedOnBlack(const QString &path, const QSize &size)
{
    QImage slide(size, QImage::Format_RGB32);
    slide.fill(Qt::black);
    codecs::DecodeRequest request;
    request.minimumSize = size;
    request.readMetadata = false;
    const QImage picture = codecs::decodeFile(path, request).image;
    if (!picture.isNull()) {
        const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio);
        QPainter painter(&slide);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(
            QRect(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted),
            picture);
    }
    return slide;
}

// The encoder takes colour at half resolution, so the sides are even.
QSize evenSize(const QSize &size)
{
    return {std::max(2, size.width() & ~1), std::max(2, size.height() & ~1)};
}

// The frames in order: for each picture the transition from the one before
// (black before the first), then the picture alone.
class Frames
{
public:
    Frames(const ShowVideoJob &job, QSize size, const std::atomic<bool> &cancel,
           const std::function<void(double)> &progress)
        : m_job(job), m_size(size), m_cancel(cancel), m_progress(progress),
          m_transition(imaging::transitions::byType(job.transitionType)),
          m_moving(std::max(0, int(std::lround(job.transitionSecs * job.fps)))),
          m_still(std::max(m_moving ? 0 : 1, int(std::lround(job.pictureSecs * job.fps)))),
          m_current(size, QImage::Format_RGB32), m_out(size, QImage::Format_RGB32)
    {
        m_current.fill(Qt::black);
        prepare(0);
    }

    ~Frames() { m_next.waitForFinished(); }

    int64_t count() const { return int64_t(m_job.pictures.size()) * (m_moving + m_still); }

    bool frame(int64_t index, const uint8_t **pixels, int *stride)
    {
        if (m_cancel.load())
            return false;
        const int slide = int(index / (m_moving + m_still));
        const int within = int(index % (m_moving + m_still));
        while (m_shown < slide) {
            m_previous = std::move(m_current);
            m_current = m_next.result();
            prepare(++m_shown + 1);
        }
        const QImage *frame = &m_current;
        if (within < m_moving) {
            m_transition.render(m_out, m_previous, m_current, (within + 1.0) / (m_moving + 1));
            frame = &m_out;
        }
        // A picture's stay repeats its first frame.
        const bool repeated = within > m_moving;
        *pixels = repeated ? nullptr : frame->constBits();
        *stride = int(frame->bytesPerLine());
        if (m_progress)
            m_progress(double(index + 1) / double(count()));
        return true;
    }

private:
    // Starts making slide k on a worker.
    void prepare(int k)
    {
        if (k >= m_job.pictures.size())
            return;
        m_next = QtConcurrent::run([this, path = m_job.pictures[k]] {
            QImage slide = m_job.compose ? m_job.compose(path, m_size) : fittedOnBlack(path, m_size);
            if (slide.size() != m_size)
                slide = slide.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return slide.convertToFormat(QImage::Format_RGB32);
        });
    }

    const ShowVideoJob &m_job;
    const QSize m_size;
    const std::atomic<bool> &m_cancel;
    const std::function<void(double)> &m_progress;
    const imaging::transitions::Transition &m_transition;
    const int m_moving, m_still; // frames of each picture's transition and stay
    int m_shown = -1;            // the slide in m_current (-1: the black before the first)
    QImage m_previous, m_current, m_out;
    QFuture<QImage> m_next;
};

} // namespace

QString exportShowVideo(const ShowVideoJob &job, const std::atomic<bool> &cancel,
                        const std::function<void(double)> &progress)
{
    if (job.pictures.isEmpty())
        return QStringLiteral("The show has no pictures.");
    static std::once_flag once;
    std::call_once(once, load);
    if (!g_entry)
        return g_loadError;
    const QSize size = evenSize(job.frameSize);
    Frames frames(job, size, cancel, progress);
    const QByteArray target = QFile::encodeName(job.target);
    std::vector<QByteArray> names;
    for (const QString &path : job.music)
        names.push_back(QFile::encodeName(path));
    std::vector<const char *> music;
    for (const QByteArray &name : names)
        music.push_back(name.constData());
    ShowExportJob module{target.constData(),
                         size.width(),
                         size.height(),
                         std::max(1, job.fps),
                         frames.count(),
                         music.data(),
                         int(music.size()),
                         [](void *context, int64_t index, const uint8_t **pixels, int *stride) {
                             return static_cast<Frames *>(context)->frame(index, pixels, stride);
                         },
                         &frames,
                         {}};
    if (g_entry(showExportAbi, &module))
        return {};
    // Whatever the module left half-written goes.
    QFile::remove(job.target);
    return QString::fromUtf8(module.error);
}

bool walkShowFrames(const ShowVideoJob &job, const std::atomic<bool> &cancel,
                    const std::function<bool(const uchar *pixels, int stride)> &take)
{
    if (job.pictures.isEmpty())
        return true;
    const std::function<void(double)> noProgress;
    Frames frames(job, evenSize(job.frameSize), cancel, noProgress);
    for (int64_t i = 0; i < frames.count(); ++i) {
        const uint8_t *pixels = nullptr;
        int stride = 0;
        if (!frames.frame(i, &pixels, &stride) || !take(pixels, stride))
            return false;
    }
    return true;
}

} // namespace lumora::media
