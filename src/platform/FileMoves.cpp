#include "FileMoves.h"

#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileMoves {

namespace {

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

MoveResult failed(const QString &why)
{
    return {MoveStatus::Failed, why};
}

// Closes a descriptor when it goes out of scope.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Renames without replacing an existing target unless asked. Returns 0 or an
// errno value (EEXIST when the target is there).
int renameInto(const QByteArray &from, const QByteArray &to, bool replace)
{
    if (replace)
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the atomic form: a hard link fails on an
    // existing name just as well, and cannot replace one.
    if (::link(from.constData(), to.constData()) == 0)
        return ::unlink(from.constData()) == 0 ? 0 : errno;
    if (errno == EEXIST)
        return EEXIST;
    struct stat st
    {
    };
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

void syncFolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.left(slash);
    Fd dir{::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

// The copy half of a move across file systems: source to a temporary name
// beside target, checked and flushed, then renamed to target.
MoveResult copyAcross(const QByteArray &from, const QByteArray &to, bool replace)
{
    Fd in{::open(from.constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return failed(errnoText(errno));
    struct stat st
    {
    };
    if (::fstat(in.fd, &st) != 0)
        return failed(errnoText(errno));
    if (!S_ISREG(st.st_mode))
        return failed(QStringLiteral("Only files can be moved to another drive."));

    QByteArray temp = to + ".lumora-move-XXXXXX";
    Fd out{::mkstemp(temp.data())};
    if (out.fd < 0)
        return failed(errnoText(errno));
    const auto abandon = [&](int code) {
        ::unlink(temp.constData());
        return failed(errnoText(code));
    };

    std::vector<char> buffer(1 << 20);
    off_t copied = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return abandon(errno);
        if (n == 0)
            break;
        if (!writeAll(out.fd, buffer.data(), size_t(n)))
            return abandon(errno ? errno : EIO);
        copied += n;
    }
    struct stat written
    {
    };
    if (::fstat(out.fd, &written) != 0)
        return abandon(errno);
    if (copied != st.st_size || written.st_size != st.st_size) {
        ::unlink(temp.constData());
        return failed(QStringLiteral("The copy is not as long as the file (%1 of %2 bytes).")
                          .arg(qint64(written.st_size))
                          .arg(qint64(st.st_size)));
    }
    // The file keeps its permissions and times, as with a rename.
    ::fchmod(out.fd, st.st_mode & 07777);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd, times);
    if (::fsync(out.fd) != 0)
        return abandon(errno);
    ::close(out.fd);
    out.fd = -1;

    if (const int code = renameInto(temp, to, replace); code != 0) {
        ::unlink(temp.constData());
        if (code == EEXIST)
            return {MoveStatus::TargetExists, QString()};
        return failed(errnoText(code));
    }
    syncFolderOf(to);
    return {MoveStatus::Moved, QString()};
}

} // namespace

MoveResult moveFile(const QString &source, const QString &target, bool replace)
{
    const QByteArray from = NativePath::encode(QFileInfo(source).absoluteFilePath());
    const QByteArray to = NativePath::encode(QFileInfo(target).absoluteFilePath());
    struct stat st
    {
    };
    if (::lstat(from.constData(), &st) != 0)
        return failed(errnoText(errno));
    if (from == to)
        return {MoveStatus::Moved, QString()};
    if (!replace && ::lstat(to.constData(), &st) == 0)
        return {MoveStatus::TargetExists, QString()};

    const int code = renameInto(from, to, replace);
    if (code == 0) {
        syncFolderOf(to);
        return {MoveStatus::Moved, QString()};
    }
    if (code == EEXIST)
        return {MoveStatus::TargetExists, QString()};
    if (code != EXDEV)
        return failed(errnoText(code));

    MoveResult copied = copyAcross(from, to, replace);
    if (!copied.ok())
        return copied;
    // The copy is whole and on the disk: only now does the source go.
    if (::unlink(from.constData()) != 0)
        return failed(QStringLiteral("The file was copied, but the original could not be removed: ") +
                      errnoText(errno));
    syncFolderOf(from);
    return copied;
}

bool moveToTrash(const QString &path, QString *error)
{
    // The user's trash lies in the data folder, which a fresh account may
    // not have yet; the trash itself is made as needed.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString newFolderName(const QString &parent)
{
    const QDir dir(parent);
    const QString base = QStringLiteral("New Folder");
    QString name = base;
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

} // namespace FileMoves
