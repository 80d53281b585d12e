#include "FindSearch.h"

#include "platform/FileWalker.h"

#include <QLocale>
#include <QRegularExpression>
#include <chrono>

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

FindOutcome RunFindSearch(FileWalker &walker, const QString &pattern, int kind, const std::atomic<bool> &stop,
                          const FindProgressFn &progress)
{
    FindOutcome out;
    walker.setMasks(FindMasksFor(pattern, kind));
    walker.setStopFlag(&stop);
    using Clock = std::chrono::steady_clock;
    constexpr auto kReportEvery = std::chrono::milliseconds(150);
    FindProgress &passed = out.passed;
    Clock::time_point nextReport = Clock::now() + kReportEvery;
    const auto report = [&](FileWalker &w) {
        const QString path = w.currentPath();
        passed.folder = w.currentIsFolder() ? path : path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
        progress(passed);
    };
    // A stop also ends a step deep inside a tree: the walk no longer descends.
    walker.setProgress([&](FileWalker &w) {
        if (stop)
            w.setRecursive(false);
        ++(w.currentIsFolder() ? passed.folders : passed.files);
        if (!progress)
            return;
        // The clock is read only every few hundred entries: it is the one
        // cost here on a walk that passes a million names.
        if (((passed.folders + passed.files) & 255) == 0 && Clock::now() >= nextReport) {
            report(w);
            nextReport = Clock::now() + kReportEvery;
        }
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
    if (progress)
        report(walker);
    out.currentPath = walker.currentPath();
    const qsizetype sep = out.currentPath.left(out.currentPath.size() - 1).lastIndexOf(QLatin1Char('/'));
    if (sep >= 0)
        out.folder = out.currentPath.left(sep + 1);
    return out;
}

QString FindResultText(const FindOutcome &outcome, const QString &kindCaption, const QString &typedName)
{
    const FindProgress &passed = outcome.passed;
    const QLocale locale;
    const QString counts = QStringLiteral("%1 folders and %2 files searched")
                               .arg(locale.toString(passed.folders), locale.toString(passed.files));
    if (outcome.stopped)
        return QStringLiteral("Search stopped: %1.").arg(counts);
    if (outcome.found)
        return QStringLiteral("Found in %1 (%2).").arg(outcome.folder, counts);
    if (!typedName.isEmpty())
        return QStringLiteral("No files named %1 found (%2).").arg(typedName, counts);
    // "Wave Files (WAV)" -> "Wave Files"; "All Picture Files" -> "Picture Files".
    QString what = kindCaption;
    what.remove(QRegularExpression(QStringLiteral("\\s*\\(.*\\)\\s*$")));
    what = what.trimmed();
    if (what.startsWith(QLatin1String("All "), Qt::CaseInsensitive))
        what = what.mid(4);
    if (!what.endsWith(QLatin1String("Files"), Qt::CaseInsensitive))
        what += QStringLiteral(" files");
    return QStringLiteral("No %1 found (%2).").arg(what, counts);
}
