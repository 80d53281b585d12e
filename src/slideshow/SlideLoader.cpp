/*
 * Decodes and composes slides and remembers one made ahead. prefetch() starts makeSlide() on the
 * one-thread pool, and take() hands that result over if the path matches. For another path take()
 * makes the slide on the calling thread.
 */
#include "SlideLoader.h"

#include "codecs/CodecRegistry.h"

#include <QtConcurrent/QtConcurrentRun>

namespace lumora::slideshow {

Slide makeSlide(const QString &path, const QSize &size, const SlideLook &look)
{
    lumora::codecs::DecodeRequest request;
    request.minimumSize = size;
    request.readMetadata = false;
    Slide made;
    const lumora::codecs::DecodeResult decoded = lumora::codecs::decodeFile(path, request);
    if (decoded.ok()) {
        const QSize fitted = fittedRect(decoded.image.size(), QRect(QPoint(0, 0), size)).size();
        // The target already has the picture's proportions: 1600x1200 for an 800x800 player is
        // scaled to 800x600.
        made.picture = decoded.image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
    }
    made.slide = composeSlide(made.picture, size, look);
    return made;
}

SlideLoader::SlideLoader(const QSize &size, const SlideLook &look) : m_size(size), m_look(look)
{
    m_pool.setMaxThreadCount(1);
}

SlideLoader::~SlideLoader()
{
    m_pool.waitForDone();
}

void SlideLoader::prefetch(const QString &path)
{
    if (path == m_pendingPath && m_pending.isValid())
        return;
    m_pendingPath = path;
    // The worker gets copies of the arguments. Replacing an older future does not stop its decode,
    // which the single thread finishes first.
    m_pending = QtConcurrent::run(&m_pool, makeSlide, path, m_size, m_look);
}

Slide SlideLoader::take(const QString &path)
{
    if (path == m_pendingPath && m_pending.isValid()) {
        Slide made = m_pending.result();
        // The slot is emptied, so taking the same path again makes the slide anew.
        m_pending = {};
        m_pendingPath.clear();
        return made;
    }
    return makeSlide(path, m_size, m_look);
}

} // namespace lumora::slideshow
