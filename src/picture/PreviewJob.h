#pragma once
// Live previews for the adjustment dialogs. The dialog hands in the working
// picture once; it is reduced to the preview view's size, and every request
// renders on that reduced copy on a worker thread. Requests never wait: one
// render runs at a time, a newer request replaces the one waiting (which is
// then never started), and the result of a render overtaken by a newer
// request is dropped. Results arrive on the UI thread through ready().

#include "imaging/Operations.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

class PreviewJob : public QObject
{
    Q_OBJECT
public:
    using Render = std::function<QImage(const QImage &reduced)>;

    PreviewJob(const QImage &working, QSize box, QObject *parent = nullptr);
    ~PreviewJob() override;

    // The working picture reduced to fit the box (never enlarged).
    const QImage &reduced() const { return m_reduced; }
    // reduced size / working size: pixel-sized arguments are scaled by it
    // so the preview looks like the full picture will.
    double scale() const { return m_scale; }
    // A length of the full picture as it is on the reduced copy (at least 1
    // when `length` is).
    int scaled(int length) const;

    // Renders on the reduced copy; a null result stands for the reduced
    // copy itself (an operation that refused the picture).
    void request(Render render);
    // The table's operation with these arguments.
    void request(const char *operation, const lumora::imaging::OperationParams &params);
    // True while a render runs or waits.
    bool busy() const { return m_running || m_waiting.has_value(); }
    // The number of renders started so far.
    int started() const { return m_started; }

signals:
    void ready(const QImage &preview);

private:
    void startNext();
    void onFinished();

    QImage m_reduced;
    double m_scale = 1;
    QFutureWatcher<QImage> m_watcher;
    std::optional<Render> m_waiting;
    bool m_running = false;
    quint64 m_requested = 0; // number of the newest request
    quint64 m_runningNumber = 0;
    quint64 m_waitingNumber = 0;
    int m_started = 0;
};
