#include "ChildProcessDecode.h"

#include "DecodeGuard.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumora::codecs {
namespace {

// Fixed-size header the child sends before the error text and the pixels.
struct Header
{
    qint32 ok;
    qint32 width, height, format, bytesPerLine;
    qint32 factsWidth, factsHeight, bitsPerPixel, orientation, pageCount;
    double dpiX, dpiY;
    qint32 errorBytes;
};

bool writeAll(int fd, const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, void *data, size_t size)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// The child may use its picture's worth of memory and half a gigabyte more, no
// more, so a decoder asking for gigabytes fails there instead of driving the
// machine into swapping. (AddressSanitizer reserves terabytes of address
// space for itself, so sanitized test builds go without the cap.)
void capMemory(const DecodeLimits &limits)
{
    if (addressSanitizer)
        return;
    const rlim_t cap = rlim_t(limits.maxBytes) + (rlim_t(512) << 20);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
}

[[noreturn]] void runChild(int fd, ByteView data, const DecodeRequest &request, DecodeFn decode)
{
    capMemory(request.limits);
    const DecodeResult r = decode(data, request);
    const QByteArray error = r.error.toUtf8();
    Header h{r.ok() ? 1 : 0,
             r.image.width(),
             r.image.height(),
             int(r.image.format()),
             int(r.image.bytesPerLine()),
             r.facts.size.width(),
             r.facts.size.height(),
             r.facts.bitsPerPixel,
             r.facts.orientation,
             r.facts.pageCount,
             r.facts.dpiX,
             r.facts.dpiY,
             qint32(error.size())};
    bool ok = writeAll(fd, &h, sizeof h) && writeAll(fd, error.constData(), size_t(error.size()));
    for (int y = 0; ok && h.ok && y < h.height; ++y)
        ok = writeAll(fd, r.image.constScanLine(y), size_t(h.bytesPerLine));
    ::_exit(ok ? 0 : 1); // no exit handlers: they belong to the parent
}

} // namespace

DecodeResult decodeInChildProcess(ByteView data, const DecodeRequest &request, DecodeFn decode)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return DecodeResult::failure(QStringLiteral("Cannot start the decoder process."));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return DecodeResult::failure(QStringLiteral("Cannot start the decoder process."));
    }
    if (pid == 0) {
        ::close(fds[0]);
        runChild(fds[1], data, request, decode);
    }
    ::close(fds[1]);
    DecodeResult r;
    Header h{};
    const auto finish = [&](const QString &error) {
        ::close(fds[0]);
        ::kill(pid, SIGKILL); // harmless when it has exited already
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!error.isEmpty())
            return DecodeResult::failure(error);
        return r;
    };
    const QString crashed = QStringLiteral("The file is damaged: its decoder failed.");
    if (!readAll(fds[0], &h, sizeof h) || h.errorBytes < 0 || h.errorBytes > 4096)
        return finish(crashed);
    QByteArray error(h.errorBytes, '\0');
    if (!readAll(fds[0], error.data(), size_t(error.size())))
        return finish(crashed);
    if (!h.ok)
        return finish(error.isEmpty() ? crashed : QString::fromUtf8(error));
    // The child is not trusted: its numbers pass the same limits again.
    const auto format = QImage::Format(h.format);
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return finish(crashed);
    r.image = allocateImage(h.width, h.height, format, request.limits, &r.error);
    if (r.image.isNull())
        return finish(r.error);
    if (r.image.bytesPerLine() != h.bytesPerLine)
        return finish(crashed);
    for (int y = 0; y < h.height; ++y)
        if (!readAll(fds[0], r.image.scanLine(y), size_t(h.bytesPerLine)))
            return finish(crashed);
    r.facts.size = QSize(h.factsWidth, h.factsHeight);
    r.facts.bitsPerPixel = h.bitsPerPixel;
    r.facts.orientation = h.orientation;
    r.facts.pageCount = h.pageCount;
    r.facts.dpiX = h.dpiX;
    r.facts.dpiY = h.dpiY;
    // The child hands pictures over as decoded; 32-bit is what callers get
    // from every other decoder.
    if (!r.image.hasAlphaChannel() && r.image.format() != QImage::Format_RGB32 &&
        r.image.format() != QImage::Format_Grayscale8)
        r.image = r.image.convertToFormat(QImage::Format_RGB32);
    else if (r.image.hasAlphaChannel() && r.image.format() != QImage::Format_ARGB32)
        r.image = r.image.convertToFormat(QImage::Format_ARGB32);
    setDpi(r.image, r.facts.dpiX, r.facts.dpiY);
    return finish({});
}

} // namespace lumora::codecs
