/*
 * Renders previews one at a time on a private worker thread. request() numbers a render and parks
 * it in m_waiting, startNext() moves it to the worker, and onFinished() starts the next one and
 * reports the result if nothing newer was asked for. All members are used on the owner's thread;
 * the worker gets copies.
 */
#include "PreviewJob.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// Previews have their own worker, so a preview never queues behind picture
// loads or snapshot writes on the global pool.
struct PreviewPool : QThreadPool
{
    PreviewPool() { setMaxThreadCount(1); }
};

QThreadPool &previewPool()
{
    static PreviewPool pool;
    return pool;
}

} // namespace

PreviewJob::PreviewJob(const QImage &working, QSize box, QObject *parent) : QObject(parent)
{
    if (!working.isNull() && box.isValid() &&
        (working.width() > box.width() || working.height() > box.height())) {
        m_reduced = working.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A 1600 by 1200 picture in a 400 by 400 box becomes 400 by 300, a scale of 0.25.
        m_scale = double(m_reduced.width()) / working.width();
    } else {
        m_reduced = working;
    }
    connect(&m_watcher, &QFutureWatcher<QImage>::finished, this, &PreviewJob::onFinished);
}

PreviewJob::~PreviewJob()
{
    m_waiting.reset();
    // Disconnected first so no result reaches a half-destroyed object, then waited for, since a
    // running render may use what its caller captured.
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

int PreviewJob::scaled(int length) const
{
    // At scale 0.25 a length of 1 rounds to 0 and is raised to 1, so a small effect doesn't vanish
    // from the preview.
    const int s = int(std::lround(length * m_scale));
    if (s == 0 && length != 0)
        return length > 0 ? 1 : -1;
    return s;
}

void PreviewJob::request(Render render)
{
    m_waiting = std::move(render);
    m_waitingNumber = ++m_requested;
    if (!m_running)
        startNext();
}

void PreviewJob::request(const char *operation, const lumora::imaging::OperationParams &params)
{
    // Only the pointer to the operation's name is captured, so the text must outlive the render,
    // as a string literal does.
    request([operation, params](const QImage &reduced) {
        return lumora::imaging::applyOperation(operation, reduced, params);
    });
}

void PreviewJob::startNext()
{
    if (!m_waiting)
        return;
    Render render = std::move(*m_waiting);
    m_waiting.reset();
    m_runningNumber = m_waitingNumber;
    m_running = true;
    ++m_started;
    m_watcher.setFuture(QtConcurrent::run(&previewPool(), [render = std::move(render), source = m_reduced] {
        // An operation that fails shows the picture unchanged.
        QImage out;
        // An exception let out here would be thrown again by result() on the UI thread.
        try {
            out = render(source);
        } catch (...) {
        }
        return out.isNull() ? source : out;
    }));
}

void PreviewJob::onFinished()
{
    m_running = false;
    const QImage result = m_watcher.result();
    // Result and number are read before startNext() replaces both. If requests 2 and 3 arrive
    // while 1 runs, 3 replaces 2, the result of 1 is dropped as 1 is not 3, and 3 starts.
    const bool newest = m_runningNumber == m_requested;
    startNext();
    if (newest)
        emit ready(result);
}
