#include "OrganizePass.h"

#include "shell/FileCatalog.h"

#include <string>

QStringList OrganizerMasks(const TFileCatalog &catalog, int kind)
{
    QStringList masks = TFileCatalog::SplitPatterns(catalog.PatternAt(kind));
    if (kind == TFileCatalog::KindAllFiles)
        masks << QStringLiteral("*.*");
    return masks;
}

long RunOrganizePass(FileWalker &walker, const std::function<void(std::string_view)> &onMatch)
{
    std::string first;
    long count = 0;
    int wraps = 0;
    for (;;) {
        if (!walker.next()) {
            if (walker.stopped())
                break;
            // The end of the walk: with nothing found since the pass began
            // the disk holds no match; a second end means the first match
            // disappeared and the walk would never meet it again.
            if (first.empty() || ++wraps == 2)
                break;
            continue;
        }
        const std::string_view path = walker.currentPathBytes();
        if (!first.empty() && path == first)
            break;
        if (first.empty())
            first.assign(path);
        onMatch(path);
        ++count;
    }
    return count;
}
