/*
 * Checks, plans and carries out file work for the batch commands on plain POSIX calls, with paths
 * kept as byte strings. Inputs get a device and inode identity from checkInput; plan compares
 * those identities with the files at the output paths and thins the job list, and writeFile then
 * puts each result in place under a temporary name first. Functions that can fail return the
 * reason as text, empty meaning success, and complain prints such a reason escaped. The stop flag
 * and the umask are shared by the whole process, and installStopHandler sets up both, so it has to
 * run before worker threads write.
 */
#include "BatchFiles.h"

#include "platform/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace batch {

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Does nothing but store the flag, as little else is allowed inside a signal handler. Relaxed
// order is enough because no other data is handed over with it.
void requestStop(int)
{
    stopRequested.store(true, std::memory_order_relaxed);
}

// Read once on the main thread before any worker writes: reading the umask
// means setting it, which must not race with files being created.
mode_t umaskValue = 022;

// Takes the number rather than reading errno itself, so a caller can save it before another call
// changes it. The returned pointer is used, not `buffer`, since the GNU function may answer with a
// fixed string and leave the buffer alone.
QString systemError(int error)
{
    char buffer[256];
    // The GNU strerror_r: reentrant, unlike strerror.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

const char *kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

// The order for std::sort, so it must stay a strict one: names equal but for case fall back to
// their bytes, which puts "A.png" before "a.png".
bool lessByName(const std::string &a, const std::string &b)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : char(c); };
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) == lower(y); });
    // One name is the start of the other, or they differ only in case: the shorter goes first, so
    // "pic" comes before "Pic2".
    if (mismatch.first == a.end() || mismatch.second == b.end()) {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    }
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII instead of before it.
    return (unsigned char)lower(*mismatch.first) < (unsigned char)lower(*mismatch.second);
}

// "a/b.png" gives "a", "b.png" gives "." and "/b.png" gives "/", so the result can always be
// followed by a slash and a name.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct CloseFd
{
    int fd;
    ~CloseFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// Walks the decoded text in UTF-16 units, where a byte that was not UTF-8 appears as a lone low
// surrogate, 0xDC00 plus the byte: 0xDCE9 is written as \xE9.
std::string shown(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    const QString text = NativePath::decode(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const bool lowSurrogate = u >= 0xDC00 && u <= 0xDFFF;
        // The unit before decides. U+1F4A9 is the pair D83D DCA9, and its DCA9 would pass for a
        // raw byte A9 if the high half before it were not looked at.
        const bool escapedByte =
            u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !QChar::isHighSurrogate(text.at(i - 1).unicode()));
        if (lowSurrogate && !escapedByte)
            continue; // the second half of a pair, written with the first
        char32_t cp = u;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size())
            cp = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
        if (escapedByte) {
            const unsigned char b = u - 0xDC00;
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp == '\r') {
            // NUL is escaped here too, as \x00, so complain can pass the result on as a C string
            // without cutting it short.
            out += "\\r";
        } else if (cp < 0x20 || cp == 0x7F) {
            out += "\\x";
            out += hex[cp >> 4];
            out += hex[cp & 15];
        } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            // C1 controls and the Unicode line breaks: a terminal acts on them too.
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(cp));
            out += buffer;
        } else {
            const QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
            out.append(utf8.constData(), std::size_t(utf8.size()));
        }
    }
    return out;
}

// Goes back to bytes first so that both overloads escape by the same rules. The temporary string
// lives until the call returns, which is as long as the view needs it.
std::string shown(const QString &text)
{
    return shown(std::string_view(NativePath::encode(text).toStdString()));
}

void complain(std::string_view command, std::string_view what, const QString &why)
{
    const std::string name = shown(what), reason = shown(why);
    std::fprintf(stderr, "lumora-batch %.*s: %s: %s\n", int(command.size()), command.data(), name.c_str(),
                 reason.c_str());
}

const std::atomic<bool> &stopFlag()
{
    return stopRequested;
}

// The umask can only be read by setting it; the second call puts the old value back at once.
void installStopHandler()
{
    umaskValue = ::umask(0);
    ::umask(umaskValue);
    struct sigaction action = {};
    action.sa_handler = requestStop;
    // A write to a full pipe carries on after the signal instead of failing
    // half-way through a line; the work stops at its next step.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// A folder also gets a reason, with `exists` and `folder` both true, so a caller that accepts
// folders must look at `folder` before treating the text as an error. When stat fails, `id` is
// left untouched.
QString checkInput(const std::string &path, FileId &id, bool &exists, bool &folder)
{
    struct stat st;
    exists = ::stat(path.c_str(), &st) == 0;
    folder = exists && S_ISDIR(st.st_mode);
    if (!exists)
        return systemError(errno);
    id = {st.st_dev, st.st_ino};
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file (it is %1)").arg(QLatin1String(kindOf(st.st_mode)));
    return {};
}

// Adds to `names` without clearing it, and the sort then covers whatever was there before. On a
// read error the names found so far stay in it, unsorted.
QString listFolder(const std::string &folder, std::vector<std::string> &names)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return systemError(errno);
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // zeroed before each call, also after emplace_back, which may have changed it.
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    if (errno != 0)
        return systemError(errno);
    std::sort(names.begin(), names.end(), lessByName);
    return {};
}

QString makeFolders(const std::string &folder)
{
    // Makes "a", "a/b" and "a/b/c" in turn for "a/b/c". The search starts at 1 so that the leading
    // slash of an absolute path does not give an empty first part.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0) {
            const int error = errno;
            struct stat st;
            // EEXIST is also what mkdir says for a plain file, hence the stat; it follows links,
            // so a link to a folder is accepted.
            if (error != EEXIST || ::stat(part.c_str(), &st) != 0)
                return systemError(error);
            if (!S_ISDIR(st.st_mode))
                return QStringLiteral("%1 is not a folder").arg(NativePath::decode(part));
        }
        if (end == std::string::npos)
            return {};
    }
}

// The folder is cut off first, so a dot in a folder name does not count: "a.b/c" gives "c".
std::string baseName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Keeps the last character, so "/" stays the root and "//" becomes "/".
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Works in two passes, outputs against each other and then against the disk, and goes on after a
// problem so that one run names them all. The jobs are moved out on the way: after a false return
// `jobs` must not be used.
bool plan(std::string_view command, std::vector<Job> &jobs, const std::vector<FileId> &allInputs,
          bool overwrite, int &failures)
{
    bool refused = false;
    std::unordered_map<std::string, std::size_t> byOutput;
    std::vector<Job> unique;
    for (Job &job : jobs) {
        // Maps each output to its index in `unique`. With a.bmp and a.png both going to out/a.jpg,
        // the second finds index 0 and is compared with that job's input.
        const auto [at, fresh] = byOutput.try_emplace(job.output, unique.size());
        if (fresh) {
            unique.push_back(std::move(job));
            continue;
        }
        const Job &first = unique[at->second];
        if (first.input.id == job.input.id)
            continue; // the same file named twice: made once
        complain(command, job.output,
                 QStringLiteral("both %1 and %2 would be written here; nothing was written")
                     .arg(NativePath::decode(first.input.path), NativePath::decode(job.input.path)));
        refused = true;
    }
    std::vector<Job> planned;
    for (Job &job : unique) {
        struct stat st;
        if (::stat(job.output.c_str(), &st) != 0) {
            planned.push_back(std::move(job)); // absent, or the write says why not
            continue;
        }
        const FileId id{st.st_dev, st.st_ino};
        // Compared by device and inode, so an input reached through a link or another spelling of
        // its path is still recognised. It comes before the overwrite test because that option
        // must not lift it.
        if (std::find(allInputs.begin(), allInputs.end(), id) != allInputs.end()) {
            complain(command, job.output,
                     QStringLiteral("is one of the inputs and is never written over, not even with "
                                    "--overwrite (from %1); nothing was written")
                         .arg(NativePath::decode(job.input.path)));
            refused = true;
        } else if (!overwrite) {
            complain(command, job.output,
                     QStringLiteral("exists already; not replaced (--overwrite replaces it)"));
            // Only this job is dropped; the others still go ahead.
            ++failures;
        } else {
            planned.push_back(std::move(job));
        }
    }
    if (refused)
        return false;
    jobs = std::move(planned);
    return true;
}

// Not QSaveFile: it takes the name as a QString, which cannot hold a name
// that is not valid UTF-8, and it replaces whatever file it finds, also one
// that appeared after the plan checked that the name was free. The same
// steps with the exact bytes and a rename that refuses to replace.
QString writeFile(const std::string &path, const QByteArray &data, bool replace)
{
    // In the target's own folder, because a rename cannot cross file systems. mkostemp replaces
    // the X's in the string itself.
    std::string temp = folderOf(path) + "/.lumora-batch-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    QString error;
    {
        // The block ends before the rename, so the file is closed by then. The error text is made
        // inside it, before close can change errno.
        const CloseFd file{fd};
        struct stat old;
        // fchmod ignores the umask, so it is taken off by hand: 0666 with umask 022 gives 0644.
        mode_t mode = 0666 & ~umaskValue;
        if (replace && ::stat(path.c_str(), &old) == 0)
            mode = old.st_mode & 07777;
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            done += n;
        }
        // mkostemp opens the file for its owner alone, hence the fchmod. The fsync must come
        // before the rename, or a crash could leave the final name on a file whose data never
        // reached the disk.
        if (done != data.size() || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            error = systemError(errno);
    }
    bool tempLeft = true;
    if (error.isEmpty()) {
        int result = replace ? ::rename(temp.c_str(), path.c_str())
                             : ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        // Set before the link is tried: link adds a second name, so even when it succeeds the
        // temporary one still has to be removed below.
        tempLeft = result != 0;
        if (result != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a hard link fails
            // the same way when the name is taken.
            result = ::link(temp.c_str(), path.c_str());
        }
        if (result != 0)
            error = errno == EEXIST ? QStringLiteral("exists already; not replaced") : systemError(errno);
    }
    if (tempLeft)
        ::unlink(temp.c_str());
    return error;
}

} // namespace batch
