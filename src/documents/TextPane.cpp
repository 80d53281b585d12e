/*
 * Shows a document's text in one of two stacked views, and the stack's current widget is the sole
 * record of which one is in use. Loading starts from an empty plain view, switches to the rich
 * view when RTF parses, and otherwise leaves the plain one in front. Length, search, selection and
 * copying ask showsRichText() first and go to that view, so a position from find() fits select()
 * until another text is loaded. Colours and fonts go to both views, so they hold whichever comes
 * forward next.
 */
#include "TextPane.h"

#include "DocumentBrowser.h"
#include "OfficeText.h"
#include "views/PlainTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

using lumora::imaging::PlainTextView;

namespace {

// Rich text is read whole into the formatted view; beyond this a file is
// shown as the plain text it is made of, which any size can be.
constexpr qint64 kMaxRichText = 8 * 1024 * 1024;

} // namespace

TextPane::TextPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RichEdit1"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("DocumentNote"));
    m_note->setWordWrap(true);
    m_note->setContentsMargins(6, 3, 6, 3);
    m_note->hide();
    m_stack = new QStackedWidget(this);
    m_plain = new PlainTextView(m_stack);
    m_plain->setObjectName(QStringLiteral("PlainText"));
    m_rich = new QTextEdit(m_stack);
    m_rich->setObjectName(QStringLiteral("RichText"));
    m_rich->setReadOnly(true);
    m_rich->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_rich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_stack->addWidget(m_plain);
    m_stack->addWidget(m_rich);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_note);
    layout->addWidget(m_stack, 1);
    setFocusProxy(m_plain);
}

// An empty note takes the label out of the layout, and note() relies on that hidden state to
// report an empty string.
void TextPane::showNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void TextPane::clear()
{
    m_plain->clear();
    m_rich->clear();
    showNote(QString());
    m_stack->setCurrentWidget(m_plain);
    setFocusProxy(m_plain);
}

// The order of the tests matters: office documents and PDFs are converted to text, RTF is tried
// next, and whatever is left, including RTF that fails to parse, is opened as plain text.
bool TextPane::loadFile(const QString &path)
{
    clear();
    if (lumora::documents::isOfficeDocument(path)) {
        const lumora::documents::ExtractedText extracted = lumora::documents::extractOfficeText(path);
        // Shown before the result is tested, so a failed extraction still leaves its reason on
        // screen.
        showNote(extracted.note);
        if (!extracted.ok)
            return false;
        m_plain->setText(extracted.text);
        return true;
    }
    if (DocumentBrowser::isPdf(path)) {
        // A PDF's source is of no use to a reader; its text stands in for it.
        QPdfDocument pdf;
        if (pdf.load(path) != QPdfDocument::Error::None) {
            showNote(QStringLiteral("This PDF document could not be read."));
            return false;
        }
        QString text;
        // Each page ends in a line break, so a page without text still adds an empty line and the
        // load still counts as successful.
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text() + QLatin1Char('\n');
        m_plain->setText(text);
        return true;
    }
    QFile file(path);
    // peek() leaves the read position at the start, so readAll() below still gets the signature. A
    // file that cannot be opened falls through to openFile(), which supplies the error text.
    if (file.size() <= kMaxRichText && file.open(QIODevice::ReadOnly) && file.peek(5) == "{\\rtf") {
        QTextDocument *document = m_rich->document();
        if (lumora::documents::readRtf(file.readAll(), *document)) {
            // The switch waits for a successful parse; until then the plain view chosen by clear()
            // stays in front for the fallback.
            m_stack->setCurrentWidget(m_rich);
            setFocusProxy(m_rich);
            return true;
        }
    }
    QString error;
    if (m_plain->openFile(path, &error))
        return true;
    showNote(QStringLiteral("This file could not be read: ") + error);
    return false;
}

void TextPane::setPlainText(const QString &text)
{
    clear();
    m_plain->setText(text);
}

bool TextPane::showsRichText() const
{
    return m_stack->currentWidget() == m_rich;
}

QWidget *TextPane::view() const
{
    return m_stack->currentWidget();
}

QString TextPane::note() const
{
    // isHidden() reflects the label's own state, so the note is reported even while the window
    // around it is not on screen.
    return m_note->isHidden() ? QString() : m_note->text();
}

qint64 TextPane::length() const
{
    // A QTextDocument counts its closing paragraph separator: "abc" gives 4, and an empty document
    // gives 1, hence the subtraction.
    return showsRichText() ? m_rich->document()->characterCount() - 1 : m_plain->length();
}

// The match may start at `from` itself, so a search for the next place passes the last result plus
// one. In "ABAB", "ab" from 1 is found at 2.
qint64 TextPane::find(const QString &needle, qint64 from) const
{
    if (needle.isEmpty() || from < 0)
        return -1;
    if (!showsRichText())
        return m_plain->find(needle, from);
    // The formatted view's text with its paragraph separators, whose places
    // are the cursor positions select() takes.
    const QString text = m_rich->document()->toRawText();
    if (from >= text.size())
        return -1;
    return text.indexOf(needle, from, Qt::CaseInsensitive);
}

void TextPane::select(qint64 start, qint64 count)
{
    if (!showsRichText()) {
        m_plain->select(start, count);
        return;
    }
    QTextCursor cursor(m_rich->document());
    cursor.setPosition(static_cast<int>(start));
    // Start 4 and count 3 put the anchor at 4 and the cursor at 7. The cursor is a copy, so the
    // view changes when setTextCursor() hands it back.
    cursor.setPosition(static_cast<int>(start + count), QTextCursor::KeepAnchor);
    m_rich->setTextCursor(cursor);
    m_rich->ensureCursorVisible();
}

QString TextPane::selectedText() const
{
    // Qt separates paragraphs in a rich selection with U+2029, not with a newline.
    return showsRichText() ? m_rich->textCursor().selectedText() : m_plain->selectedText();
}

void TextPane::copy() const
{
    if (showsRichText())
        m_rich->copy();
    else
        m_plain->copy();
}

void TextPane::setColors(const QColor &background, const QColor &text)
{
    for (QWidget *w : {static_cast<QWidget *>(m_plain), static_cast<QWidget *>(m_rich)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, background);
        p.setColor(QPalette::Text, text);
        w->setPalette(p);
    }
    m_plain->setBackgroundColor(background);
    m_plain->setTextColor(text);
}

// Writes the same text colour that setColors() sets, so whichever of the two is called last
// decides it.
void TextPane::setTextFont(const QFont &font, const QColor &color)
{
    m_plain->setFont(font);
    m_plain->setTextColor(color);
    // Rich text keeps the faces and colours it names; the chosen font is
    // what the rest of it is shown in.
    m_rich->document()->setDefaultFont(font);
    QPalette p = m_rich->palette();
    p.setColor(QPalette::Text, color);
    m_rich->setPalette(p);
}
