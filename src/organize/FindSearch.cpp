#include "FindSearch.h"

#include "platform/FileWalker.h"

QStringList FindMasksFor(const QString &pattern, int kind)
{
    QStringList masks;
    const qsizetype star = pattern.indexOf(QLatin1Char('*'));
    if (star >= 0 && star == pattern.size() - 1) {
        masks << QStringLiteral("*/") + pattern;
    } else {
        for (const QString &piece : pattern.split(QLatin1Char(';')))
            if (!piece.isEmpty())
                masks << piece;
    }
    if (kind == FindKindTypedName && !pattern.contains(QLatin1Char('*')))
        masks << QStringLiteral("*.*");
    return masks;
}

FindOutcome RunFindSearch(FileWalker &walker, const QString &pattern, int kind, const std::atomic<bool> &stop)
{
    FindOutcome out;
    walker.setMasks(FindMasksFor(pattern, kind));
    walker.setStopFlag(&stop);
    // A stop also ends a step deep inside a tree: the walk no longer descends.
    walker.setProgress([&stop](FileWalker &w) {
        if (stop)
            w.setRecursive(false);
    });
    const bool byName = kind == FindKindTypedName && !pattern.contains(QLatin1Char('*'));
    int emptyWalks = 0;
    for (;;) {
        if (stop) {
            out.stopped = true;
            break;
        }
        const bool hit = walker.next();
        if (walker.stopped()) {
            out.stopped = true;
            break;
        }
        if (hit) {
            if (byName) {
                if (walker.currentName().compare(pattern, Qt::CaseInsensitive) == 0) {
                    out.found = true;
                    break;
                }
                continue;
            }
            out.found = true;
            walker.leaveFolder(); // the next search goes on in the next folder
            break;
        }
        // The end of a walk: one more pass from the start folder; a second
        // end without a match means there is nothing on the disk.
        if (walker.wrapped() && ++emptyWalks >= 2)
            break;
    }
    walker.setProgress({});
    walker.setRecursive(true);
    out.currentPath = walker.currentPath();
    const qsizetype sep = out.currentPath.left(out.currentPath.size() - 1).lastIndexOf(QLatin1Char('/'));
    if (sep >= 0)
        out.folder = out.currentPath.left(sep + 1);
    return out;
}
