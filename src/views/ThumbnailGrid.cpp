#include "ThumbnailGrid.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace lumora::imaging {
namespace {

constexpr int margin = 8;       // around each cell
constexpr int captionLines = 1; // file name under the picture
constexpr int shadowSteps = 4;  // soft shadow made of fading offset rectangles

} // namespace

ThumbnailGrid::ThumbnailGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ThumbnailGrid"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&m_watcher, &QFutureWatcher<codecs::Thumbnail>::resultReadyAt, this, [this](int i) {
        if (i < 0 || size_t(i) >= m_loadRows.size())
            return;
        const int row = m_loadRows[size_t(i)];
        if (row < 0 || row >= count())
            return;
        const codecs::Thumbnail t = m_watcher.resultAt(i);
        if (t.ok()) {
            setThumbnail(row, t.image);
            return;
        }
        // A file that cannot be read leaves the grid; the entries after it
        // move up, so the rows of the loads still to come move with them.
        ++m_failedCount;
        m_loadRows[size_t(i)] = -1;
        for (int &r : m_loadRows)
            if (r > row)
                --r;
        removeItem(row);
    });
    connect(&m_watcher, &QFutureWatcher<codecs::Thumbnail>::finished, this, &ThumbnailGrid::loadingFinished);
}

ThumbnailGrid::~ThumbnailGrid()
{
    m_watcher.cancel();
    m_watcher.waitForFinished();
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
    m_watcher.cancel();
    m_watcher.waitForFinished();
    m_loadRows.clear();
    m_failedCount = 0;
    m_items.clear();
    m_current = -1;
    updateScrollBars();
    viewport()->update();
}

void ThumbnailGrid::loadThumbnails(const QStringList &fileNames)
{
    // A load already running keeps filling its own entries; a new one is
    // queued after it only through its own watcher, so finish the old first.
    m_watcher.waitForFinished();
    m_loadRows.clear();
    m_loadRows.reserve(size_t(fileNames.size()));
    for (const QString &f : fileNames)
        m_loadRows.push_back(addItem(f, QFileInfo(f).fileName()));
    codecs::ThumbnailRequest request;
    request.box = m_thumbSize;
    m_watcher.setFuture(codecs::makeThumbnails(fileNames, request, &m_pool));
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
}

void ThumbnailGrid::scrollContentsBy(int, int)
{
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

} // namespace lumora::imaging
