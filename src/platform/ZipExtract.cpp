// Extracting an archive (the reader's action) without ever writing outside
// the destination folder. Every folder below the destination is walked with
// openat(..., O_NOFOLLOW), so neither a name in the archive nor a symbolic
// link already on disk can lead the writing elsewhere, and a file is made
// under a fresh temporary name and renamed into place.

#include "NativePath.h"
#include "ZipArchive.h"

#include <QDir>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
};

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
    qsizetype s = 0, n = 0, starS = -1, starN = 0;
    while (n < name.size()) {
        if (s < pattern.size() && (pattern.at(s) == QLatin1Char('?') ||
                                   pattern.at(s).toCaseFolded() == name.at(n).toCaseFolded())) {
            ++s;
            ++n;
        } else if (s < pattern.size() && pattern.at(s) == QLatin1Char('*')) {
            starS = s++;
            starN = n;
        } else if (starS >= 0) {
            s = starS + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (s < pattern.size() && pattern.at(s) == QLatin1Char('*'))
        ++s;
    return s == pattern.size();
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
    const bool isFolder = name.back() == '/' || name.back() == '\\';
    if (!isFolder) {
        plan->leaf = parts.back();
        parts.pop_back();
    }
    plan->folders = std::move(parts);
    return {};
}

// Opens (making it when missing) each folder below the destination in turn,
// never following a symbolic link.
Fd openFolders(int root, const std::vector<std::string> &folders, QString *why)
{
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const std::string &folder : folders) {
        if (::mkdirat(current.get(), folder.c_str(), 0777) != 0 && errno != EEXIST) {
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

enum class WriteOutcome
{
    Written,
    Skipped,
    Stop
};

struct Budget
{
    std::uint64_t written = 0;
    std::uint64_t limit = 0;
};

WriteOutcome writeEntry(zip_t *zip, const Planned &plan, int folder, Budget *budget, QString *why)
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
    }
    zip_fclose(in);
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

} // namespace

ZipResult ExtractZipArchive(const QString &archivePath, const QString &destination, const QString &filespec,
                            const ExtractionLimits &limits)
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
    if (result.stopReason.isEmpty()) {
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

    Budget budget{0, limits.maxTotalBytes};
    for (const Planned &p : plan) {
        QString why;
        Fd folder = openFolders(root.get(), p.folders, &why);
        if (!folder.valid()) {
            result.skipped.append({p.name, why});
            continue;
        }
        if (p.leaf.empty())
            continue;
        const WriteOutcome outcome = writeEntry(zip, p, folder.get(), &budget, &why);
        if (outcome == WriteOutcome::Stop) {
            result.stopReason = p.name + QStringLiteral(": ") + why;
            break;
        }
        if (outcome == WriteOutcome::Skipped) {
            result.skipped.append({p.name, why});
            continue;
        }
        std::string rel;
        for (const std::string &f : p.folders)
            rel += f + '/';
        result.done << destination + QLatin1Char('/') + NativePath::decode(rel + p.leaf);
    }
    zip_discard(zip);
    result.ok = result.stopReason.isEmpty();
    return result;
}
