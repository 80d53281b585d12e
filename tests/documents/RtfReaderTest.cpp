// The RTF reader: the text it gives for a table of small documents (breaks,
// escapes, code pages, Unicode, skipped destinations, hostile input), and
// the character and paragraph formats of one formatted document.
#include "CaseName.h"
#include "ScratchHome.h"
#include "documents/OfficeText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using lumora::documents::readRtf;

namespace {

struct RtfCase
{
    const char *label;
    QByteArray rtf;
    QString text; // the document's plain text
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RtfCase. A failing case then prints its label instead of a dump of the struct's bytes.
void PrintTo(const RtfCase &c, std::ostream *os)
{
    *os << c.label;
}

class RtfText : public ::testing::TestWithParam<RtfCase>
{
};

TEST_P(RtfText, GivesTheDocumentsText)
{
    QTextDocument document;
    // The text put in beforehand makes the comparison fail if readRtf adds to a document instead
    // of replacing its content.
    document.setPlainText(QStringLiteral("left over from before"));
    ASSERT_TRUE(readRtf(GetParam().rtf, document));
    EXPECT_EQ(document.toPlainText(), GetParam().text);
}

// Wraps inner in depth balanced groups: nested(3, "x") gives "{{{x}}}".
QByteArray nested(int depth, const char *inner)
{
    return QByteArray(depth, '{') + inner + QByteArray(depth, '}');
}

// Rows that need real CR or LF bytes, or that are built by concatenation, use ordinary literals;
// in the raw ones a backslash is RTF's own. In the surrogate row, -10179 and -8704 are signed
// 16-bit values: adding 65536 gives 0xD83D and 0xDE00, the two halves of one character. \bin4
// takes the next four bytes, "{{}}", as data, so those braces must not count as groups. In the
// last row 300 of the 600 closing braces match the inner groups and the next one ends the
// document, which leaves b outside it.
const RtfCase kRtfCases[] = {
    {"Breaks", R"({\rtf1\ansi one\par two\line three\tab four\par})", "one\ntwo\nthree\tfour\n"},
    {"SourceLineEndsAreNoText", "{\\rtf1 one\r\ntwo\\\r\nthree}", "onetwo\nthree"},
    {"Escapes", R"({\rtf1 a\\b\{c\}d\~e\-f\_g})", QString::fromUtf8("a\\b{c}d ef\u2011g")},
    {"HexInTheAnsiCodePage", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80})", QString::fromUtf8("café €")},
    {"HexInCyrillic", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", QString::fromUtf8("При")},
    {"HexInTheFontsCharset",
     R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset204 Courier;}}\f0 \'e9\f1 \'cf})",
     QString::fromUtf8("éП")},
    {"UnicodeSkipsItsStandIns", R"({\rtf1 \u8364?\uc2\u8364\'80\'80x\uc0\u233 y})",
     QString::fromUtf8("€€xéy")},
    {"UnicodeSurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", QString::fromUtf8("😀")},
    {"SkippedDestinations",
     R"({\rtf1{\*\generator Msftedit 5.41;}{\info{\title T}}{\stylesheet{\s0 Normal;}})"
     R"({\pict\pngblip 89504e470d0a}{\header H}Body\par{\*\unknown x}After})",
     "Body\nAfter"},
    {"FieldShowsItsResult", R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt here}}.})", "see here."},
    {"BinaryDataIsSkipped", "{\\rtf1 a{\\pict\\bin4 {{}}}b\\bin2 }}c}", "abc"},
    {"HiddenText", R"({\rtf1 a{\v hidden}b})", "ab"},
    {"TableCellsAndRows", R"({\rtf1\trowd a\cell b\cell\row after})", "a\tb\t\nafter"},
    {"TextAfterTheLastBraceIsIgnored", R"({\rtf1 a}}}b)", "a"},
    {"TruncatedInAGroup", R"({\rtf1 {\b bold)", "bold"},
    {"TruncatedInAHexEscape", R"({\rtf1 text\'e)", "text"},
    {"TruncatedAfterABackslash", "{\\rtf1 text\\", "text"},
    {"HugeParameters", R"({\rtf1\fs99999999999999999999 a\uc99999999999 \u99999999999 b\bin99999999999)",
     "a"},
    {"DeepNestingIsDroppedButTheRestRead", "{\\rtf1 a" + nested(100000, "x") + "b}", "ab"},
    {"DeepNestingNeverClosed", "{\\rtf1 a" + QByteArray(100000, '{') + "x", "a"},
    {"UnbalancedClosingInsideDeepNesting", "{\\rtf1 a" + QByteArray(300, '{') + QByteArray(600, '}') + "b}",
     "a"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfText, ::testing::ValuesIn(kRtfCases),
                         [](const auto &c) { return lumora::testing::caseName(c.param.label); });

TEST(RtfReader, RefusesWhatIsNotRtf)
{
    QTextDocument document;
    // The inputs are no data, plain text, a signature cut short, and a signature that doesn't
    // stand at the first byte.
    for (const QByteArray &data :
         {QByteArray(), QByteArray("hello"), QByteArray("{\\rt"), QByteArray(" {\\rtf1}")})
        EXPECT_FALSE(readRtf(data, document)) << data.constData();
}

// The format of the last character of the first place `word` is found.
QTextCharFormat formatOf(const QTextDocument &document, const QString &word)
{
    const QTextCursor found = document.find(word);
    // An ASSERT can't be used in a function that returns a value, so a missing word is reported
    // here and the caller goes on with the default format of a null cursor.
    EXPECT_FALSE(found.isNull()) << word.toStdString();
    return found.charFormat();
}

TEST(RtfReader, FormatsRunsAndParagraphs)
{
    // QTextDocument::find ignores case and matches inside words, so the order of the sample words
    // matters: "red" has to come before "centred", which contains it. The colour table starts with
    // an empty entry, index 0, which makes \cf1 red and \cf2 blue.
    const QByteArray rtf =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss\fcharset0 Arial;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"(plain {\b bold} {\i italic} {\ul under\ulnone over} {\strike struck} )"
        R"(\cf1 red \cf2\highlight1 blue\cf0\highlight0  {\f1\fs40 big}\par)"
        R"(\pard\qc\li720 centred\par\pard\b after\b0  normal\plain  reset})";
    QTextDocument document;
    ASSERT_TRUE(readRtf(rtf, document));

    const QTextCharFormat plain = formatOf(document, "plain");
    EXPECT_NE(plain.fontWeight(), QFont::Bold);
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_EQ(formatOf(document, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, "italic").fontItalic());
    EXPECT_FALSE(formatOf(document, "bold").fontItalic());
    EXPECT_TRUE(formatOf(document, "under").fontUnderline());
    EXPECT_FALSE(formatOf(document, "over").fontUnderline());
    EXPECT_TRUE(formatOf(document, "struck").fontStrikeOut());
    EXPECT_EQ(formatOf(document, "red").foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat blue = formatOf(document, "blue");
    EXPECT_EQ(blue.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(blue.background().color(), QColor(255, 0, 0));
    const QTextCharFormat big = formatOf(document, "big");
    // \fs counts half points, so \fs40 is 20 points.
    EXPECT_EQ(big.fontPointSize(), 20.0);
    EXPECT_EQ(big.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_FALSE(big.foreground().color() == QColor(0, 0, 255)) << "\\cf0 is the automatic colour";
    EXPECT_EQ(formatOf(document, "after").fontWeight(), QFont::Bold);
    EXPECT_NE(formatOf(document, "normal").fontWeight(), QFont::Bold);
    // \plain puts the character format back to its defaults, where the size is 24 half points.
    EXPECT_EQ(formatOf(document, "reset").fontPointSize(), 12.0);

    const QTextBlock first = document.findBlock(0);
    const QTextBlock centred = document.find("centred").block();
    // The mask drops the vertical flags that an alignment value can also carry.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // 720 of 1440 twips to the inch, at 96 pixels to the inch, gives 48.
    EXPECT_EQ(centred.blockFormat().leftMargin(), 48.0) << "720 twips are half an inch";
    // The second \pard has to end the centring that \qc began.
    EXPECT_EQ(document.find("after").block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

} // namespace
