#pragma once
// What the plain-text view does to a file's bytes without any widget: telling
// how they are encoded, finding where lines start, and finding a text in them
// ignoring case. Content is UTF-8 or Latin-1 bytes; positions are byte offsets.
#include <QString>

#include <cstdint>
#include <vector>

namespace lumora::imaging {

enum class TextEncoding
{
    Utf8,    // valid UTF-8 (as far as checked), no byte order mark
    Utf8Bom, // UTF-8 after a byte order mark
    Utf16Le, // byte order mark FF FE
    Utf16Be, // byte order mark FE FF
    Latin1   // anything else: every byte is a character
};

struct EncodingGuess
{
    TextEncoding encoding = TextEncoding::Utf8;
    int bomLength = 0;
    // For UTF-8: bytes after the mark known to be valid; the rest, when
    // shorter than the content, is still to be checked (see utf8Boundary).
    qint64 checked = 0;
};

// Judges by the byte order mark, else by whether the first `checkLimit`
// bytes are valid UTF-8 (a character cut by the limit does not count).
EncodingGuess guessEncoding(const char *data, qint64 size, qint64 checkLimit = 4 << 20);

// The start of the character holding `pos` (UTF-8: back over at most three
// continuation bytes); `pos` itself at the ends or for Latin-1 lead bytes.
qint64 utf8Boundary(const char *data, qint64 size, qint64 pos);
bool isValidUtf8(const char *data, qint64 size);

// UTF-16 bytes (without their mark) as UTF-8, converted a piece at a time so
// a large file is never held as UTF-16 and UTF-8 at once.
QByteArray utf16ToUtf8(const char *data, qint64 size, bool bigEndian);

// Builds the list of line starts a range at a time. A line ends after LF,
// CR LF or a lone CR; a line longer than maxPiece bytes is cut into pieces
// that start on a character boundary, so no painted line is longer than that.
// The first line's start (0) is not added; a line end at the very end of the
// content starts no further line.
class LineIndexer
{
public:
    static constexpr qint64 maxPiece = 4096;

    // Adds the starts found up to `to` (at most `size`); the scan may run a
    // byte past `to` to keep a CR LF together.
    void scan(const char *data, qint64 size, qint64 to, std::vector<qint64> &starts);
    qint64 position() const { return m_pos; }
    // Longest line or piece seen, in bytes without its line end.
    qint64 longest() const { return m_longest; }

private:
    qint64 m_pos = 0;
    qint64 m_lineStart = 0;
    qint64 m_longest = 0;
};

// First position at or after `from` where `needle` starts, ignoring case; -1
// when absent, when `needle` is empty, or when `from` is past the end. An
// ASCII needle is matched byte for byte with ASCII case folding; any other is
// matched on decoded text (Latin-1 when `latin1`, else UTF-8).
qint64 findText(const char *data, qint64 size, bool latin1, const QString &needle, qint64 from);

// Number of UTF-8 bytes `text` takes.
qint64 utf8Length(QStringView text);

} // namespace lumora::imaging
