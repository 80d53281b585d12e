#include "ThumbnailGrid.h"

#include "codecs/ThumbnailCache.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace lumora::imaging {
namespace {

constexpr int margin = 8;       // around each cell
constexpr int captionLines = 1; // file name under the picture
constexpr int shadowSteps = 4;  // soft shadow made of fading offset rectangles

} // namespace

// One loadThumbnails() call. The workers take files from it, those in sight
// first, and post each thumbnail back to the grid.
struct ThumbnailGrid::LoadJob
{
    // Set before the workers start, then only read.
    QStringList files;
    codecs::ThumbnailRequest request;
    codecs::ThumbnailCache cache;
    std::atomic<bool> stop{false};

    // UI thread only.
    std::vector<int> rows; // grid row of each file, -1 once taken out
    int remaining = 0;     // results not yet delivered

    // Shared with the workers, under the lock.
    std::mutex lock;
    std::vector<char> taken;
    int next = 0;                           // every file before it is taken
    int visibleFirst = 0, visibleLast = -1; // files in sight
    int ahead = 0;                          // the screenful after those in sight

    // The file a worker makes next, -1 when all are taken: those in sight,
    // then the screenful after them (where scrolling usually goes), then
    // the rest in folder order.
    int take()
    {
        std::lock_guard<std::mutex> guard(lock);
        const int n = int(taken.size());
        for (int i = qMax(0, visibleFirst); i <= visibleLast && i < n; ++i)
            if (!taken[size_t(i)])
                return claim(i);
        const int aheadEnd = qMin(n, visibleLast + 1 + (visibleLast - visibleFirst + 1));
        for (ahead = qMax(ahead, 0); ahead < aheadEnd; ++ahead)
            if (!taken[size_t(ahead)])
                return claim(ahead);
        while (next < n && taken[size_t(next)])
            ++next;
        return next < n ? claim(next) : -1;
    }
    int claim(int i)
    {
        taken[size_t(i)] = 1;
        return i;
    }
};

ThumbnailGrid::ThumbnailGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ThumbnailGrid"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
}

ThumbnailGrid::~ThumbnailGrid()
{
    stopLoads();
}

void ThumbnailGrid::stopLoads()
{
    for (const auto &job : m_jobs)
        job->stop = true;
    // Results already posted for these loads are dropped by takeResult.
    m_pool.waitForDone();
    m_jobs.clear();
    m_loadDone = 0;
    m_loadTotal = 0;
}

void ThumbnailGrid::setThumbnailSize(QSize size)
{
    m_thumbSize = size.expandedTo(QSize(16, 16));
    updateScrollBars();
    viewport()->update();
}

void ThumbnailGrid::setColours(const Colours &colours)
{
    m_colours = colours;
    viewport()->update();
}

int ThumbnailGrid::addItem(const QString &fileName, const QString &caption)
{
    m_items.append(Item{fileName, caption, {}, false});
    updateScrollBars();
    viewport()->update();
    return count() - 1;
}

void ThumbnailGrid::setThumbnail(int index, const QImage &image)
{
    if (index < 0 || index >= count())
        return;
    m_items[index].image = image;
    viewport()->update(cellRect(index));
}

void ThumbnailGrid::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    m_items.removeAt(index);
    // The loads still to deliver fill rows below it one row up.
    for (const auto &job : m_jobs)
        for (int &r : job->rows)
            if (r == index)
                r = -1;
            else if (r > index)
                --r;
    if (m_current == index) {
        m_current = -1;
        emit currentChanged(-1);
    } else if (m_current > index) {
        --m_current;
    }
    updateScrollBars();
    viewport()->update();
}

void ThumbnailGrid::clear()
{
    stopLoads();
    m_failedCount = 0;
    m_items.clear();
    m_current = -1;
    updateScrollBars();
    viewport()->update();
}

void ThumbnailGrid::loadThumbnails(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    if (m_jobs.empty()) {
        m_loadDone = 0;
        m_loadTotal = 0;
    }
    auto job = std::make_shared<LoadJob>();
    job->files = fileNames;
    job->request.box = m_thumbSize;
    job->rows.reserve(size_t(fileNames.size()));
    for (const QString &f : fileNames)
        job->rows.push_back(addItem(f, QFileInfo(f).fileName()));
    job->remaining = int(fileNames.size());
    job->taken.assign(size_t(fileNames.size()), 0);
    m_loadTotal += job->remaining;
    m_jobs.push_back(job);
    updateVisibleFiles();
    // Each worker keeps taking files until none are left, so the order
    // follows the scroll position while the load runs.
    const int workers = qMin(qMax(1, m_pool.maxThreadCount()), int(fileNames.size()));
    for (int w = 0; w < workers; ++w)
        m_pool.start([this, job] {
            for (int i; !job->stop && (i = job->take()) >= 0;) {
                codecs::Thumbnail t = codecs::cachedThumbnail(job->files.at(i), job->request, job->cache);
                if (job->stop)
                    return;
                QMetaObject::invokeMethod(
                    this, [this, job, i, t = std::move(t)] { takeResult(job, i, t); }, Qt::QueuedConnection);
            }
        });
}

void ThumbnailGrid::takeResult(const std::shared_ptr<LoadJob> &job, int file, const codecs::Thumbnail &t)
{
    const auto it = std::find(m_jobs.begin(), m_jobs.end(), job);
    if (it == m_jobs.end())
        return; // a load stopped by clear()
    const int row = job->rows[size_t(file)];
    if (row >= 0 && row < count()) {
        if (t.ok()) {
            setThumbnail(row, t.image);
        } else {
            // A file that cannot be read leaves the grid; the entries after
            // it move up, and removeItem moves the rows still to come.
            ++m_failedCount;
            removeItem(row);
        }
    }
    ++m_loadDone;
    --job->remaining;
    emit loadProgress(m_loadDone, m_loadTotal);
    if (job->remaining == 0) {
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), job));
        if (m_jobs.empty())
            emit loadingFinished();
    }
}

void ThumbnailGrid::updateVisibleFiles()
{
    if (m_jobs.empty())
        return;
    const int h = cellSize().height(), cols = columns();
    const int firstRow = verticalScrollBar()->value() / h;
    const int lastRow = (verticalScrollBar()->value() + qMax(1, viewport()->height()) - 1) / h;
    const int firstIndex = firstRow * cols, lastIndex = (lastRow + 1) * cols - 1;
    for (const auto &job : m_jobs) {
        // The rows only ever move up, so they stay in order.
        int first = -1, last = -2;
        for (int i = 0; i < int(job->rows.size()); ++i) {
            const int r = job->rows[size_t(i)];
            if (r < firstIndex)
                continue;
            if (r > lastIndex)
                break;
            if (first < 0)
                first = i;
            last = i;
        }
        std::lock_guard<std::mutex> guard(job->lock);
        job->visibleFirst = first < 0 ? 0 : first;
        job->visibleLast = first < 0 ? -1 : last;
        job->ahead = last + 1;
    }
}

void ThumbnailGrid::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    for (Item &i : m_items)
        i.selected = false;
    m_items[index].selected = true;
    // Scrolled just far enough for the whole cell to show.
    const QRect cell = cellRect(index);
    QScrollBar *bar = verticalScrollBar();
    if (cell.top() < 0)
        bar->setValue(bar->value() + cell.top());
    else if (cell.bottom() >= viewport()->height())
        bar->setValue(bar->value() + cell.bottom() - viewport()->height() + 1);
    if (index != m_current) {
        m_current = index;
        emit currentChanged(index);
    }
    viewport()->update();
}

QList<int> ThumbnailGrid::selectedIndexes() const
{
    QList<int> out;
    for (int i = 0; i < count(); ++i)
        if (m_items[i].selected)
            out << i;
    return out;
}

QSize ThumbnailGrid::cellSize() const
{
    return m_thumbSize + QSize(2 * margin, 2 * margin + captionLines * fontMetrics().height());
}

int ThumbnailGrid::columns() const
{
    return qMax(1, viewport()->width() / cellSize().width());
}

QRect ThumbnailGrid::cellRect(int index) const
{
    const QSize c = cellSize();
    const int cols = columns();
    return QRect(
        QPoint((index % cols) * c.width(), (index / cols) * c.height() - verticalScrollBar()->value()), c);
}

int ThumbnailGrid::indexAt(QPoint p) const
{
    const QSize c = cellSize();
    const int col = p.x() / c.width();
    const int row = (p.y() + verticalScrollBar()->value()) / c.height();
    if (p.x() < 0 || col >= columns() || row < 0)
        return -1;
    const int index = row * columns() + col;
    return index < count() ? index : -1;
}

void ThumbnailGrid::updateScrollBars()
{
    const int rows = (count() + columns() - 1) / columns();
    const int total = rows * cellSize().height();
    verticalScrollBar()->setRange(0, qMax(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(cellSize().height() / 4);
}

void ThumbnailGrid::paintItem(QPainter &p, const Item &item, const QRect &cell) const
{
    const QRect inner = cell.adjusted(margin / 2, margin / 2, -margin / 2, -margin / 2);
    p.fillRect(inner, item.selected ? m_colours.selection : m_colours.cell);
    const QRect box(inner.topLeft() + QPoint(margin / 2, margin / 2), m_thumbSize);
    if (!item.image.isNull()) {
        const QSize s =
            item.image.size().scaled(m_thumbSize, Qt::KeepAspectRatio).boundedTo(item.image.size());
        const QRect picture(box.center() - QPoint(s.width() / 2, s.height() / 2), s);
        for (int i = shadowSteps; i > 0; --i) {
            QColor c = m_colours.shadow;
            c.setAlpha(c.alpha() / (i + 1));
            p.fillRect(picture.translated(i, i), c);
        }
        p.drawImage(picture, item.image);
    }
    p.setPen(m_colours.text);
    const QRect text(inner.left(), box.bottom() + 2, inner.width(), fontMetrics().height());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
               fontMetrics().elidedText(item.caption, Qt::ElideMiddle, text.width()));
}

void ThumbnailGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), m_colours.background);
    if (m_items.isEmpty())
        return;
    // Only the rows that meet the exposed area are visited.
    const int h = cellSize().height(), cols = columns();
    const int top = verticalScrollBar()->value() + event->rect().top();
    const int firstRow = top / h;
    const int lastRow = (verticalScrollBar()->value() + event->rect().bottom()) / h;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < cols; ++col) {
            const int index = row * cols + col;
            if (index >= count())
                return;
            paintItem(p, m_items[index], cellRect(index));
        }
}

void ThumbnailGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    updateVisibleFiles();
}

void ThumbnailGrid::scrollContentsBy(int, int)
{
    updateVisibleFiles();
    viewport()->update();
}

void ThumbnailGrid::mousePressEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ControlModifier))
        for (Item &i : m_items)
            i.selected = false;
    if (index >= 0)
        m_items[index].selected = !(event->modifiers() & Qt::ControlModifier) || !m_items[index].selected;
    if (index != m_current) {
        m_current = index;
        emit currentChanged(index);
    }
    viewport()->update();
}

void ThumbnailGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0)
        emit activated(index);
}

void ThumbnailGrid::keyPressEvent(QKeyEvent *event)
{
    // Keys with Ctrl or Alt, and the keypad's, are left to whoever else
    // gives them a meaning.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::ShiftModifier;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (count() == 0 || (mods != Qt::NoModifier && !(enter && mods == Qt::KeypadModifier))) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int cols = columns(), last = count() - 1;
    const int page = cols * qMax(1, viewport()->height() / cellSize().height());
    const int cur = m_current;
    int target = -1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cur >= 0)
            emit activated(cur);
        event->accept();
        return;
    case Qt::Key_Left:
        target = qMax(0, cur - 1);
        break;
    case Qt::Key_Right:
        target = cur < 0 ? 0 : qMin(last, cur + 1);
        break;
    case Qt::Key_Up:
        target = cur < 0 ? 0 : (cur >= cols ? cur - cols : cur);
        break;
    case Qt::Key_Down:
        // From the row above the last, a column the last row lacks goes to
        // its last cell; in the last row nothing moves.
        target = cur < 0 ? 0 : (cur + cols <= last ? cur + cols : (cur / cols < last / cols ? last : cur));
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_PageUp:
        target = cur < 0 ? 0 : (cur >= page ? cur - page : cur % cols);
        break;
    case Qt::Key_PageDown:
        target = cur < 0 ? 0 : qMin(last, cur + page);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    setCurrentIndex(target);
    event->accept();
}

} // namespace lumora::imaging
