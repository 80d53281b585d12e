#include "ChildProcessDecode.h"

#include "DecodeGuard.h"
#include "DecoderProtocol.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace lumora::codecs {
namespace {

namespace protocol = decoderhelper;
using Clock = std::chrono::steady_clock;

constexpr double defaultTimeoutSeconds = 60;

double timeoutSeconds()
{
    bool ok = false;
    const double own = qEnvironmentVariable("LUMORA_DECODE_TIMEOUT_SECONDS").toDouble(&ok);
    return ok && own > 0 ? own : defaultTimeoutSeconds;
}

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The helper's standard input and output are made from these, so they must
// not already sit on 0, 1 or 2 (a caller that closed its standard streams).
bool moveAboveStandardStreams(Fd &fd)
{
    if (fd.get() > STDERR_FILENO)
        return true;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    fd.reset(moved);
    return moved >= 0;
}

// The file's bytes for the helper, in a memory file rather than a pipe:
// they are copied once, here, and the helper maps them instead of reading
// them through a second copy. Nor does a stalled helper leave this side
// blocked on a full pipe while it should be watching the clock: the one
// pipe left runs helper to caller, and that one is read under the deadline.
// (The decoders take bytes, not files, so there is no open file to pass on.)
Fd memoryFileWith(ByteView data)
{
    Fd fd(::memfd_create("lumora-decode", MFD_CLOEXEC));
    if (fd.get() < 0 || !protocol::writeAll(fd.get(), data.data(), data.size()))
        fd.reset();
    return fd;
}

// Reads the helper's answer, giving up at the deadline.
class DeadlineReader
{
public:
    DeadlineReader(int fd, Clock::time_point deadline) : m_fd(fd), m_deadline(deadline) {}

    bool read(void *data, size_t size)
    {
        char *p = static_cast<char *>(data);
        while (size > 0) {
            const ssize_t n = ::read(m_fd, p, size);
            if (n > 0) {
                p += n;
                size -= size_t(n);
            } else if (n == 0) {
                return false;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!wait())
                    return false;
            } else if (errno != EINTR) {
                return false;
            }
        }
        return true;
    }

    bool timedOut() const { return m_timedOut; }

private:
    bool wait()
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (left <= 0) {
            m_timedOut = true;
            return false;
        }
        pollfd p{m_fd, POLLIN, 0};
        const int n = ::poll(&p, 1, int(std::min<decltype(left)>(left, INT_MAX)));
        return n >= 0 || errno == EINTR; // a timeout is caught on the next round
    }

    int m_fd;
    Clock::time_point m_deadline;
    bool m_timedOut = false;
};

QString helperMissing(const QString &helperName)
{
    return QStringLiteral("The decoder helper %1 is missing: it was not found in %2.")
        .arg(helperName, QDir::toNativeSeparators(codecModuleFolders().join(QStringLiteral(", "))));
}

struct Child
{
    pid_t pid = -1;
    QString error; // why it could not be started
};

Child spawnHelper(const QString &helper, const std::vector<QByteArray> &arguments, int input, int output)
{
    Child child;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    // Nothing else of ours reaches the helper, whatever some library left
    // open without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Signals as a fresh program has them: a caller's thread may block or
    // ignore some (SIGPIPE), and the helper relies on SIGXCPU and SIGPIPE.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray program = QFile::encodeName(helper);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    const int failed =
        ::posix_spawn(&child.pid, program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        child.pid = -1;
        child.error =
            QStringLiteral("Cannot start the decoder helper %1: %2")
                .arg(QDir::toNativeSeparators(helper), QString::fromLocal8Bit(std::strerror(failed)));
    }
    return child;
}

} // namespace

DecodeResult decodeInChildProcess(ByteView data, const DecodeRequest &request, const QString &modulePath,
                                  const char *coder)
{
    const QString helperName = QString::fromLatin1(protocol::programName);
    const QString helper = findInCodecModuleFolders(helperName);
    if (helper.isEmpty())
        return DecodeResult::failure(helperMissing(helperName));
    if (qint64(data.size()) > request.limits.maxFileBytes)
        return DecodeResult::failure(QStringLiteral("The file is too large to read."));
    const QString cannotStart = QStringLiteral("Cannot start the decoder helper %1.").arg(helper);
    Fd input = memoryFileWith(data);
    int fds[2];
    if (input.get() < 0 || ::pipe2(fds, O_CLOEXEC) != 0)
        return DecodeResult::failure(cannotStart);
    Fd resultIn(fds[0]), resultOut(fds[1]);
    if (!moveAboveStandardStreams(input) || !moveAboveStandardStreams(resultOut) ||
        ::fcntl(resultIn.get(), F_SETFL, O_NONBLOCK) != 0)
        return DecodeResult::failure(cannotStart);

    const double timeout = timeoutSeconds();
    const QSize wanted = request.minimumSize.isEmpty() ? QSize(0, 0) : request.minimumSize;
    const auto n = [](qint64 v) { return QByteArray::number(v); };
    const std::vector<QByteArray> arguments{QByteArray(protocol::protocolTag),
                                            QFile::encodeName(modulePath),
                                            QByteArray(coder ? coder : ""),
                                            n(request.limits.maxPixels),
                                            n(request.limits.maxBytes),
                                            n(request.limits.maxFileBytes),
                                            n(wanted.width()),
                                            n(wanted.height()),
                                            n(request.autoOrient ? 1 : 0),
                                            n(qMax<qint64>(1, qint64(std::ceil(timeout))))};
    static_assert(protocol::argumentCount == 11);

    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    const Child child = spawnHelper(helper, arguments, input.get(), resultOut.get());
    if (child.pid < 0)
        return DecodeResult::failure(child.error);
    // Ours are closed so that the pipe reports the end when the helper ends.
    input.reset();
    resultOut.reset();

    DeadlineReader reader(resultIn.get(), deadline);
    DecodeResult r;
    const auto finish = [&](const QString &error) {
        resultIn.reset();
        ::kill(child.pid, SIGKILL); // harmless when it has exited already
        int status = 0;
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (error.isEmpty())
            return r;
        if (reader.timedOut() || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
            return DecodeResult::failure(QStringLiteral("The file took too long to decode."));
        if (WIFEXITED(status) && WEXITSTATUS(status) == protocol::exitWrongCaller)
            return DecodeResult::failure(
                QStringLiteral("The decoder helper %1 belongs to another build of Lumora.")
                    .arg(QDir::toNativeSeparators(helper)));
        return DecodeResult::failure(error);
    };
    const QString crashed = QStringLiteral("The file is damaged: its decoder failed.");
    protocol::ResultHeader h{};
    if (!reader.read(&h, sizeof h) || h.errorBytes < 0 || h.errorBytes > protocol::maxErrorBytes ||
        h.warningBytes < 0 || h.warningBytes > protocol::maxErrorBytes || h.profileBytes < 0 ||
        h.profileBytes > protocol::maxProfileBytes)
        return finish(crashed);
    QByteArray error(h.errorBytes, '\0'), warning(h.warningBytes, '\0'), icc(h.profileBytes, '\0');
    if (!reader.read(error.data(), size_t(error.size())) ||
        !reader.read(warning.data(), size_t(warning.size())) || !reader.read(icc.data(), size_t(icc.size())))
        return finish(crashed);
    r.warning = QString::fromUtf8(warning);
    r.metadata.icc = icc;
    if (!h.ok)
        return finish(error.isEmpty() ? crashed : QString::fromUtf8(error));
    // The helper is not trusted: its numbers pass the same limits again.
    const auto format = QImage::Format(h.format);
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return finish(crashed);
    r.image = allocateImage(h.width, h.height, format, request.limits, &r.error);
    if (r.image.isNull())
        return finish(r.error.isEmpty() ? crashed : r.error);
    if (r.image.bytesPerLine() != h.bytesPerLine)
        return finish(crashed);
    for (int y = 0; y < h.height; ++y)
        if (!reader.read(r.image.scanLine(y), size_t(h.bytesPerLine)))
            return finish(crashed);
    r.facts.size = QSize(h.factsWidth, h.factsHeight);
    r.facts.bitsPerPixel = h.bitsPerPixel;
    r.facts.orientation = h.orientation;
    r.facts.pageCount = h.pageCount;
    r.facts.dpiX = h.dpiX;
    r.facts.dpiY = h.dpiY;
    // The helper hands pictures over as decoded; 32-bit is what callers get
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
