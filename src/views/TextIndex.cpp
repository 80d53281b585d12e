/*
 * Works on raw bytes of text: guesses their encoding, converts UTF-16, finds line starts and
 * searches without regard to case. Offsets go in and out as bytes, and utf8Boundary() keeps cuts
 * made at arbitrary offsets from splitting a character. The line scan can be resumed, as the
 * indexer keeps its place between calls. A search takes one of two ways: an ASCII needle is
 * compared with the bytes directly, another one with text decoded piece by piece.
 */
#include "TextIndex.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace lumora::imaging {
namespace {

// Folds A to Z only, so 65 becomes 97, and bytes from 0x80 up stay as they are. Multi-byte
// characters therefore never match a letter by folding.
constexpr std::array<uchar, 256> asciiLower = [] {
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = uchar(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return table;
}();

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// How often a (lower-case) byte turns up in ordinary text, roughly: the search
// looks for the needle's least common byte so it stops at few false starts.
int commonness(uchar c)
{
    static constexpr char byFrequency[] = "etaoinshrdlcumwfgypbvkjxqz";
    if (c == ' ')
        return 100;
    // The letter e gives 60 and z gives 35, so rare letters rank below digits, and punctuation
    // with 10 below both.
    if (c >= 'a' && c <= 'z')
        return 60 - int(std::strchr(byFrequency, c) - byFrequency);
    if (c == '\t')
        return 50;
    if (c >= '0' && c <= '9')
        return 40;
    return 10;
}

const char *findByte(const char *from, const char *end, uchar byte)
{
    return from < end ? static_cast<const char *>(std::memchr(from, byte, size_t(end - from))) : nullptr;
}

// Needs a needle that is not empty and already in lower case, as only the content's bytes are
// folded in the comparison.
qint64 findAscii(const char *data, qint64 size, const QByteArray &needle, qint64 from)
{
    const qint64 length = needle.size();
    const qint64 last = size - length; // last place a match can start
    if (from > last)
        return -1;
    qint64 key = 0;
    // For "the quiz" the key becomes 7, the z with 35, just ahead of the q with 36.
    for (qint64 i = 1; i < length; ++i) {
        if (commonness(asciiLower[uchar(needle[i])]) < commonness(asciiLower[uchar(needle[key])]))
            key = i;
    }
    const uchar lower = asciiLower[uchar(needle[key])];
    const uchar upper = lower >= 'a' && lower <= 'z' ? uchar(lower - 32) : lower;
    // Both bounds are shifted by key, so hit - key stays between from and last and the comparison
    // never reads past the content.
    const char *begin = data + from + key, *end = data + last + key + 1;
    const char *nextLower = findByte(begin, end, lower);
    const char *nextUpper = upper != lower ? findByte(begin, end, upper) : nullptr;
    // One cursor runs for each case of the key byte. Taking the nearer one visits the hits in
    // ascending order, so the first match found is the first in the content.
    while (nextLower || nextUpper) {
        const bool takeLower = nextLower && (!nextUpper || nextLower < nextUpper);
        const char *hit = takeLower ? nextLower : nextUpper;
        const char *start = hit - key;
        qint64 i = 0;
        while (i < length && asciiLower[uchar(start[i])] == uchar(needle[i]))
            ++i;
        if (i == length)
            return start - data;
        if (takeLower)
            nextLower = findByte(hit + 1, end, lower);
        else
            nextUpper = findByte(hit + 1, end, upper);
    }
    return -1;
}

// Decodes the content a piece at a time, each piece running on past its end
// by more than any match can take, so a match across two pieces is found in
// the first: with simple case folding a needle of n UTF-16 units matches at
// most 3n bytes.
qint64 findDecoded(const char *data, qint64 size, bool latin1, const QString &needle, qint64 from)
{
    constexpr qint64 piece = 1 << 20;
    const qint64 overlap = 4 * qint64(needle.size());
    if (!latin1) {
        // A start inside a character moves on to the next one, as decoding from there would begin
        // with stray bytes.
        while (from < size && isContinuation(data[from]))
            ++from;
    }
    for (qint64 pos = from; pos < size;) {
        qint64 end = std::min(size, pos + piece);
        qint64 stop = std::min(size, end + overlap);
        if (!latin1) {
            // At least one byte further than pos, so the loop ends even if the boundary falls back
            // to pos.
            end = std::max(pos + 1, utf8Boundary(data, size, end));
            stop = utf8Boundary(data, size, stop);
        }
        const QString text =
            latin1 ? QString::fromLatin1(data + pos, stop - pos) : QString::fromUtf8(data + pos, stop - pos);
        const qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive);
        // at counts UTF-16 units. In Latin-1 each is one byte; in UTF-8 the text before the match
        // is measured to get the bytes.
        if (at >= 0)
            return pos + (latin1 ? qint64(at) : utf8Length(QStringView(text).left(at)));
        pos = end;
    }
    return -1;
}

} // namespace

// Steps back over at most three continuation bytes: with a three-byte character at 4 to 6,
// position 6 gives 4. If no lead byte turns up, the bytes aren't UTF-8 and pos is returned
// unchanged, as it is at the content's end.
qint64 utf8Boundary(const char *data, qint64 size, qint64 pos)
{
    qint64 at = pos;
    while (at > 0 && at < size && pos - at < 3 && isContinuation(data[at]))
        --at;
    return at < size && isContinuation(data[at]) ? pos : at;
}

bool isValidUtf8(const char *data, qint64 size)
{
    return QByteArrayView(data, size).isValidUtf8();
}

EncodingGuess guessEncoding(const char *data, qint64 size, qint64 checkLimit)
{
    const auto starts = [&](std::initializer_list<uchar> mark) {
        return size >= qint64(mark.size()) &&
               std::equal(mark.begin(), mark.end(), data, [](uchar m, char c) { return m == uchar(c); });
    };
    if (starts({0xEF, 0xBB, 0xBF})) // a marked file is taken at its word
        return {TextEncoding::Utf8Bom, 3, size - 3};
    if (starts({0xFF, 0xFE}))
        return {TextEncoding::Utf16Le, 2, 0};
    if (starts({0xFE, 0xFF}))
        return {TextEncoding::Utf16Be, 2, 0};
    // Cut at a boundary, or a character split by the limit would make valid UTF-8 look like
    // Latin-1.
    const qint64 end = size <= checkLimit ? size : utf8Boundary(data, size, checkLimit);
    if (isValidUtf8(data, end))
        return {TextEncoding::Utf8, 0, end};
    return {TextEncoding::Latin1, 0, 0};
}

QByteArray utf16ToUtf8(const char *data, qint64 size, bool bigEndian)
{
    constexpr qint64 piece = 1 << 20; // even, though the decoder would carry an odd byte over
    QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::ConvertInitialBom);
    QByteArray utf8;
    // One byte for each two-byte unit, which fits ASCII text; other text makes the array grow.
    utf8.reserve(size / 2);
    for (qint64 pos = 0; pos < size; pos += piece) {
        const QString text = decoder.decode(QByteArrayView(data + pos, std::min(piece, size - pos)));
        utf8 += text.toUtf8();
    }
    return utf8;
}

// Appends the starts found between the last place and to. The first line's start, 0, is not among
// them and must be in the caller's list already.
void LineIndexer::scan(const char *data, qint64 size, qint64 to, std::vector<qint64> &starts)
{
    to = std::min(to, size);
    if (m_pos >= to)
        return;
    const char *end = data + to;
    const char *at = data + m_pos;
    // The next LF and CR ahead (end when none): a file without CRs costs one
    // search for them per range.
    const char *lf = findByte(at, end, '\n'), *cr = findByte(at, end, '\r');
    lf = lf ? lf : end;
    cr = cr ? cr : end;
    for (;;) {
        const char *lineEnd = std::min(lf, cr);
        // Cuts a long line into pieces even when its end is not in sight yet: an ASCII line of 2.5
        // times maxPiece gets three starts.
        while (lineEnd - data - m_lineStart > maxPiece) {
            qint64 cut = utf8Boundary(data, size, m_lineStart + maxPiece);
            if (cut <= m_lineStart)
                cut = m_lineStart + maxPiece;
            starts.push_back(cut);
            m_longest = std::max(m_longest, cut - m_lineStart);
            m_lineStart = cut;
        }
        if (lineEnd == end)
            break;
        // Looks beyond the range up to the content's end, so a CR LF split by the range still
        // counts as one break.
        const qint64 next =
            lineEnd - data + (*lineEnd == '\r' && lineEnd + 1 < data + size && lineEnd[1] == '\n' ? 2 : 1);
        m_longest = std::max(m_longest, lineEnd - data - m_lineStart);
        // A break at the very end opens no further line: a text of one letter and an LF is one
        // line.
        if (next < size)
            starts.push_back(next);
        m_lineStart = next;
        at = data + next;
        if (at > end) { // the LF of a CR LF cut by the range: taken here
            m_pos = next;
            return;
        }
        // Only a cursor that was passed is searched again; the other still points to the next
        // break of its kind.
        if (lf < at) {
            lf = findByte(at, end, '\n');
            lf = lf ? lf : end;
        }
        if (cr < at) {
            cr = findByte(at, end, '\r');
            cr = cr ? cr : end;
        }
    }
    m_pos = to;
    // The last line may have no break, so it is measured here.
    if (to == size)
        m_longest = std::max(m_longest, size - m_lineStart);
}

qint64 findText(const char *data, qint64 size, bool latin1, const QString &needle, qint64 from)
{
    from = std::max<qint64>(from, 0);
    if (needle.isEmpty() || from >= size)
        return -1;
    // ASCII bytes mean the same in UTF-8 and Latin-1 and never occur inside a multi-byte
    // character, so such a needle needs no decoding.
    const bool ascii = std::all_of(needle.begin(), needle.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return findAscii(data, size, needle.toLatin1().toLower(), from);
    return findDecoded(data, size, latin1, needle, from);
}

// Counts without converting: units below 0x80 take 1 byte, below 0x800 take 2, a surrogate pair 4
// and the rest 3, a lone surrogate included.
qint64 utf8Length(QStringView text)
{
    qint64 bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

} // namespace lumora::imaging
