/*
 * Turns raw file-name bytes into a QString and back without loss, and opens files through that
 * form. decode() steps through the bytes with validSequence(), keeping well-formed UTF-8 as text
 * and mapping each other byte to a lone low surrogate; encode() reverses this. Names without such
 * surrogates are left to QFile by both encode() and open(). The surrogate test appears in both
 * encode() and hasEscapedBytes() and has to stay the same in both, or a name would take the wrong
 * branch. No state is kept between calls.
 */
#include "NativePath.h"

#include <fcntl.h>
#include <unistd.h>

namespace NativePath {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the strict UTF-8 sequence at s (no overlong forms, no encoded
// surrogates, nothing above U+10FFFF), or 0 when it is not one.
int validSequence(const unsigned char *s, size_t left, char32_t &cp)
{
    const unsigned char c = s[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    int len;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Has to come before the loop, which would otherwise read past the end of a name cut off
    // inside a sequence.
    if (size_t(len) > left)
        return 0;
    for (int i = 1; i < len; ++i) {
        if (!isContinuation(s[i]))
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // min is the smallest value that needs this length: C0 80 gives cp 0, below 0x80, and is
    // refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

QString decode(std::string_view bytes)
{
    QString out;
    out.reserve(qsizetype(bytes.size()));
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        char32_t cp = 0;
        const int len = validSequence(s + i, n - i, cp);
        if (len == 0) {
            // ASCII always passes validSequence(), so the byte is at least 0x80 here. Only one
            // byte is consumed and the next is tried afresh: E2 82 41 gives U+DCE2, U+DC82 and
            // 'A'.
            out.append(QChar(char16_t(kEscapeBase + s[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += size_t(len);
    }
    return out;
}

QByteArray encode(const QString &path)
{
    if (!hasEscapedBytes(path))
        return QFile::encodeName(path);
    QByteArray out;
    out.reserve(path.size() * 3);
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart)
            out.append(QStringView(path).mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path.at(i).unicode();
        // A low surrogate right after a high one is half of a real character, not an escape:
        // U+1F480 is D83D DC80, and its DC80 must stay with the text run.
        const bool escaped = u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF &&
                             (i == 0 || !QChar::isHighSurrogate(path.at(i - 1).unicode()));
        if (escaped) {
            // The text waiting before this unit goes out first, to keep the bytes in order.
            flush(i);
            out.append(char(u - kEscapeBase));
            runStart = i + 1;
        }
    }
    flush(path.size());
    return out;
}

bool hasEscapedBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path.at(i).unicode();
        if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF &&
            (i == 0 || !QChar::isHighSurrogate(path.at(i - 1).unicode())))
            return true;
    }
    return false;
}

bool open(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    if (!hasEscapedBytes(path)) {
        file.setFileName(path);
        return file.open(mode);
    }
    int flags = O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    // As QFile does: writing without Append (or ReadOnly) empties the file.
    if ((mode & QIODevice::Truncate) ||
        ((mode & QIODevice::WriteOnly) && !(mode & (QIODevice::Append | QIODevice::ReadOnly))))
        flags |= O_TRUNC;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    if (mode & QIODevice::NewOnly)
        flags |= O_CREAT | O_EXCL;
    // Comes last so that it also removes an O_CREAT set by the branches above.
    if (mode & QIODevice::ExistingOnly)
        flags &= ~O_CREAT;
    const int fd = ::open(encode(path).constData(), flags, 0666);
    if (fd < 0)
        return false;
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace NativePath
