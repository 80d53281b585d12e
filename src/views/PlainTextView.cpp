/*
 * Shows a text in a scroll area, decoding lines only as they are painted or measured. Opening or
 * setting a text clears the view, picks the bytes to show and passes them to show(), which indexes
 * the beginning at once and leaves the rest to a worker. The worker posts parts of the index to
 * the UI thread, where take() appends them and renews the scroll ranges. Painting, clicks and
 * selections share that index and ShownLine, which ties painted characters to byte offsets. The
 * worker must be stopped before the bytes are released, and a generation number drops parts posted
 * for an earlier content.
 */
#include "PlainTextView.h"

#include "TextIndex.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace lumora::imaging {
namespace {

constexpr qint64 firstPart = 1 << 20;  // indexed before the file is shown
constexpr qint64 workerPart = 4 << 20; // indexed per hand-over to the UI thread
constexpr qint64 copyLimit = 64 << 20;
constexpr qint64 mappedFrom = 64 << 20; // smaller files are read whole
constexpr int tabWidth = 8;
constexpr int margin = 4;

// What the worker hands over after each part of the content.
struct IndexPart
{
    std::vector<qint64> starts;
    // Counted from the start of the content, not of this part, so it replaces the earlier value.
    qint64 longest = 0;
    bool last = false;
    bool invalidUtf8 = false;
};

// Judges by the lead byte alone: 0xE2 gives 3. A stray continuation byte gives 1, as does a byte
// from 0xF8 up, so a caller stepping by the result always moves on.
int utf8SequenceLength(uchar lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
}

// A line as painted, tabs expanded, with the offset in the line of the bytes
// behind each character (and the line's length after the last one), so a
// click or a selection can be turned from places in the text to bytes.
struct ShownLine
{
    QString text;
    // Ascending, with one entry more than text has UTF-16 units. The spaces of a tab share one
    // offset, as do the halves of a surrogate pair.
    std::vector<qint32> byteAt;

    // Gives the first place whose offset is not below byte. For a two-byte character alone in a
    // line, byteAt is 0, 2 and byte 1 gives index 1, the place after it. An offset beyond the line
    // gives text.size() + 1, which QString::left() takes as the whole text.
    qint32 indexOf(qint64 byte) const
    {
        return qint32(std::lower_bound(byteAt.begin(), byteAt.end(), byte) - byteAt.begin());
    }
};

// Decodes the line in one go and works out the offsets from the lead bytes. Where the two don't
// agree, a second pass goes sequence by sequence. byteAt must come in empty, and the closing
// offset is left to the caller.
void decodeUtf8(const char *bytes, qint32 count, QString &text, std::vector<qint32> &byteAt)
{
    text = QString::fromUtf8(bytes, count);
    qint32 at = 0;
    while (at < count) {
        const int length = utf8SequenceLength(uchar(bytes[at]));
        byteAt.push_back(at);
        if (length == 4)
            byteAt.push_back(at); // a surrogate pair
        at += length;
    }
    // A sequence cut off by the end takes at past count, and a differing number of characters
    // means that the offsets don't fit the decoded text.
    if (at == count && qsizetype(byteAt.size()) == text.size())
        return;
    // Invalid bytes, which the decoder may replace one or several at a time:
    // decoded a sequence at a time, each keeps its place.
    text.clear();
    byteAt.clear();
    for (at = 0; at < count;) {
        qint32 length = std::min<qint32>(utf8SequenceLength(uchar(bytes[at])), count - at);
        // A sequence ends at the first byte that doesn't continue it, so a broken one swallows
        // nothing: 0xE2 0x41 becomes a sequence of one byte, then the letter A.
        for (qint32 i = 1; i < length; ++i) {
            if ((uchar(bytes[at + i]) & 0xC0) != 0x80) {
                length = i;
                break;
            }
        }
        const QString part = QString::fromUtf8(bytes + at, length);
        text += part;
        byteAt.insert(byteAt.end(), size_t(part.size()), at);
        at += length;
    }
}

ShownLine shownLine(const char *bytes, qint32 count, bool latin1)
{
    QString decoded;
    std::vector<qint32> byteAt;
    byteAt.reserve(size_t(count) + 1);
    if (latin1) {
        decoded = QString::fromLatin1(bytes, count);
        for (qint32 i = 0; i < count; ++i)
            byteAt.push_back(i);
    } else {
        decodeUtf8(bytes, count, decoded, byteAt);
    }
    // Gives the place after the last character an offset, for a click or a selection that ends
    // there.
    byteAt.push_back(count);
    if (!decoded.contains(QLatin1Char('\t')))
        return {std::move(decoded), std::move(byteAt)};
    ShownLine line;
    line.byteAt.reserve(byteAt.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == QLatin1Char('\t')) {
            // Fills up to the next multiple of tabWidth, counted in UTF-16 units: after ab a tab
            // becomes 6 spaces, after 8 characters another 8.
            const qsizetype spaces = tabWidth - line.text.size() % tabWidth;
            line.text.append(QString(spaces, QLatin1Char(' ')));
            line.byteAt.insert(line.byteAt.end(), size_t(spaces), byteAt[size_t(i)]);
        } else {
            line.text.append(decoded[i]);
            line.byteAt.push_back(byteAt[size_t(i)]);
        }
    }
    line.byteAt.push_back(count);
    return line;
}

} // namespace

// The view's data and the work on it, which belong to the UI thread. The worker reads only q,
// stop, the content's bytes and its own copies of the rest. data points into mapped or owned, so
// neither may change while a worker runs.
struct PlainTextView::State
{
    explicit State(PlainTextView *view) : q(view) {}
    ~State() { stopWorker(); }

    PlainTextView *q;
    QFile file;
    uchar *mapped = nullptr;
    QByteArray owned; // converted or set text; the mapping otherwise
    const char *data = nullptr;
    qint64 size = 0;
    bool latin1 = false;
    // Ascending offsets. The 0 is there even for an empty content, so lineCount() has to look at
    // size as well.
    std::vector<qint64> starts{0};
    bool complete = true;
    qint64 longest = 0; // bytes
    int widest = 0;     // pixels, of the lines painted so far
    // Parts handed over by a worker of an earlier content are dropped.
    quint64 generation = 0;
    std::atomic<bool> stop{false};
    std::thread worker;
    // Offsets in bytes. anchor is the fixed end of a mouse selection, while the other end follows
    // the pointer.
    qint64 selStart = 0, selLength = 0, anchor = 0;
    bool dragging = false;
    bool revealPending = false; // the selection lies past the index so far
    QColor textColor, background;

    void stopWorker()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
        // Reset only after the join: before it, the worker could miss the request, and left set,
        // it would end the next worker before its first part.
        stop = false;
    }

    qint64 lineCount() const
    {
        // Starts 0, 10, 20 make three lines when the index is complete, and two before that.
        if (complete)
            return size == 0 ? 0 : qint64(starts.size());
        return qint64(starts.size()) - 1; // the last start's line has no known end yet
    }
    // End of a line with its line break, and without.
    qint64 lineLimit(qint64 line) const { return line + 1 < qint64(starts.size()) ? starts[line + 1] : size; }
    qint64 lineEnd(qint64 line) const
    {
        // For the last start the limit is the content's end, so while the index is incomplete only
        // lines below lineCount() may be asked for.
        qint64 end = lineLimit(line);
        // Takes off LF, CR LF or a lone CR: for ab CR LF the limit 4 becomes 3, then 2. The check
        // against the line's start keeps an empty line from reaching into the one before.
        if (end > starts[line] && data[end - 1] == '\n')
            --end;
        if (end > starts[line] && data[end - 1] == '\r')
            --end;
        return end;
    }
    // The line holding `pos`, -1 while the index has not reached it.
    qint64 lineOf(qint64 pos) const
    {
        if (lineCount() == 0 || (!complete && pos >= starts.back()))
            return -1;
        return qint64(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
    }
    ShownLine shown(qint64 line) const
    {
        // The indexer cuts long lines into pieces, so the length fits a qint32 and decoding one
        // line stays cheap.
        return shownLine(data + starts[line], qint32(lineEnd(line) - starts[line]), latin1);
    }

    int lineHeight() const { return std::max(1, int(std::ceil(QFontMetricsF(q->font()).lineSpacing()))); }
    int visibleLines() const { return std::max(1, q->viewport()->height() / lineHeight()); }
    qint64 topLine() const { return q->verticalScrollBar()->value(); }
    int left() const { return margin - q->horizontalScrollBar()->value(); }

    // Derives both scroll ranges from the index, the font and the viewport's size, so it has to
    // run after a change to one of them. The vertical bar counts lines, the horizontal one pixels.
    void layOut()
    {
        const QFontMetricsF metrics(q->font());
        const int visible = visibleLines();
        QScrollBar *vertical = q->verticalScrollBar();
        // Scroll bars hold an int, so larger counts are cut to INT_MAX. Fewer lines than fit would
        // give a negative range, which becomes 0.
        vertical->setRange(0, int(std::clamp<qint64>(lineCount() - visible, 0, INT_MAX)));
        vertical->setPageStep(visible);
        vertical->setSingleStep(1);
        // Lines not painted yet are judged by their length in bytes.
        const qint64 estimate = qint64(std::ceil(double(longest) * metrics.averageCharWidth()));
        const qint64 width = std::max<qint64>(widest, estimate) + 2 * margin;
        QScrollBar *horizontal = q->horizontalScrollBar();
        horizontal->setRange(0, int(std::clamp<qint64>(width - q->viewport()->width(), 0, INT_MAX)));
        horizontal->setPageStep(q->viewport()->width());
        horizontal->setSingleStep(std::max(1, int(metrics.averageCharWidth() * 4)));
    }

    // Returns to an empty content but leaves the selection, which clear() resets afterwards with
    // its signal.
    void release()
    {
        // Comes first, as the worker reads the bytes that are unmapped or freed below.
        stopWorker();
        // Stopping doesn't recall parts already in the event queue; the new number makes them
        // stale.
        ++generation;
        if (mapped)
            file.unmap(mapped);
        mapped = nullptr;
        file.close();
        owned = QByteArray();
        data = nullptr;
        size = 0;
        latin1 = false;
        starts.assign(1, 0);
        complete = true;
        longest = 0;
        widest = 0;
        revealPending = dragging = false;
        anchor = 0;
    }

    // Expects release() to have run, and bytes that stay valid until the next one. checkedUtf8
    // tells how many bytes from the start need no further UTF-8 check; it doesn't matter for
    // Latin-1.
    void show(const char *content, qint64 contentSize, bool isLatin1, qint64 checkedUtf8)
    {
        data = content;
        size = contentSize;
        latin1 = isLatin1;
        // Carries its place and the open line along, so the worker's copy goes on where this scan
        // ended.
        LineIndexer indexer;
        indexer.scan(data, size, firstPart, starts);
        longest = indexer.longest();
        complete = indexer.position() >= size;
        layOut();
        q->viewport()->update();
        const quint64 current = generation;
        // A fully indexed content may still need the worker, to check the UTF-8 that the guess
        // didn't reach.
        if (complete && (latin1 || checkedUtf8 >= size)) {
            // Delivered like a worker's, so whoever opens may connect after.
            QMetaObject::invokeMethod(
                q,
                [this, current] {
                    if (current == generation)
                        emit q->indexFinished();
                },
                Qt::QueuedConnection);
            return;
        }
        worker = std::thread([this, current, indexer, checkedUtf8, bytes = data, total = size,
                              checking = !latin1 && checkedUtf8 < size]() mutable {
            while (!stop.load(std::memory_order_relaxed)) {
                auto part = std::make_shared<IndexPart>();
                indexer.scan(bytes, total, indexer.position() + workerPart, part->starts);
                part->longest = indexer.longest();
                part->last = indexer.position() >= total;
                // A file that is UTF-8 at its start may still turn out not to be.
                const qint64 checkTo = part->last ? total : utf8Boundary(bytes, total, indexer.position());
                // checkTo lies before a character cut by the part's end, so the next check gets it
                // whole. Once a check has failed, no more are made.
                if (checking && checkTo > checkedUtf8) {
                    part->invalidUtf8 = !isValidUtf8(bytes + checkedUtf8, checkTo - checkedUtf8);
                    checking = !part->invalidUtf8;
                    checkedUtf8 = checkTo;
                }
                // Queued calls arrive in the order they were posted, which keeps starts ascending.
                QMetaObject::invokeMethod(
                    q,
                    [this, current, part] {
                        if (current == generation)
                            take(*part);
                    },
                    Qt::QueuedConnection);
                if (part->last)
                    break;
            }
        });
    }

    void take(const IndexPart &part)
    {
        const qint64 before = lineCount();
        starts.insert(starts.end(), part.starts.begin(), part.starts.end());
        longest = part.longest;
        complete = part.last;
        layOut();
        // Positions count bytes, so the index and the selection still hold; only the decoding
        // changes.
        if (part.invalidUtf8)
            latin1 = true;
        if (part.invalidUtf8 || before < topLine() + visibleLines() + 1)
            q->viewport()->update();
        if (revealPending)
            reveal();
        if (complete) {
            if (worker.joinable())
                worker.join();
            emit q->indexFinished();
        }
    }

    // Clamps to the content: with size 10, start 8 and length 5 become 8 and 2. The signal goes
    // out only on a change, and anchor is left to the callers.
    void setSelection(qint64 start, qint64 length)
    {
        start = std::clamp<qint64>(start, 0, size);
        length = std::clamp<qint64>(length, 0, size - start);
        if (start == selStart && length == selLength)
            return;
        selStart = start;
        selLength = length;
        q->viewport()->update();
        emit q->selectionChanged();
    }

    // Scrolls to the selection's start, or leaves revealPending set so that take() tries again
    // with the next part.
    void reveal()
    {
        const qint64 line = lineOf(selStart);
        revealPending = line < 0;
        if (revealPending)
            return;
        const int visible = visibleLines();
        QScrollBar *vertical = q->verticalScrollBar();
        if (line < vertical->value() || line >= vertical->value() + visible)
            vertical->setValue(int(std::min<qint64>(INT_MAX, std::max<qint64>(0, line - visible / 3))));

        const ShownLine shown = this->shown(line);
        const QFontMetricsF metrics(q->font());
        const auto xOf = [&](qint64 pos) {
            const qint32 index = shown.indexOf(std::min(pos, lineEnd(line)) - starts[line]);
            return margin + int(std::ceil(metrics.horizontalAdvance(shown.text.left(index))));
        };
        const int from = xOf(selStart), to = xOf(selStart + selLength);
        // The range must cover this line before the scrolling below, as a scroll bar cuts values
        // to its range.
        widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(shown.text))));
        layOut();
        QScrollBar *horizontal = q->horizontalScrollBar();
        const int width = q->viewport()->width();
        if (from < horizontal->value() + margin || to > horizontal->value() + width - margin) {
            // The match a third of the way in, its end in view when it fits.
            const int wanted = std::max(from - width / 3, to - width + margin);
            // Keeps the start in view when the selection is too wide: with width 300, from 1000
            // and to 1500, wanted is 1204 and is cut to 996.
            horizontal->setValue(std::max(0, std::min(wanted, from - margin)));
        }
    }

    // The place in the content nearest to a point of the viewport.
    qint64 positionAt(QPoint point) const
    {
        const qint64 count = lineCount();
        if (count == 0)
            return 0;
        if (point.y() < 0 && topLine() == 0)
            return 0;
        const qint64 line = topLine() + qint64(std::floor(double(point.y()) / lineHeight()));
        if (line >= count)
            return lineLimit(count - 1);
        const qint64 row = std::max<qint64>(line, 0);
        const ShownLine shown = this->shown(row);
        const QFontMetricsF metrics(q->font());
        const auto xOf = [&](qsizetype index) { return metrics.horizontalAdvance(shown.text.left(index)); };
        const double x = point.x() - left();
        // The last character place at or left of x, then the nearer of the
        // character's two edges (a tab's spaces and a surrogate pair are one).
        qsizetype low = 0, high = shown.text.size();
        // mid is rounded up, or low = 3 and high = 4 would loop forever. For x left of the text,
        // low ends at 0.
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (xOf(mid) <= x)
                low = mid;
            else
                high = mid - 1;
        }
        const auto &byteAt = shown.byteAt;
        while (low > 0 && byteAt[size_t(low)] == byteAt[size_t(low - 1)])
            --low;
        qsizetype next = low + 1;
        while (next < shown.text.size() && byteAt[size_t(next)] == byteAt[size_t(low)])
            ++next;
        // In a tab from 0 to 80 pixels, x = 50 is 50 from the left edge and 30 from the right, so
        // the place after the tab is taken.
        if (low < shown.text.size() && x - xOf(low) > xOf(next) - x)
            low = next;
        return starts[row] + byteAt[size_t(low)];
    }
};

PlainTextView::PlainTextView(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<State>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
}

// The worker posts to this view; it is stopped before the view is gone.
PlainTextView::~PlainTextView()
{
    d->stopWorker();
}

bool PlainTextView::openFile(const QString &path, QString *error)
{
    // Also closes the earlier file, which QFile needs before it takes a new name.
    clear();
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = d->file.errorString();
        return false;
    }
    const qint64 size = d->file.size();
    // A file cut short while it is mapped ends the program (SIGBUS) when a
    // page past its new end is touched, and logs are cut short by their
    // rotation: most texts are read whole, only the large ones are mapped.
    QByteArray read;
    // An empty file is neither read nor mapped, and show() gets a size of 0.
    if (size > 0 && size < mappedFrom) {
        read = d->file.readAll();
        d->file.close();
        if (read.size() != size) {
            if (error)
                *error = QStringLiteral("The file changed while it was read.");
            return false;
        }
    } else if (size > 0) {
        d->mapped = d->file.map(0, size);
        if (!d->mapped) {
            if (error)
                *error = d->file.errorString();
            d->file.close();
            return false;
        }
    }
    const char *bytes = d->mapped ? reinterpret_cast<const char *>(d->mapped) : read.constData();
    const EncodingGuess guess = guessEncoding(bytes, size);
    switch (guess.encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        // Converted while the mapping still stands, as bytes points into it; after that only the
        // copy is needed.
        d->owned = utf16ToUtf8(bytes + guess.bomLength, size - guess.bomLength,
                               guess.encoding == TextEncoding::Utf16Be);
        if (d->mapped)
            d->file.unmap(d->mapped);
        d->mapped = nullptr;
        d->file.close();
        d->show(d->owned.constData(), d->owned.size(), false, d->owned.size());
        break;
    case TextEncoding::Latin1:
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: {
        // The buffer has to outlive this call, so it moves to owned and bytes is taken again from
        // there.
        if (!d->mapped) {
            d->owned = std::move(read);
            bytes = d->owned.constData();
        }
        const bool latin1 = guess.encoding == TextEncoding::Latin1;
        // Position 0 of the content is the first byte after the mark, and guess.checked counts
        // from there as well.
        const qint64 skip = latin1 ? 0 : guess.bomLength;
        d->show(bytes + skip, size - skip, latin1, latin1 ? 0 : guess.checked);
        break;
    }
    }
    return true;
}

void PlainTextView::setText(const QString &text)
{
    clear();
    d->owned = text.toUtf8();
    d->show(d->owned.constData(), d->owned.size(), false, d->owned.size());
}

void PlainTextView::clear()
{
    d->release();
    // Runs after release(), when size is 0, and tells listeners if there was a selection.
    d->setSelection(0, 0);
    d->layOut();
    viewport()->update();
}

qint64 PlainTextView::length() const
{
    return d->size;
}

PlainTextView::Encoding PlainTextView::encoding() const
{
    return d->latin1 ? Encoding::Latin1 : Encoding::Utf8;
}

qint64 PlainTextView::lineCount() const
{
    return d->lineCount();
}

bool PlainTextView::indexComplete() const
{
    return d->complete;
}

qint64 PlainTextView::find(const QString &needle, qint64 from) const
{
    return findText(d->data, d->size, d->latin1, needle, from);
}

void PlainTextView::select(qint64 start, qint64 count)
{
    d->setSelection(start, count);
    // Taken from the clamped start, so a later click with Shift extends from a place within the
    // content.
    d->anchor = d->selStart;
    d->reveal();
    viewport()->update();
}

qint64 PlainTextView::selectionStart() const
{
    return d->selStart;
}

qint64 PlainTextView::selectionLength() const
{
    return d->selLength;
}

QString PlainTextView::selectedText() const
{
    return textAt(d->selStart, d->selLength);
}

QString PlainTextView::textAt(qint64 start, qint64 count) const
{
    start = std::clamp<qint64>(start, 0, d->size);
    count = std::clamp<qint64>(count, 0, d->size - start);
    if (count == 0)
        return {};
    return d->latin1 ? QString::fromLatin1(d->data + start, count)
                     : QString::fromUtf8(d->data + start, count);
}

void PlainTextView::setTextColor(const QColor &color)
{
    d->textColor = color;
    viewport()->update();
}

void PlainTextView::setBackgroundColor(const QColor &color)
{
    d->background = color;
    viewport()->update();
}

void PlainTextView::copy() const
{
    if (d->selLength == 0)
        return;
    // A selection of a whole large file would stall the program and the
    // clipboard's readers; its beginning is copied.
    qint64 count = std::min(d->selLength, copyLimit);
    // Moves the cut back to the start of a character, so the copy doesn't end in half of one.
    // Latin-1 has none to split.
    if (count < d->selLength && !d->latin1)
        count = utf8Boundary(d->data, d->size, d->selStart + count) - d->selStart;
    QGuiApplication::clipboard()->setText(textAt(d->selStart, count));
}

void PlainTextView::selectAll()
{
    d->setSelection(0, d->size);
    d->anchor = 0;
}

void PlainTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, d->background.isValid() ? d->background : palette().color(QPalette::Base));
    const QColor text = d->textColor.isValid() ? d->textColor : palette().color(QPalette::Text);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlighted = palette().color(QPalette::HighlightedText);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const int height = d->lineHeight();
    const qint64 top = d->topLine(), count = d->lineCount();
    const qreal left = d->left(), ascent = metrics.ascent();
    const qint64 selEnd = d->selStart + d->selLength;
    int widest = d->widest;
    for (qint64 line = top + std::max(0, area.top()) / height; line < count; ++line) {
        const int y = int(line - top) * height;
        if (y > area.bottom())
            break;
        const ShownLine shown = d->shown(line);
        const qreal width = metrics.horizontalAdvance(shown.text);
        widest = std::max(widest, int(std::ceil(width)));
        const QPointF baseline(left, y + ascent);
        painter.setPen(text);
        painter.drawText(baseline, shown.text);
        const qint64 start = d->starts[line], limit = d->lineLimit(line);
        // limit includes the line break, so a line with only its break selected is marked as well.
        if (d->selLength == 0 || d->selStart >= limit || selEnd <= start)
            continue;
        const qint64 end = d->lineEnd(line);
        const qint32 from = shown.indexOf(std::max(d->selStart, start) - start);
        const qint32 to = shown.indexOf(std::min(selEnd, end) - start);
        // When the selection begins inside the break, left() returns the whole line and the mark
        // starts at its end.
        qreal x0 = left + metrics.horizontalAdvance(shown.text.left(from));
        qreal x1 = left + metrics.horizontalAdvance(shown.text.left(to));
        if (selEnd > end && limit > end) // the line break is selected too
            x1 += metrics.horizontalAdvance(QLatin1Char(' '));
        const QRectF marked(x0, y, x1 - x0, height);
        // The whole line is drawn again at the same baseline and clipped to the mark, so its
        // characters stay exactly over those of the first pass.
        painter.fillRect(marked, highlight);
        painter.save();
        painter.setClipRect(marked);
        painter.setPen(highlighted);
        painter.drawText(baseline, shown.text);
        painter.restore();
    }
    // Only a wider line changes the range, so painting the same lines again leaves the scroll bars
    // alone.
    if (widest > d->widest) {
        d->widest = widest;
        d->layOut();
    }
}

void PlainTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->layOut();
}

// The vertical bar moves by lines, so the deltas are no pixel offsets to shift the viewport by.
void PlainTextView::scrollContentsBy(int, int)
{
    viewport()->update();
}

// There is no text cursor: apart from copying and selecting all, the handled keys scroll and leave
// the selection as it is.
void PlainTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QScrollBar *vertical = verticalScrollBar(), *horizontal = horizontalScrollBar();
    const bool toEnds = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Left:
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Home:
        horizontal->setValue(0);
        if (toEnds)
            vertical->setValue(0);
        break;
    case Qt::Key_End:
        // Ctrl+End keeps the horizontal place, whereas Ctrl+Home resets both.
        if (toEnds)
            vertical->setValue(vertical->maximum());
        else
            horizontal->setValue(horizontal->maximum());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PlainTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qint64 pos = d->positionAt(event->position().toPoint());
    // With Shift the old anchor stays: anchor 50 and a click at 20 select 30 bytes from 20.
    // Without it the click leaves an empty selection.
    if (!(event->modifiers() & Qt::ShiftModifier))
        d->anchor = pos;
    d->setSelection(std::min(d->anchor, pos), std::abs(pos - d->anchor));
    d->dragging = true;
}

void PlainTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!d->dragging || !(event->buttons() & Qt::LeftButton))
        return;
    // Dragging past an edge scrolls that way, a step per move.
    const QPoint point = event->position().toPoint();
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (point.x() < 0)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.x() >= viewport()->width())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Worked out after the scrolling, so the place belongs to the lines now in view.
    const qint64 pos = d->positionAt(point);
    d->setSelection(std::min(d->anchor, pos), std::abs(pos - d->anchor));
}

void PlainTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        d->dragging = false;
    else
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void PlainTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Measured in the old font; painting collects it anew, and until then the estimate in
        // layOut() serves.
        d->widest = 0;
        d->layOut();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

} // namespace lumora::imaging
