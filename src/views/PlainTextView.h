#pragma once
// The read-only view of plain text in the text window: a file of any size,
// memory-mapped and painted a screen at a time, so a 200 MB log shows its
// first screen at once and scrolls without loading the whole of it.
//
// Content and positions: the view holds its text as UTF-8 (a mapped file as
// it is; UTF-16 files and set texts converted once), or as Latin-1 bytes when
// a file is not valid UTF-8. Every position (find, select, length) counts
// places in that content, which are characters for ASCII text.
//
// Threads: UI thread only. The line index of a large file is built on a
// worker in chunks; the scroll range grows as it comes in (queued signals).
#include <QAbstractScrollArea>
#include <QString>

#include <memory>

namespace lumora::imaging {

class PlainTextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Encoding
    {
        Utf8,
        Latin1
    };

    explicit PlainTextView(QWidget *parent = nullptr);
    ~PlainTextView() override;

    // Maps the file and shows its beginning; false with a reason when it
    // cannot be read (the view is then empty).
    bool openFile(const QString &path, QString *error = nullptr);
    // Shows a text made in memory (extracted office text, a page's source).
    void setText(const QString &text);
    void clear();

    qint64 length() const;
    bool isEmpty() const { return length() == 0; }
    // Judged from the file's start when it opens; a file found not to be
    // UTF-8 further on turns to Latin-1 before indexFinished.
    Encoding encoding() const;
    // Lines known so far (a line longer than 4096 bytes counts as several)
    // and whether the index has reached the end.
    qint64 lineCount() const;
    bool indexComplete() const;

    // First place at or after `from` where `needle` starts, ignoring case;
    // -1 when there is none. Searches the whole content, indexed or not.
    qint64 find(const QString &needle, qint64 from) const;
    // Selects [start, start + count) and scrolls it into view (once the
    // index reaches it, when it lies further on).
    void select(qint64 start, qint64 count);
    qint64 selectionStart() const;
    qint64 selectionLength() const;
    QString selectedText() const;
    // The text between two places, decoded (for tests and copying).
    QString textAt(qint64 start, qint64 count) const;

    void setTextColor(const QColor &color);
    void setBackgroundColor(const QColor &color);

public slots:
    // The selection to the clipboard; of a huge one, its first 64 MB.
    void copy() const;
    void selectAll();

signals:
    // The line index reached the end of the content; always sent from the
    // event loop, also for a content indexed before openFile returned.
    void indexFinished();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace lumora::imaging
