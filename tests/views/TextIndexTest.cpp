// Line starts and case-insensitive search over raw text bytes, without a view.
#include "views/TextIndex.h"
#include "CaseName.h"

#include <gtest/gtest.h>

using namespace lumora::imaging;

namespace {

constexpr qint64 oneMiB = 1 << 20;

// `count` bytes of filler, then `tail`: puts the tail across the first
// megabyte, where a search decoding the text piece by piece changes pieces.
QByteArray padded(qint64 count, const QByteArray &tail)
{
    return QByteArray(count, 'a') + tail;
}

// ---- line index ---------------------------------------------------------------

struct IndexCase
{
    const char *name;
    QByteArray content;
    std::vector<qint64> starts;
};

void PrintTo(const IndexCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineIndex : public ::testing::TestWithParam<IndexCase>
{
};

// Scanned whole, and three bytes at a time so every line break is also
// met split across two ranges (the CR of a CR LF at the end of one).
TEST_P(LineIndex, FindsLineStartsWholeAndInSmallRanges)
{
    const IndexCase &c = GetParam();
    const char *data = c.content.constData();
    const qint64 size = c.content.size();
    std::vector<qint64> whole{0}, stepped{0};
    LineIndexer once;
    once.scan(data, size, size, whole);
    LineIndexer steps;
    for (qint64 to = 3; steps.position() < size; to += 3)
        steps.scan(data, size, to, stepped);
    EXPECT_EQ(whole, c.starts);
    EXPECT_EQ(stepped, c.starts);
    EXPECT_EQ(once.position(), size);
}

const QByteArray longLine = QByteArray(10000, 'x') + "\ny";
// A cut at 4096 would fall inside the two bytes of "é" at 4095.
const QByteArray longUtf8 = QByteArray(4095, 'x') + "\xC3\xA9" + QByteArray(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Breaks, LineIndex,
    ::testing::Values(IndexCase{"LF", "a\nbb\nc", {0, 2, 5}}, IndexCase{"CR LF", "a\r\nbb\r\n", {0, 3}},
                      IndexCase{"lone CR", "a\rb\r", {0, 2}},
                      IndexCase{"mixed", "a\r\n\rb\n\nc", {0, 3, 4, 6, 7}},
                      IndexCase{"no trailing newline", "abc", {0}}, IndexCase{"empty", "", {0}},
                      IndexCase{"long line cut", longLine, {0, 4096, 8192, 10001}},
                      IndexCase{"long line cut before a character", longUtf8, {0, 4095}}),
    [](const auto &p) { return lumora::testing::caseName(p.param.name); });

// ---- search --------------------------------------------------------------------

struct FindCase
{
    const char *name;
    QByteArray content;
    QString needle;
    qint64 from;
    qint64 expected;
    bool latin1 = false;
};

void PrintTo(const FindCase &c, std::ostream *os)
{
    *os << c.name << ": '" << c.needle.toStdString() << "' from " << c.from;
}

class FindText : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindText, FindsFirstMatchIgnoringCase)
{
    const FindCase &c = GetParam();
    EXPECT_EQ(findText(c.content.constData(), c.content.size(), c.latin1, c.needle, c.from), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindText,
    ::testing::Values(
        FindCase{"other case", "Hello World", "wORLD", 0, 6},
        FindCase{"at offset 0", "Needle and needle", "NEEDLE", 0, 0},
        FindCase{"from 1 skips offset 0", "Needle and needle", "NEEDLE", 1, 11},
        FindCase{"rare byte not first", "kid=4 id=42", "ID=42", 0, 6},
        FindCase{"match starting before from", "a=b a=b", "a=b", 1, 4},
        FindCase{"non-letters", "x [1] {2}", "{2}", 0, 6}, FindCase{"absent", "Hello World", "worlds", 0, -1},
        FindCase{"longer than the text", "abc", "abcd", 0, -1}, FindCase{"empty needle", "abc", "", 0, -1},
        FindCase{"from at the end", "abc", "c", 3, -1}, FindCase{"from past the end", "abc", "c", 10, -1},
        FindCase{"negative from", "abc", "A", -5, 0},
        FindCase{"non-ASCII needle in UTF-8",
                 "Gr\xC3\xBC\xC3\x9F"
                 "e aus K\xC3\xB6ln",
                 QStringLiteral(u"KÖLN"), 0, 12},
        FindCase{"non-ASCII needle in Latin-1",
                 "Gr\xFC\xDF"
                 "e aus K\xF6ln",
                 QStringLiteral(u"KÖLN"), 0, 10, true},
        FindCase{"ASCII needle in Latin-1", "\xE9t\xE9 Paris", "paris", 0, 4, true},
        FindCase{"non-ASCII absent", "Koln", QStringLiteral(u"Köln"), 0, -1},
        FindCase{"non-ASCII across a piece boundary", padded(oneMiB - 2, "K\xC3\xB6ln"),
                 QStringLiteral(u"KÖLN"), 0, oneMiB - 2},
        FindCase{"non-ASCII in the second piece", padded(oneMiB + 5, "\xC3\xB6"), QStringLiteral(u"Ö"), 7,
                 oneMiB + 5},
        FindCase{"ASCII far in", padded(3 * oneMiB, "Needle"), "NEEDLE", 0, 3 * oneMiB}),
    [](const auto &p) { return lumora::testing::caseName(p.param.name); });

// ---- encoding --------------------------------------------------------------------

TEST(GuessEncoding, CheckedPrefixStopsBeforeACutCharacter)
{
    // A valid file whose check limit falls inside "é": still UTF-8, and the
    // part checked ends before the character, so the rest is checked whole.
    const QByteArray text = QByteArray(9, 'x') + "\xC3\xA9" + "tail";
    const EncodingGuess guess = guessEncoding(text.constData(), text.size(), 10);
    EXPECT_EQ(guess.encoding, TextEncoding::Utf8);
    EXPECT_EQ(guess.checked, 9);
    const QByteArray bad = QByteArray(9, 'x') + "\xE9tail";
    EXPECT_EQ(guessEncoding(bad.constData(), bad.size(), 10).encoding, TextEncoding::Latin1);
}

} // namespace
