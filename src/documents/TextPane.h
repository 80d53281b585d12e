#pragma once
// The text view of the text windows: plain text of any size in a paged
// view, rich text and the text of office documents in a formatted one, with
// a one-line note above when what is shown is only the text of a document.
// Search positions count places in the text on show.
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTextEdit;

namespace lumora::imaging {
class PlainTextView;
}

class TextPane : public QWidget
{
    Q_OBJECT
public:
    explicit TextPane(QWidget *parent = nullptr);

    // Loads a file as what it is: RTF formatted, an office document as its
    // text with the note, anything else as plain text. False when nothing
    // could be read; the pane is then empty (with the note saying why for an
    // office document).
    bool loadFile(const QString &path);
    // A text made elsewhere (a PDF's text), shown plain.
    void setPlainText(const QString &text);
    void clear();

    qint64 length() const;
    // First place at or after `from` where `needle` starts, ignoring case;
    // -1 when there is none.
    qint64 find(const QString &needle, qint64 from) const;
    void select(qint64 start, qint64 count);
    QString selectedText() const;
    QString note() const;
    bool showsRichText() const;

    // Background, then the font with its colour (which wins over the text
    // colour of the scheme).
    void setColors(const QColor &background, const QColor &text);
    void setTextFont(const QFont &font, const QColor &color);

    void copy() const;
    // The view that holds the text on show (focus, context menu).
    QWidget *view() const;

    lumora::imaging::PlainTextView *plain() const { return m_plain; }
    QTextEdit *rich() const { return m_rich; }

private:
    void showNote(const QString &note);

    QLabel *m_note = nullptr;
    QStackedWidget *m_stack = nullptr;
    lumora::imaging::PlainTextView *m_plain = nullptr;
    QTextEdit *m_rich = nullptr;
};
