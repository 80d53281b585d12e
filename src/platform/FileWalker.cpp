#include "FileWalker.h"

#include "NativePath.h"
#include "core/Wildcards.h"

#include <QDir>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Big enough that a typical folder is read in one system call; find's
// readdir uses 32 KiB.
constexpr std::size_t kDirBufferSize = 64 * 1024;

// Entries as getdents64 returns them (the kernel's layout; glibc has no
// public type for it).
struct LinuxDirent64
{
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

inline unsigned char fold(char c)
{
    return Wildcards::foldByte(c);
}

// Name order inside a folder: ASCII letters without regard to case, then bytes
// so that "a" and "A" still come out in a fixed order.
bool nameLess(const char *a, const char *b)
{
    const char *x = a, *y = b;
    while (*x && fold(*x) == fold(*y))
        ++x, ++y;
    if (fold(*x) != fold(*y))
        return fold(*x) < fold(*y);
    return std::strcmp(a, b) < 0;
}

// Mount points in /proc/self/mountinfo write blanks and the like as \ooo.
std::string unescapeMountPoint(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool isPseudoFileSystem(std::string_view type)
{
    static constexpr std::string_view kTypes[] = {
        "proc",      "sysfs",       "devtmpfs", "devpts", "cgroup",     "cgroup2", "debugfs",
        "tracefs",   "securityfs",  "pstore",   "bpf",    "configfs",   "fusectl", "mqueue",
        "hugetlbfs", "binfmt_misc", "efivarfs", "autofs", "rpc_pipefs", "nsfs",    "selinuxfs"};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

} // namespace

struct FileWalker::Level
{
    std::size_t prefixLen = 0;              // m_path[0, prefixLen) is this folder plus a separator
    std::string names;                      // every kept name, each ended by a NUL
    std::vector<std::uint32_t> files, dirs; // offsets into names, sorted
    std::size_t fileAt = 0, dirAt = 0;
    std::chrono::steady_clock::time_point readAt;
};

struct FileWalker::Mask
{
    enum Type
    {
        Suffix,
        Glob,
        Text
    };
    Type type = Glob;
    QString text;      // as given
    std::string bytes; // folded ASCII; for Suffix without its leading '*'
    QString folded;    // case-folded, for masks that are not ASCII
};

FileWalker::FileWalker()
{
    m_buffer.resize(kDirBufferSize);
}

FileWalker::~FileWalker() = default;

void FileWalker::clearMasks()
{
    m_masks.clear();
    m_matchAll = true;
}

void FileWalker::addMask(const QString &mask)
{
    if (mask.isEmpty())
        return;
    const bool wasEmpty = m_masks.empty();
    Mask m;
    m.text = mask;
    const bool ascii = std::all_of(mask.begin(), mask.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const QByteArray latin = mask.toLatin1();
        for (char c : latin)
            m.bytes.push_back(static_cast<char>(fold(c)));
        const bool wildRest = m.bytes.find_first_of("*?", 1) != std::string::npos;
        if (m.bytes.size() > 1 && m.bytes[0] == '*' && !wildRest) {
            m.type = Mask::Suffix;
            m.bytes.erase(0, 1);
        }
    } else {
        m.type = Mask::Text;
        m.folded = mask.toCaseFolded();
    }
    m_masks.push_back(std::move(m));
    // "*.*" has always meant every file; any other mask narrows the set.
    const bool all = mask == QLatin1String("*.*");
    m_matchAll = (wasEmpty ? all : m_matchAll || all);
}

void FileWalker::setMasks(const QStringList &masks)
{
    clearMasks();
    for (const QString &mask : masks)
        addMask(mask);
}

QStringList FileWalker::masks() const
{
    QStringList list;
    for (const Mask &m : m_masks)
        list << m.text;
    return list;
}

void FileWalker::setStartFolder(const QString &folder)
{
    QByteArray bytes = NativePath::encode(folder);
    if (!bytes.startsWith('/'))
        bytes = NativePath::encode(QDir::currentPath()) + '/' + bytes;
    while (bytes.endsWith('/'))
        bytes.chop(1);
    m_start.assign(bytes.constData(), std::size_t(bytes.size()));
    m_active = false;
    m_depth = 0;
    m_path.clear();
}

QString FileWalker::startFolder() const
{
    return m_start.empty() ? QStringLiteral("/") : NativePath::decode(m_start);
}

QString FileWalker::currentPath() const
{
    return NativePath::decode(m_path);
}

QString FileWalker::currentName() const
{
    const std::size_t slash = m_path.rfind('/');
    return NativePath::decode(slash == std::string::npos ? std::string_view(m_path)
                                                         : std::string_view(m_path).substr(slash + 1));
}

void FileWalker::leaveFolder()
{
    if (m_depth > 0) {
        Level &level = *m_levels[m_depth - 1];
        level.fileAt = level.files.size();
    }
}

bool FileWalker::isExcludedFolder(std::string_view path) const
{
    static constexpr std::string_view kAlways[] = {"/proc", "/sys", "/dev", "/run"};
    if (std::find(std::begin(kAlways), std::end(kAlways), path) != std::end(kAlways))
        return true;
    return !m_pseudoMounts.empty() && m_pseudoMounts.find(path) != m_pseudoMounts.end();
}

bool FileWalker::startIsExcluded() const
{
    // A start inside a pseudo file system is as bad as walking into one.
    for (std::size_t i = 1; i <= m_start.size(); ++i) {
        if ((i == m_start.size() || m_start[i] == '/') &&
            isExcludedFolder(std::string_view(m_start).substr(0, i)))
            return true;
    }
    return false;
}

void FileWalker::loadPseudoMounts()
{
    m_pseudoMounts.clear();
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // "36 35 98:0 /root /mount/point opts [optional...] - fstype source opts"
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        const std::size_t typeEnd = line.find(' ', dash + 3);
        const std::string_view type = std::string_view(line).substr(dash + 3, typeEnd - (dash + 3));
        if (!isPseudoFileSystem(type))
            continue;
        std::size_t pos = 0;
        for (int field = 0; field < 4 && pos != std::string::npos; ++field)
            pos = line.find(' ', pos + (field ? 1 : 0));
        if (pos == std::string::npos)
            continue;
        const std::size_t end = line.find(' ', pos + 1);
        std::string point = unescapeMountPoint(std::string_view(line).substr(pos + 1, end - pos - 1));
        if (point != "/")
            m_pseudoMounts.insert(std::move(point));
    }
}

bool FileWalker::begin()
{
    m_depth = 0;
    loadPseudoMounts();
    if (startIsExcluded())
        return false;
    // A start folder that cannot be read leaves the current path as it was,
    // so the search sees one step exactly like the last and stops.
    std::string previous = std::move(m_path);
    m_path = m_start;
    if (enter(m_start.size() + 1))
        return true;
    m_path = std::move(previous);
    return false;
}

// Reads the folder m_path (exactly, at this moment) into the next level.
bool FileWalker::enter(std::size_t prefixLen)
{
    // Below the start folder a name that turned into a link since it was
    // listed must not be followed, hence O_NOFOLLOW; the start folder itself
    // may be a link the user chose.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (m_depth > 0 ? O_NOFOLLOW : 0);
    const int fd = ::open(m_path.empty() ? "/" : m_path.c_str(), flags);
    if (fd < 0)
        return false;
    if (m_levels.size() <= m_depth)
        m_levels.push_back(std::make_unique<Level>());
    Level &level = *m_levels[m_depth];
    level.prefixLen = prefixLen;
    level.names.clear();
    level.files.clear();
    level.dirs.clear();
    level.fileAt = level.dirAt = 0;

    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, m_buffer.data(), m_buffer.size());
        if (n <= 0)
            break; // the end, or an error part-way: keep what was read
        for (long off = 0; off < n;) {
            const auto *d = reinterpret_cast<const LinuxDirent64 *>(m_buffer.data() + off);
            off += d->d_reclen;
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = d->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                // Some file systems do not say; links count as the file they
                // point at, but a link to a folder is not followed.
                struct stat st;
                if (type == DT_UNKNOWN && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(st.st_mode)   ? DT_DIR
                           : S_ISREG(st.st_mode) ? DT_REG
                           : S_ISLNK(st.st_mode) ? DT_LNK
                                                 : 0;
                if (type == DT_LNK)
                    type = (::fstatat(fd, name, &st, 0) == 0 && S_ISREG(st.st_mode)) ? DT_REG : 0;
            }
            if (type != DT_REG && type != DT_DIR)
                continue;
            const auto at = static_cast<std::uint32_t>(level.names.size());
            level.names.append(name, std::strlen(name) + 1);
            (type == DT_DIR ? level.dirs : level.files).push_back(at);
        }
    }
    ::close(fd);

    const char *base = level.names.data();
    const auto less = [base](std::uint32_t a, std::uint32_t b) { return nameLess(base + a, base + b); };
    std::sort(level.files.begin(), level.files.end(), less);
    std::sort(level.dirs.begin(), level.dirs.end(), less);
    level.readAt = std::chrono::steady_clock::now();
    ++m_depth;
    return true;
}

void FileWalker::setEntry(std::size_t prefixLen, const char *name)
{
    m_path.resize(prefixLen);
    m_path[prefixLen - 1] = '/';
    m_path.append(name);
}

bool FileWalker::matches(std::string_view path) const
{
    if (m_matchAll)
        return true;
    QString folded; // built only when a mask is not plain ASCII
    for (const Mask &m : m_masks) {
        switch (m.type) {
        case Mask::Suffix: {
            const std::size_t n = m.bytes.size();
            if (path.size() < n)
                break;
            const char *tail = path.data() + path.size() - n;
            std::size_t i = 0;
            while (i < n && fold(tail[i]) == static_cast<unsigned char>(m.bytes[i]))
                ++i;
            if (i == n)
                return true;
            break;
        }
        case Mask::Glob:
            if (Wildcards::matchBytes(path, m.bytes))
                return true;
            break;
        case Mask::Text:
            if (folded.isNull())
                folded = NativePath::decode(path).toCaseFolded();
            if (Wildcards::matchFolded(folded, m.folded))
                return true;
            break;
        }
    }
    return false;
}

bool FileWalker::stillThere(const Level &level) const
{
    if (std::chrono::steady_clock::now() - level.readAt < m_recheckAfter)
        return true;
    struct stat st;
    return ::stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileWalker::next()
{
    m_wrapped = m_stopped = false;
    if (!m_active) {
        m_active = true;
        if (!begin()) {
            m_active = false;
            m_wrapped = true;
            return false;
        }
    }
    while (m_depth > 0) {
        if (m_stopFlag && m_stopFlag->load(std::memory_order_relaxed)) {
            m_stopped = true;
            return false;
        }
        Level &level = *m_levels[m_depth - 1];
        if (level.fileAt < level.files.size()) {
            setEntry(level.prefixLen, level.names.data() + level.files[level.fileAt++]);
            m_atFolder = false;
            if (m_progress)
                m_progress(*this);
            if (matches(m_path) && stillThere(level))
                return true;
            continue;
        }
        if (level.dirAt < level.dirs.size() && recursive()) {
            setEntry(level.prefixLen, level.names.data() + level.dirs[level.dirAt++]);
            m_atFolder = true;
            if (m_progress)
                m_progress(*this);
            // The callback may have switched recursion off (a stop request).
            if (recursive() && !isExcludedFolder(m_path))
                enter(m_path.size() + 1); // a folder that cannot be read is passed over
            continue;
        }
        --m_depth;
    }
    m_active = false;
    m_wrapped = true;
    return false;
}

long FileWalker::onePass(const std::function<void(std::string_view)> &onMatch)
{
    std::string first;
    long count = 0;
    int wraps = 0;
    for (;;) {
        if (!next()) {
            if (stopped())
                break;
            // The end of the walk: with nothing found since the pass began
            // there is no match at all. If the first match has gone, the
            // walk would never meet it again; the pass is complete here.
            // Two ends would mean it can no longer be met for some other
            // reason.
            struct stat st;
            if (first.empty() || ::stat(first.c_str(), &st) != 0 || ++wraps == 2)
                break;
            continue;
        }
        if (!first.empty() && m_path == first)
            break;
        if (first.empty())
            first = m_path;
        onMatch(m_path);
        ++count;
    }
    return count;
}
