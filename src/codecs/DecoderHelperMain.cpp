// lumora-decoder: decodes one picture with one codec module and hands it
// back to the process that started it (ChildProcessDecode.cpp; the command
// line and the result layout are in DecoderProtocol.h). It exists so that a
// decoder that crashes, loops or asks for gigabytes on a damaged file
// takes down this process, not the program.
//
// It loads only the module it is given, not the codec registry: that keeps
// each start cheap (no libjpeg, libtiff ... to map) and means a decoder here
// can never start yet another helper.
//
// Test switch: LUMORA_DECODER_TEST=hang makes the helper sleep for ever,
// =spin makes it burn CPU for ever and =crash makes it abort, each in place
// of the decoding, so the tests can show what the caller does about a
// decoder that never finishes or dies; no input file does that reliably.
#include "CodecModule.h"
#include "DecoderProtocol.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora::codecs;
namespace protocol = lumora::codecs::decoderhelper;

namespace {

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

bool sendResult(int fd, const DecodeResult &r)
{
    const QByteArray error = r.error.toUtf8().left(protocol::maxErrorBytes);
    const QByteArray warning = r.warning.toUtf8().left(protocol::maxErrorBytes);
    const QByteArray icc = r.metadata.icc.size() <= protocol::maxProfileBytes ? r.metadata.icc : QByteArray();
    const bool ok = r.ok();
    const protocol::ResultHeader h{ok ? 1 : 0,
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
                                   qint32(error.size()),
                                   qint32(warning.size()),
                                   qint32(icc.size())};
    bool sent = protocol::writeAll(fd, &h, sizeof h) &&
                protocol::writeAll(fd, error.constData(), size_t(error.size())) &&
                protocol::writeAll(fd, warning.constData(), size_t(warning.size())) &&
                protocol::writeAll(fd, icc.constData(), size_t(icc.size()));
    for (int y = 0; sent && ok && y < h.height; ++y)
        sent = protocol::writeAll(fd, r.image.constScanLine(y), size_t(h.bytesPerLine));
    return sent;
}

qint64 number(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' ? qint64(v) : -1;
}

// The runaway guards come first, before any of the file is looked at. The
// CPU cap raises SIGXCPU at the soft limit and kills at the hard one; the
// caller reads either as "took too long". The memory cap lets the helper use
// the picture's worth of memory, the file's and half a gigabyte more, so a
// decoder asking for gigabytes fails here instead of driving the machine into
// swapping (AddressSanitizer reserves terabytes of address space for itself,
// so sanitized test builds go without it).
void capResources(qint64 cpuSeconds, qint64 maxBytes, qint64 fileBytes)
{
    // Gone with the caller: a helper whose caller died must not spin on.
    // (The signal comes when the starting thread ends, but that thread
    // waits for the helper, so it cannot cut a decoding short.)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 5};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // A crash on a damaged file is expected here, not worth a core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (!addressSanitizer) {
        const rlim_t cap = rlim_t(maxBytes) + rlim_t(fileBytes) + (rlim_t(512) << 20);
        const rlimit memory{cap, cap};
        ::setrlimit(RLIMIT_AS, &memory);
    }
}

DecodeResult hostDecodeData(ByteView, const QString &, const DecodeRequest &)
{
    return DecodeResult::failure(QStringLiteral("Pictures held inside pictures are not read here."));
}

const CodecHost host{codecModuleAbi, hostDecodeData};

const CodecModule *loadModule(const char *path, QString *error)
{
    void *library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL); // held until the process ends
    if (!library) {
        *error = QStringLiteral("The codec module %1 cannot be loaded: %2")
                     .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(::dlerror()));
        return nullptr;
    }
    const auto entry = reinterpret_cast<CodecModuleEntry>(::dlsym(library, LUMORA_CODEC_MODULE_ENTRY_NAME));
    const CodecModule *module = entry ? entry(&host) : nullptr;
    if (!module || module->abi != codecModuleAbi || !module->decode) {
        *error = QStringLiteral("The codec module %1 belongs to another build of Lumora.")
                     .arg(QString::fromLocal8Bit(path));
        return nullptr;
    }
    return module;
}

void obeyTestSwitch()
{
    const char *test = std::getenv("LUMORA_DECODER_TEST");
    if (!test)
        return;
    if (std::strcmp(test, "hang") == 0)
        for (;;)
            ::pause();
    if (std::strcmp(test, "spin") == 0) {
        volatile quint64 turns = 0;
        for (;;)
            turns = turns + 1;
    }
    if (std::strcmp(test, "crash") == 0)
        std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != protocol::argumentCount || std::strcmp(argv[1], protocol::protocolTag) != 0)
        return protocol::exitWrongCaller;
    const char *modulePath = argv[2];
    const char *coder = argv[3][0] ? argv[3] : nullptr;
    DecodeRequest request;
    request.limits.maxPixels = number(argv[4]);
    request.limits.maxBytes = number(argv[5]);
    request.limits.maxFileBytes = number(argv[6]);
    const qint64 minWidth = number(argv[7]), minHeight = number(argv[8]);
    const qint64 autoOrient = number(argv[9]), cpuSeconds = number(argv[10]);
    if (request.limits.maxPixels < 0 || request.limits.maxBytes < 0 || request.limits.maxFileBytes < 0 ||
        minWidth < 0 || minWidth > INT_MAX || minHeight < 0 || minHeight > INT_MAX || autoOrient < 0 ||
        cpuSeconds < 1)
        return protocol::exitWrongCaller;
    request.minimumSize = QSize(int(minWidth), int(minHeight));
    if (request.minimumSize == QSize(0, 0))
        request.minimumSize = QSize();
    request.autoOrient = autoOrient != 0;

    struct stat input = {};
    const bool haveInput = ::fstat(STDIN_FILENO, &input) == 0;
    capResources(cpuSeconds, request.limits.maxBytes, haveInput ? input.st_size : 0);

    // The result goes out on what was standard output; anything a library
    // prints goes to standard error instead of into the picture.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    const auto finish = [out](const DecodeResult &r) { return sendResult(out, r) ? 0 : 1; };

    if (!haveInput || input.st_size > request.limits.maxFileBytes)
        return finish(DecodeResult::failure(QStringLiteral("The file is too large to read.")));
    const size_t size = size_t(input.st_size);
    const void *bytes = nullptr;
    if (size > 0) {
        bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, STDIN_FILENO, 0);
        if (bytes == MAP_FAILED)
            return finish(DecodeResult::failure(QStringLiteral("Not enough memory to read the file.")));
    }
    QString error;
    const CodecModule *module = loadModule(modulePath, &error);
    if (!module)
        return finish(DecodeResult::failure(error));
    obeyTestSwitch();
    return finish(module->decode(ByteView(static_cast<const uchar *>(bytes), size), coder, request));
}
