#pragma once
// What the caller (ChildProcessDecode.cpp) and the decoder helper
// (DecoderHelperMain.cpp) hand each other. Both are built from the same
// tree, so plain structs go over the pipe; the tag on the command line keeps
// a helper left over from another build from being believed.
//
// Command line: lumora-decoder TAG MODULE CODER MAX_PIXELS MAX_BYTES
//               MAX_FILE_BYTES MIN_WIDTH MIN_HEIGHT AUTO_ORIENT CPU_SECONDS
// (CODER empty where the module serves one format.) Standard input is the
// file's bytes (a memory file, mapped by the helper); standard output
// carries a ResultHeader, the UTF-8 error text, the UTF-8 warning text (a
// picture read only in part), the ICC profile and, on success, the rows.
#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace lumora::codecs::decoderhelper {

inline constexpr char programName[] = "lumora-decoder";
inline constexpr char protocolTag[] = "lumora-decoder-protocol-3";
inline constexpr int argumentCount = 11; // with the program name

// Exit code of a helper refusing its command line (another build's caller).
inline constexpr int exitWrongCaller = 3;

inline constexpr qint32 maxErrorBytes = 4096;
inline constexpr qint32 maxProfileBytes = 4 << 20;

struct ResultHeader
{
    qint32 ok;
    qint32 width, height, format, bytesPerLine;
    qint32 factsWidth, factsHeight, bitsPerPixel, orientation, pageCount;
    double dpiX, dpiY;
    qint32 errorBytes;
    qint32 warningBytes;
    qint32 profileBytes;
};

// Writes all of it, going on after a signal; false when the other side is
// gone.
inline bool writeAll(int fd, const void *data, std::size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace lumora::codecs::decoderhelper
