// Paragraph text from the XML of ODT and DOCX files. Only the body text is
// kept: comments, tracked deletions and the fallback copies of drawing
// content that DOCX carries next to the real ones are passed over, so no
// text appears twice.

#include "OfficeXmlText.h"

#include "platform/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace lumora::documents {

namespace {

// Turns one XML entry of a zipped office file into plain text. readOfficeXmlText unpacks the entry
// into a temporary folder, opens it as a stream and hands it to one of two readers, chosen by
// format. Each reader walks the XML events with a depth counter that decides which characters
// count as text, and pushes them into a TextBuilder, which holds the length limit and the white
// space state. The result flags are read from the builder and the XML reader once the loop stops,
// before the text is taken out.
constexpr QLatin1StringView kOdfText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr QLatin1StringView kOdfOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView kWordMain("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
constexpr QLatin1StringView kMarkupCompat("http://schemas.openxmlformats.org/markup-compatibility/2006");
// A run of spaces in ODF (<text:s text:c="N"/>) is cut to this length.
constexpr int kMaxSpaceRun = 1000;

class TextBuilder
{
public:
    explicit TextBuilder(qsizetype maxChars) : m_maxChars(maxChars) {}

    // Reaching the limit exactly already counts as full, which is what stops the reader loops.
    bool full() const { return m_text.size() >= m_maxChars; }
    void append(QStringView s)
    {
        m_text += s.left(room());
        m_lastWasSpace = false;
        m_trailingCollapsed = false;
    }
    // For characters the markup asks for explicitly. They are never collapsed or trimmed at the
    // paragraph's end, but collapsible white space right after a space, tab or newline is dropped.
    void append(QChar c, int count = 1)
    {
        m_text += QString(std::min<qsizetype>(count, room()), c);
        m_lastWasSpace = c == u' ' || c == u'\t' || c == u'\n';
        m_trailingCollapsed = false;
    }
    // ODF content: a run of white space in the XML reads as one space, and
    // none at the start or end of a paragraph.
    void appendCollapsed(QStringView s)
    {
        for (const QChar c : s) {
            if (full())
                return;
            const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
            // The flag outlives the call, so white space split over two elements still collapses:
            // "a " followed by " b" gives "a b".
            if (space && m_lastWasSpace)
                continue;
            m_text += space ? QChar(u' ') : c;
            m_lastWasSpace = space;
            m_trailingCollapsed = space;
        }
    }
    // Pretending a space came before makes appendCollapsed drop the paragraph's leading white
    // space.
    void startParagraph() { m_lastWasSpace = true; }
    void endParagraph()
    {
        // Only a space that came from collapsing is removed; one written through append() stays.
        if (m_trailingCollapsed)
            m_text.chop(1);
        append(u'\n');
    }
    // Ends the builder's use: trailing newlines go, empty last paragraphs included, and the text
    // is moved out. Ask full() before this, as the length changes here.
    QString take()
    {
        while (m_text.endsWith(u'\n'))
            m_text.chop(1);
        return std::move(m_text);
    }

private:
    qsizetype room() const { return std::max<qsizetype>(0, m_maxChars - m_text.size()); }

    QString m_text;
    qsizetype m_maxChars;
    bool m_lastWasSpace = true;
    bool m_trailingCollapsed = false;
};

void readOpenDocument(QXmlStreamReader &xml, TextBuilder &out)
{
    // A counter and not a flag, because paragraphs can nest: after an inner one ends, the rest of
    // the outer one is still text.
    int paragraphDepth = 0;
    // atEnd() is also true after an XML error, so a broken file leaves the loop with the text
    // gathered so far.
    while (!xml.atEnd() && !out.full()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if ((ns == kOdfOffice && name == u"annotation") ||
                (ns == kOdfText && name == u"tracked-changes")) {
                // Skipping consumes the matching end tag too, so paragraphs inside never touch
                // paragraphDepth.
                xml.skipCurrentElement();
            } else if (ns == kOdfText && (name == u"p" || name == u"h")) {
                ++paragraphDepth;
                out.startParagraph();
            } else if (paragraphDepth > 0 && ns == kOdfText && name == u"s") {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView count = attributes.value(kOdfText, QLatin1StringView("c"));
                // A missing count means one space. An unreadable one converts to 0 and is raised
                // to 1, while 5000 is cut to 1000.
                out.append(u' ', count.isEmpty() ? 1 : std::clamp(count.toInt(), 1, kMaxSpaceRun));
            } else if (paragraphDepth > 0 && ns == kOdfText && name == u"tab") {
                out.append(u'\t');
            } else if (paragraphDepth > 0 && ns == kOdfText && name == u"line-break") {
                out.append(u'\n');
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (paragraphDepth > 0 && xml.namespaceUri() == kOdfText &&
                (xml.name() == u"p" || xml.name() == u"h")) {
                --paragraphDepth;
                out.endParagraph();
            }
            break;
        case QXmlStreamReader::Characters:
            // White space between paragraphs is only layout of the XML and is dropped here.
            if (paragraphDepth > 0)
                out.appendCollapsed(xml.text());
            break;
        default:
            break;
        }
    }
}

void readWordProcessing(QXmlStreamReader &xml, TextBuilder &out)
{
    int textDepth = 0; // inside <w:t>
    int runDepth = 0;  // inside <w:r>: only there are <w:tab> and <w:br> text
    while (!xml.atEnd() && !out.full()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (ns == kMarkupCompat && name == u"Fallback") {
                xml.skipCurrentElement();
            } else if (ns != kWordMain) {
                // Leaves only the switch: the children of a foreign element are still visited, so
                // Word text nested in it is kept.
                break;
            } else if (name == u"t") {
                ++textDepth;
            } else if (name == u"r") {
                ++runDepth;
            } else if (runDepth > 0 && name == u"tab") {
                out.append(u'\t');
            } else if (runDepth > 0 && (name == u"br" || name == u"cr")) {
                out.append(u'\n');
            } else if (runDepth > 0 && name == u"noBreakHyphen") {
                out.append(u'-');
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (xml.namespaceUri() != kWordMain)
                break;
            if (xml.name() == u"t")
                textDepth = std::max(0, textDepth - 1);
            else if (xml.name() == u"r")
                runDepth = std::max(0, runDepth - 1);
            else if (xml.name() == u"p")
                out.append(u'\n');
            break;
        case QXmlStreamReader::Characters:
            // Deleted text and field codes sit in elements other than <w:t>, so they fail this
            // test. What passes is kept verbatim, spaces included.
            if (textDepth > 0)
                out.append(xml.text());
            break;
        default:
            break;
        }
    }
}

} // namespace

OfficeXmlText readOfficeXmlText(const QString &path, OfficeXmlFormat format, qsizetype maxChars)
{
    OfficeXmlText result;
    const bool odf = format == OfficeXmlFormat::OpenDocument;
    // Removed with its contents on return. The file below is declared later and therefore closed
    // first.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return result;
    // The extraction filter matches file names without their folder.
    const ZipResult unzipped = ExtractZipArchive(
        path, scratch.path(), odf ? QStringLiteral("content.xml") : QStringLiteral("document.xml"));
    // The full path picks the main entry, even if the filter also let through a file of the same
    // name from another folder.
    QFile entry(scratch.filePath(odf ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml")));
    if (!unzipped.ok || !entry.open(QIODevice::ReadOnly))
        return result;
    result.found = true;

    QXmlStreamReader xml(&entry);
    TextBuilder out(maxChars);
    if (odf)
        readOpenDocument(xml, out);
    else
        readWordProcessing(xml, out);
    result.cut = out.full();
    // The limit takes precedence: once it stops the reading, the rest of the XML is not examined
    // for damage.
    result.damaged = !result.cut && xml.hasError();
    result.text = out.take();
    return result;
}

} // namespace lumora::documents
