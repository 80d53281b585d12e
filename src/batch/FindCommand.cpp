// lumora-batch find: prints what one whole organizer pass would list.

#include "BatchCommands.h"
#include "FileWalker.h"
#include "NativePath.h"
#include "organize/OrganizerPass.h"

#include "shell/FileCatalog.h"

#include <QFile>
#include <QString>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>

namespace {

// Set by SIGINT or SIGTERM. Like a stopped organizer pass, an interrupted
// find still prints everything it found up to the stop.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void requestStop(int)
{
    stopRequested.store(true, std::memory_order_relaxed);
}

bool parseKind(std::string_view text, int &kind)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), kind);
    return error == std::errc() && end == text.data() + text.size() && kind >= 0 &&
           kind < TFileCatalog::KindCount;
}

} // namespace

int RunFind(const std::vector<std::string_view> &args)
{
    int kind = -1;
    QString start = QStringLiteral("/");
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--kind" && hasValue && parseKind(args[i + 1], kind)) {
            ++i;
        } else if (args[i] == "--start" && hasValue) {
            // The folder as the shell gave it: bytes, whatever their encoding.
            const std::string_view folder = args[++i];
            start = NativePath::decode(folder);
        } else {
            std::fprintf(stderr, "lumora-batch find: unexpected or invalid argument '%.*s'\n",
                         int(args[i].size()), args[i].data());
            return kBatchUsage;
        }
    }
    if (kind < 0) {
        std::fprintf(stderr, "lumora-batch find: --kind N (0 to %d) is required\n",
                     TFileCatalog::KindCount - 1);
        return kBatchUsage;
    }

    const TFileCatalog catalog;
    FileWalker walker;
    walker.setMasks(OrganizerMasks(catalog, kind));
    walker.setStartFolder(start);
    struct sigaction action = {};
    action.sa_handler = requestStop;
    // A write to a full pipe carries on after the signal instead of failing
    // half-way through a line; the walk stops at its next entry.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    walker.setStopFlag(&stopRequested);

    // Paths go out as their exact bytes, so a script can open every one of
    // them, also names that are not valid UTF-8.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    walker.onePass([](std::string_view path) {
        std::fwrite(path.data(), 1, path.size(), stdout);
        std::fputc('\n', stdout);
    });
    if (std::fflush(stdout) != 0)
        return 1;
    return walker.stopped() ? kBatchStopped : kBatchOk;
}
