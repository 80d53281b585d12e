// Extracting an archive (the reader's action) without ever writing outside
// the destination folder. Every folder below the destination is walked with
// openat(..., O_NOFOLLOW), so neither a name in the archive nor a symbolic
// link already on disk can lead the writing elsewhere, and a file is made
// under a fresh temporary name and renamed into place. The run keeps a
// record of the folders and files it made, so that a cancelled or failed run
// can take away exactly those again.

#include "NativePath.h"
#include "ZipArchive.h"
#include "core/Wildcards.h"

#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

struct Planned
{
    zip_uint64_t index = 0;
    QString name;                     // as stored, for reports
    std::vector<std::string> folders; // path below the destination
    std::string leaf;                 // empty for a folder entry
    zip_uint64_t size = 0;            // declared uncompressed size
    bool executable = false;
    bool renamed = false; // a folder or file name had control characters
};

using RelPath = std::vector<std::string>; // folders (and file) below the destination

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// "*.*", "*" and "" match every name (the old meaning of "*.*" includes
// names without a dot); otherwise '*' and '?' wildcards, without regard to
// case.
bool matchesFilespec(const QString &pattern, const QString &name)
{
    if (pattern.isEmpty() || pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    return Wildcards::matchText(name, pattern);
}

// Writes C0 controls, DEL and C1 controls (U+0080..U+009F, in UTF-8 the
// pairs C2 80..C2 9F) as "_". The names come from libzip as UTF-8, so the
// bytes are enough to find them. (libzip itself reads a name that holds other
// bytes below 0x20 than tab, line feed and carriage return as code page 437,
// where they are symbols; the other controls arrive here as they are.)
bool replaceControlCharacters(std::string *part)
{
    std::string clean;
    bool changed = false;
    for (std::size_t i = 0; i < part->size(); ++i) {
        const auto c = static_cast<unsigned char>((*part)[i]);
        if (c < 0x20 || c == 0x7F) {
            clean += '_';
            changed = true;
        } else if (c == 0xC2 && i + 1 < part->size() && static_cast<unsigned char>((*part)[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>((*part)[i + 1]) <= 0x9F) {
            clean += '_';
            changed = true;
            ++i;
        } else {
            clean += char(c);
        }
    }
    if (changed)
        *part = std::move(clean);
    return changed;
}

// Splits an entry name into the folders and file below the destination, or
// says why it may not be extracted. Backslashes count as separators, as
// archives made on Windows use them.
QString splitEntryName(const std::string &name, Planned *plan)
{
    if (name.empty())
        return QStringLiteral("empty name");
    if (name.front() == '/' || name.front() == '\\' || (name.size() >= 2 && name[1] == ':'))
        return QStringLiteral("absolute name");
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            part += name[i];
            continue;
        }
        if (part == "..")
            return QStringLiteral("name leads out of the folder");
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    if (parts.empty())
        return QStringLiteral("empty name");
    for (std::string &p : parts)
        plan->renamed = replaceControlCharacters(&p) || plan->renamed;
    const bool isFolder = name.back() == '/' || name.back() == '\\';
    if (!isFolder) {
        plan->leaf = parts.back();
        parts.pop_back();
    }
    plan->folders = std::move(parts);
    return {};
}

// Opens (making it when missing) each folder below the destination in turn,
// never following a symbolic link. The folders it makes are added to made.
Fd openFolders(int root, const RelPath &folders, std::set<RelPath> *made, QString *why)
{
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    RelPath sofar;
    for (const std::string &folder : folders) {
        sofar.push_back(folder);
        if (::mkdirat(current.get(), folder.c_str(), 0777) == 0)
            made->insert(sofar);
        else if (errno != EEXIST) {
            *why = systemError();
            return Fd();
        }
        Fd next(::openat(current.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            *why = errno == ELOOP || errno == ENOTDIR
                       ? QStringLiteral("folder path runs through a link or file")
                       : systemError();
            return Fd();
        }
        current = std::move(next);
    }
    return current;
}

// Opens a folder below the destination that is already there, without
// following links; for taking away what a run made.
Fd openExistingFolders(int root, const RelPath &folders)
{
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const std::string &folder : folders) {
        Fd next(::openat(current.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            return Fd();
        current = std::move(next);
    }
    return current;
}

enum class WriteOutcome
{
    Written,
    Skipped,
    Stop,
    Cancelled
};

struct Budget
{
    std::uint64_t written = 0;
    std::uint64_t limit = 0;
};

// What one extraction run has made and how far it is.
struct Run
{
    const ExtractionControl &control;
    ZipProgress progress;
    std::set<RelPath> madeFolders;
    std::set<RelPath> folderEntries; // folders the archive names itself
    std::set<RelPath> madeFiles;     // files that were not there before the run

    bool cancelled() const { return control.cancel && control.cancel->load(std::memory_order_relaxed); }
    void report() const
    {
        if (control.progress)
            control.progress(progress);
    }
};

// Writes one file entry. replacedExisting tells whether a file (or link) of
// that name was there before it.
WriteOutcome writeEntry(zip_t *zip, const Planned &plan, int folder, Budget *budget, Run *run,
                        bool *replacedExisting, QString *why)
{
    zip_file_t *in = zip_fopen_index(zip, plan.index, 0);
    if (!in) {
        *why = QString::fromUtf8(zip_strerror(zip));
        return WriteOutcome::Skipped;
    }
    std::string part;
    Fd out;
    for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
        part = ".lumora-" + std::to_string(QRandomGenerator::global()->generate()) + ".part";
        out = Fd(::openat(folder, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          plan.executable ? 0777 : 0666));
        if (!out.valid() && errno != EEXIST)
            break;
    }
    WriteOutcome outcome = WriteOutcome::Written;
    if (!out.valid()) {
        *why = systemError();
        outcome = WriteOutcome::Skipped;
    }
    std::uint64_t entryBytes = 0;
    char buffer[1 << 16];
    while (outcome == WriteOutcome::Written) {
        if (run->cancelled()) {
            outcome = WriteOutcome::Cancelled;
            break;
        }
        const zip_int64_t got = zip_fread(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            *why = QString::fromUtf8(zip_file_strerror(in));
            outcome = WriteOutcome::Skipped;
            break;
        }
        entryBytes += std::uint64_t(got);
        budget->written += std::uint64_t(got);
        // The sizes were checked before; data that runs past them means the
        // archive lied about itself, so nothing more of it is trusted.
        if (entryBytes > plan.size || budget->written > budget->limit) {
            *why = entryBytes > plan.size ? QStringLiteral("entry holds more data than it declares")
                                          : QStringLiteral("archive expands past the size limit");
            outcome = WriteOutcome::Stop;
            break;
        }
        for (zip_int64_t put = 0; put < got;) {
            const ssize_t n = ::write(out.get(), buffer + put, std::size_t(got - put));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                *why = systemError();
                outcome = WriteOutcome::Skipped;
                break;
            }
            put += n;
        }
        if (outcome == WriteOutcome::Written) {
            run->progress.bytesDone += std::uint64_t(got);
            run->report();
        }
    }
    zip_fclose(in);
    struct stat before;
    *replacedExisting = ::fstatat(folder, plan.leaf.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0;
    if (outcome == WriteOutcome::Written &&
        ::renameat(folder, part.c_str(), folder, plan.leaf.c_str()) != 0) {
        *why = systemError();
        outcome = WriteOutcome::Skipped;
    }
    if (outcome != WriteOutcome::Written && out.valid())
        ::unlinkat(folder, part.c_str(), 0);
    return outcome;
}

bool isSymlinkEntry(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    return zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 &&
           opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool isExecutableEntry(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    return zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 &&
           opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IXUSR);
}

// Reads the central directory into a plan, or returns a stop reason when the
// archive as a whole is past the limits.
QString planEntries(zip_t *zip, const QString &filespec, const ExtractionLimits &limits,
                    std::uint64_t archiveSize, std::vector<Planned> *plan, ZipResult *result)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            result->skipped.append({QStringLiteral("#%1").arg(i), QString::fromUtf8(zip_strerror(zip))});
            continue;
        }
        Planned p;
        p.index = zip_uint64_t(i);
        p.name = QString::fromUtf8(st.name);
        p.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        const std::uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        if (p.size >= limits.ratioFloorBytes && p.size / qMax<std::uint64_t>(packed, 1) > limits.maxRatio)
            return QStringLiteral("entry %1 expands more than %2 times").arg(p.name).arg(limits.maxRatio);
        total += p.size;
        if (total > limits.maxTotalBytes)
            return QStringLiteral("archive expands past %1 bytes").arg(limits.maxTotalBytes);
        if (isSymlinkEntry(zip, p.index)) {
            result->skipped.append({p.name, QStringLiteral("symbolic link")});
            continue;
        }
        const QString why = splitEntryName(st.name, &p);
        if (!why.isEmpty()) {
            result->skipped.append({p.name, why});
            continue;
        }
        const QString shownName = NativePath::decode(
            p.leaf.empty() ? (p.folders.empty() ? std::string() : p.folders.back()) : p.leaf);
        if (!matchesFilespec(filespec, shownName))
            continue;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            result->skipped.append({p.name, QStringLiteral("encrypted")});
            continue;
        }
        p.executable = isExecutableEntry(zip, p.index);
        plan->push_back(std::move(p));
    }
    // Entries sharing their compressed data (overlapping entries) each look
    // harmless; the archive as a whole does not.
    if (total >= limits.ratioFloorBytes && total / qMax<std::uint64_t>(archiveSize, 1) > limits.maxRatio)
        return QStringLiteral("archive expands more than %1 times").arg(limits.maxRatio);
    return {};
}

QString decodeRel(const RelPath &rel)
{
    std::string joined;
    for (const std::string &part : rel)
        joined += (joined.empty() ? "" : "/") + part;
    return NativePath::decode(joined);
}

// After a cancel: the files the run created go again.
int removeMadeFiles(int root, const Run &run)
{
    int removed = 0;
    for (const RelPath &file : run.madeFiles) {
        const RelPath folders(file.begin(), file.end() - 1);
        Fd folder = openExistingFolders(root, folders);
        if (folder.valid() && ::unlinkat(folder.get(), file.back().c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

// The folders the run made that are empty now go again, deepest first
// (rmdir refuses a folder that is not empty, so nothing else is touched).
// Folder entries of the archive stay when keepFolderEntries is set.
void removeEmptyMadeFolders(int root, const Run &run, bool keepFolderEntries)
{
    std::vector<RelPath> folders(run.madeFolders.begin(), run.madeFolders.end());
    std::stable_sort(folders.begin(), folders.end(),
                     [](const RelPath &a, const RelPath &b) { return a.size() > b.size(); });
    for (const RelPath &rel : folders) {
        if (keepFolderEntries && run.folderEntries.count(rel))
            continue;
        const RelPath parent(rel.begin(), rel.end() - 1);
        Fd folder = openExistingFolders(root, parent);
        if (folder.valid())
            ::unlinkat(folder.get(), rel.back().c_str(), AT_REMOVEDIR);
    }
}

} // namespace

ZipResult ExtractZipArchive(const QString &archivePath, const QString &destination, const QString &filespec,
                            const ExtractionLimits &limits, const ExtractionControl &control)
{
    ZipResult result;
    const QByteArray archiveNative = NativePath::encode(archivePath);
    struct stat archiveStat;
    if (archivePath.isEmpty() || ::stat(archiveNative.constData(), &archiveStat) != 0) {
        result.stopReason = QStringLiteral("no such archive");
        return result;
    }
    int zipError = 0;
    zip_t *zip = zip_open(archiveNative.constData(), ZIP_RDONLY, &zipError);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, zipError);
        result.stopReason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return result;
    }
    std::vector<Planned> plan;
    result.stopReason =
        planEntries(zip, filespec, limits, std::uint64_t(archiveStat.st_size), &plan, &result);
    const QByteArray destNative = NativePath::encode(destination);
    Fd root;
    bool madeDestination = false;
    if (result.stopReason.isEmpty()) {
        struct stat destStat;
        madeDestination = ::lstat(destNative.constData(), &destStat) != 0;
        if (destination.isEmpty() || !QDir().mkpath(destination))
            result.stopReason = QStringLiteral("cannot make the destination folder");
        else
            root = Fd(::open(destNative.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (result.stopReason.isEmpty() && !root.valid())
            result.stopReason = systemError();
    }
    if (!result.stopReason.isEmpty()) {
        zip_discard(zip);
        return result;
    }

    Run run{control, {}, {}, {}, {}};
    for (const Planned &p : plan) {
        run.progress.bytesTotal += p.size;
        ++run.progress.entriesTotal;
    }
    run.report();
    Budget budget{0, limits.maxTotalBytes};
    std::vector<RelPath> written;
    for (const Planned &p : plan) {
        if (run.cancelled()) {
            result.cancelled = true;
            break;
        }
        QString why;
        Fd folder = openFolders(root.get(), p.folders, &run.madeFolders, &why);
        if (!folder.valid()) {
            result.skipped.append({p.name, why});
            continue;
        }
        RelPath rel = p.folders;
        if (p.leaf.empty()) {
            run.folderEntries.insert(rel);
        } else {
            bool replacedExisting = false;
            const WriteOutcome outcome =
                writeEntry(zip, p, folder.get(), &budget, &run, &replacedExisting, &why);
            if (outcome == WriteOutcome::Cancelled) {
                result.cancelled = true;
                break;
            }
            if (outcome == WriteOutcome::Stop) {
                result.stopReason = p.name + QStringLiteral(": ") + why;
                break;
            }
            if (outcome == WriteOutcome::Skipped) {
                result.skipped.append({p.name, why});
                continue;
            }
            rel.push_back(p.leaf);
            // A name written twice in one run is still the run's own file.
            if (!replacedExisting)
                run.madeFiles.insert(rel);
            written.push_back(rel);
            result.done << destination + QLatin1Char('/') + decodeRel(rel);
        }
        if (p.renamed)
            result.renamed.append({p.name, decodeRel(rel)});
        ++run.progress.entriesDone;
        run.report();
    }
    zip_discard(zip);
    if (result.cancelled) {
        result.stopReason = QStringLiteral("cancelled");
        result.removed = removeMadeFiles(root.get(), run);
        result.done.clear();
        for (const RelPath &rel : written) {
            const QString kept = destination + QLatin1Char('/') + decodeRel(rel);
            if (!run.madeFiles.count(rel) && !result.done.contains(kept))
                result.done << kept;
        }
    }
    result.ok = result.stopReason.isEmpty();
    removeEmptyMadeFolders(root.get(), run, result.ok);
    if (madeDestination)
        ::rmdir(destNative.constData()); // only when empty
    return result;
}
