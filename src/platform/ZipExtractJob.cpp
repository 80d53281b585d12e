/*
 * Runs one archive extraction on a worker thread and turns its ZipResult into the message shown to
 * the user. start() creates the thread, whose body run() drives a TZipReader with the job's cancel
 * flag and a thinned-out progress callback, then stores the result in m_result. The thread's end
 * is joined on the owner's side before finished() goes out. DescribeExtraction() needs no job: it
 * builds its text from the result alone, an outcome paragraph followed by the skipped and renamed
 * entries.
 */
#include "ZipExtractJob.h"

#include <QElapsedTimer>
#include <QThread>

ZipExtractJob::ZipExtractJob(const QString &archive, const QString &destination, QObject *parent)
    : QObject(parent), m_archive(archive), m_destination(destination)
{
}

ZipExtractJob::~ZipExtractJob()
{
    // The worker uses this object's members until run() returns, so it must have ended before they
    // are destroyed.
    cancel();
    wait();
}

void ZipExtractJob::start()
{
    // m_thread stays set after the run has ended, so another start() does nothing until wait() has
    // cleared it.
    if (m_thread)
        return;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("ZipExtract"));
    // QThread::finished comes from the worker; delivered here (queued), the
    // result it wrote is complete.
    connect(m_thread, &QThread::finished, this, [this] {
        // The thread may still be winding down when this call arrives. If wait() came first,
        // m_thread is already null and finished() is still emitted.
        if (m_thread)
            m_thread->wait();
        emit finished();
    });
    m_thread->start();
}

void ZipExtractJob::cancel()
{
    m_cancel = true;
}

void ZipExtractJob::wait()
{
    if (m_thread) {
        m_thread->wait();
        // A QThread must not be deleted while it runs, hence the join first; the null pointer
        // makes a second wait() harmless.
        delete m_thread;
        m_thread = nullptr;
    }
}

bool ZipExtractJob::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void ZipExtractJob::run()
{
    TZipReader UnZipCtrl1;
    UnZipCtrl1.ZipFile = m_archive;
    UnZipCtrl1.Destination = m_destination;
    UnZipCtrl1.Filespec = QStringLiteral("*.*");
    UnZipCtrl1.CancelFlag = &m_cancel;
    // A block of 64 KiB is written every few microseconds; the window needs
    // to hear of it a few times a second, not a hundred thousand times.
    QElapsedTimer sinceLast;
    UnZipCtrl1.OnProgress = [this, &sinceLast](const ZipProgress &p) {
        const bool last = p.entriesDone == p.entriesTotal;
        // The first report passes because the timer is not yet valid. The counts are running
        // totals, so a dropped report is made up for by the next one.
        if (sinceLast.isValid() && sinceLast.elapsed() < 50 && !last)
            return;
        sinceLast.start();
        emit progress(p);
    };
    UnZipCtrl1.setActionDZ(TZipReader::kActionExtract);
    m_result = UnZipCtrl1.lastResult();
}

namespace {

QString plural(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// One line per entry; very long names keep their two ends.
QString shownName(const QString &name)
{
    QString shown = VisibleEntryName(name);
    constexpr qsizetype kMax = 120;
    // A longer name keeps 58 characters from each end, which with the three in the middle makes
    // 119.
    if (shown.size() > kMax)
        shown = shown.left(kMax / 2 - 2) + QStringLiteral(" … ") + shown.right(kMax / 2 - 2);
    return shown;
}

} // namespace

QString DescribeExtraction(const QString &archive, const QString &destination, const ZipResult &result,
                           int maxLines)
{
    QStringList paragraphs;
    const qsizetype files = result.done.size();
    // Tested first because a cancelled result also has ok unset and a stop reason; its done list
    // holds just the files that replaced existing ones.
    if (result.cancelled) {
        QString text = QStringLiteral("Extracting %1 was cancelled.").arg(archive);
        if (result.removed > 0)
            text += QStringLiteral(" The %1 it had written were removed again.")
                        .arg(plural(result.removed, "file", "files"));
        if (files > 0)
            text += QStringLiteral(" %1 that replaced files already in %2 %3 kept.")
                        .arg(plural(files, "file", "files"), destination,
                             QLatin1String(files == 1 ? "was" : "were"));
        paragraphs << text;
    } else if (!result.ok && files == 0) {
        // The stop reason can contain an entry name, so it is shown the way names are.
        paragraphs << QStringLiteral("%1 was not extracted: %2.").arg(archive, shownName(result.stopReason));
    } else if (!result.ok) {
        paragraphs << QStringLiteral("Extracting %1 was stopped: %2. %3 had been extracted into %4.")
                          .arg(archive, shownName(result.stopReason), plural(files, "file", "files"),
                               destination);
    } else if (files == 0) {
        paragraphs << QStringLiteral("Nothing was extracted from %1.").arg(archive);
    } else {
        paragraphs
            << QStringLiteral("Extracted %1 into %2.").arg(plural(files, "file", "files"), destination);
    }

    // Both lists share the line budget, skipped entries first.
    int linesLeft = maxLines;
    const auto list = [&linesLeft](const QString &title, const QList<ZipEntryIssue> &issues, bool renamed) {
        QStringList lines{title};
        for (const ZipEntryIssue &issue : issues) {
            if (linesLeft <= 0) {
                // The title is one of the lines, hence the minus one: with 15 issues and 12 lines
                // left, 12 are listed and "and 3 more" follows.
                lines << QStringLiteral("  and %1 more").arg(issues.size() - (lines.size() - 1));
                break;
            }
            // One arg() call fills all three places at once, so a "%2" inside an entry name stays
            // as it is.
            lines << QStringLiteral("  %1 - %2%3")
                         .arg(shownName(issue.name), renamed ? QStringLiteral("written as ") : QString(),
                              shownName(issue.reason));
            --linesLeft;
        }
        return lines.join(QLatin1Char('\n'));
    };
    if (!result.skipped.isEmpty())
        paragraphs << list(
            QStringLiteral("Skipped %1:").arg(plural(result.skipped.size(), "entry", "entries")),
            result.skipped, false);
    if (!result.renamed.isEmpty())
        paragraphs << list(QStringLiteral("Renamed %1 (control characters in the name written as \"_\"):")
                               .arg(plural(result.renamed.size(), "entry", "entries")),
                           result.renamed, true);
    return paragraphs.join(QStringLiteral("\n\n"));
}
