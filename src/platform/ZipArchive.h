#pragma once
// Zip archives: the writer (TZipWriter, the ZipCtrl1 instances) and the
// reader (TZipReader, the UnZipCtrl1 instances) that the main window, the
// distribution window and the e-mail window own, plus the small rules every
// caller shares (the item list, the extraction folder).
//
// Both classes keep the property-then-action protocol their callers are
// written against: set the plain properties, then setActionDZ() runs the
// whole action before it returns. Callers read nothing else; lastResult()
// exists for the few that want to know what happened (and for tests).
//
// Writer (action 4): every path of ItemList is stored, in list order, under
// its bare file name when NoDirectoryNamesFlag is set (two files with the same
// name give two entries of that name). An existing archive at ZIPFile is
// replaced, never appended to: libzip writes the new archive to a temporary
// file beside it and renames that over the old one, so a failed build leaves
// the old file untouched. A path that is not a readable regular file is
// skipped and reported; when nothing at all can be stored no archive is
// written.
//
// Reader (action 8): extracts the entries whose file names match Filespec
// into Destination, which is created when missing; entries in sub-folders go
// to matching sub-folders of Destination. Nothing is ever written outside
// Destination: entries with a ".." component, absolute names (also "C:..." and
// "\..."), symbolic-link entries and entries whose folder path runs through
// an existing symbolic link are skipped and reported. Before anything is
// written the archive's declared sizes are checked against ExtractionLimits;
// an archive past them is stopped as a whole. Entries that turn out bigger
// than they declared are stopped while being written. Each file is written to
// a temporary name in its folder and renamed into place, so an existing
// symbolic link at the target is replaced rather than followed. Control
// characters (C0, DEL, C1: line feeds, tabs, escapes) in a name are written
// as "_" and the entry is reported as renamed, so no file name can break a
// listing, a log line or a terminal.
//
// The reader can be stopped from another thread through CancelFlag, which it
// reads between entries and between blocks of a big entry; a cancelled run
// removes the files it created (a file that replaced one already there is
// kept: the old one is gone either way). Whatever the outcome, the folders
// the run made that are empty at its end are removed again, the destination
// too when the run made it, so a refused, failed or cancelled archive leaves
// no empty folder behind (folder entries of a finished run stay).
//
// Threads: the objects are not synchronised; each belongs to one thread at a
// time. The free functions are reentrant. Both actions block until done, so
// a caller on the UI thread runs them on a worker (ZipExtractJob for the
// reader); OnProgress is then called on that worker.

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

struct ZipEntryIssue
{
    QString name;   // the entry's name in the archive, or the item's path
    QString reason; // why it was not stored or extracted
};

struct ZipResult
{
    bool ok = false;    // the action ran to its end
    QString stopReason; // set when the action was stopped or could not start
    // Entry names stored, or files written (full paths); after a cancelled
    // extraction the files that are still there.
    QStringList done;
    QList<ZipEntryIssue> skipped;
    // Extraction only: entries written under a name other than their own;
    // reason names the file as written, relative to the destination.
    QList<ZipEntryIssue> renamed;
    bool cancelled = false; // stopped through the cancel flag
    int removed = 0;        // files of a cancelled run that were taken away again
};

// How far an extraction is: declared bytes of the file entries and entries
// (files and folders) done of all that will be extracted.
struct ZipProgress
{
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    int entriesDone = 0;
    int entriesTotal = 0;
};

// What a caller of an extraction may hand in besides the limits: a flag that
// stops it and a function told of its progress (called on the extracting
// thread, after every block written and every entry).
struct ExtractionControl
{
    const std::atomic<bool> *cancel = nullptr;
    std::function<void(const ZipProgress &)> progress;
};

struct ExtractionLimits
{
    std::uint64_t maxTotalBytes = std::uint64_t(2) << 30; // all entries together
    // Compression ratio above which an entry (or the archive as a whole) is
    // taken for a bomb, checked only from ratioFloorBytes of uncompressed
    // data on: small, very regular files (blank pictures, text) compress far
    // better than 200:1 and are harmless.
    std::uint64_t maxRatio = 200;
    std::uint64_t ratioFloorBytes = std::uint64_t(4) << 20;
};

// " "-separated paths; a path containing a blank is wrapped in double quotes;
// the result carries no leading or trailing blank.
QString BuildItemList(const QStringList &paths);
// The reverse of BuildItemList. A quoted path ends at the first double quote
// that is followed by a blank or by the end of the text; so a path holding
// both a blank and a quote followed by a blank cannot travel in an item list.
QStringList ParseItemList(const QString &itemList);

// True for names whose extension, compared without regard to case, is ".zip".
bool IsZipArchiveName(const QString &path);
// The folder an archive is extracted into: its own folder, "/", and its file
// name up to (not including) the first "." (holiday.2013.zip -> holiday).
QString ExtractionFolderFor(const QString &archivePath);

ZipResult WriteZipArchive(const QString &archivePath, const QStringList &paths, bool noDirectoryEntries,
                          bool noDirectoryNames);
ZipResult ExtractZipArchive(const QString &archivePath, const QString &destination, const QString &filespec,
                            const ExtractionLimits &limits = {}, const ExtractionControl &control = {});

// An entry name fit to be shown in one line of a message: control characters
// appear as \n, \t, \r or \xNN / \uNNNN escapes.
QString VisibleEntryName(const QString &name);

class TZipWriter
{
public:
    static constexpr int kActionBuild = 4;

    bool NoDirectoryEntriesFlag = false;
    bool NoDirectoryNamesFlag = false;
    QString ItemList;
    QString ZIPFile; // the archive's path; still names it after the action

    // Runs the action; codes other than kActionBuild do nothing.
    void setActionDZ(int action);
    int ActionDZ() const { return m_action; }
    const ZipResult &lastResult() const { return m_result; }

private:
    int m_action = 0;
    ZipResult m_result;
};

class TZipReader
{
public:
    static constexpr int kActionExtract = 8;

    QString ZipFile;
    QString Destination;
    QString Filespec = QStringLiteral("*.*");
    ExtractionLimits Limits;
    // Optional: raised by another thread to stop the extraction.
    const std::atomic<bool> *CancelFlag = nullptr;
    // Optional: told of the progress, on the thread running the action.
    std::function<void(const ZipProgress &)> OnProgress;

    // Runs the action; codes other than kActionExtract do nothing.
    void setActionDZ(int action);
    int ActionDZ() const { return m_action; }
    const ZipResult &lastResult() const { return m_result; }

private:
    int m_action = 0;
    ZipResult m_result;
};

// The control class names the windows were designed with.
using Tdzactxctrl = TZipWriter;
using Tduzactxctrl = TZipReader;
