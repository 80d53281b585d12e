// lumora-batch find: prints what one whole organizer pass would list.

#include "BatchCommands.h"
#include "BatchFiles.h"
#include "organize/OrganizerPass.h"
#include "platform/FileWalker.h"
#include "platform/NativePath.h"

#include "core/FileCatalog.h"

#include <QFile>
#include <QString>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>

namespace {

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
    // The folder as the shell gave it: bytes, whatever their encoding.
    std::string start = "/";
    char end = '\n';
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--kind" && hasValue && parseKind(args[i + 1], kind)) {
            ++i;
        } else if (args[i] == "--start" && hasValue) {
            start = args[++i];
        } else if (args[i] == "-0" || args[i] == "--null") {
            end = '\0'; // as find -print0: a name may hold a newline, never a NUL
        } else {
            return UsageError("find", "unexpected or invalid argument '%s'", batch::shown(args[i]).c_str());
        }
    }
    if (kind < 0) {
        return UsageError("find", "--kind N (0 to %d) is required", TFileCatalog::KindCount - 1);
    }

    // The walk passes over folders it cannot open, as a whole-drive list
    // must; the folder asked for is another matter: a typo would otherwise
    // look like a folder without a single file of the kind.
    if (DIR *folder = ::opendir(start.c_str())) {
        ::closedir(folder);
    } else {
        batch::complain("find", start, QString::fromLocal8Bit(std::strerror(errno)));
        return kBatchFailed;
    }

    const TFileCatalog catalog;
    FileWalker walker;
    walker.setMasks(OrganizerMasks(catalog, kind));
    walker.setStartFolder(NativePath::decode(start));
    // Like a stopped organizer pass, an interrupted find still prints
    // everything it found up to the stop.
    batch::installStopHandler();
    walker.setStopFlag(&batch::stopFlag());

    // Paths go out as their exact bytes, so a script can open every one of
    // them, also names that are not valid UTF-8.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    walker.onePass([end](std::string_view path) {
        std::fwrite(path.data(), 1, path.size(), stdout);
        std::fputc(end, stdout);
    });
    if (std::fflush(stdout) != 0)
        return 1;
    return walker.stopped() ? kBatchStopped : kBatchOk;
}
