/*
 * Checks moving files, sending them to the trash and naming new folders, on real files in
 * temporary folders. A move within one file system and a move to another are tested apart, since
 * the second has to copy the bytes and then remove the source. The cross-system tests need a
 * second file system under /dev/shm and skip themselves without one. Two tests change process-wide
 * state, a resource limit with its signal handler and environment variables, and restore it before
 * their assertions can return early.
 */
#include "platform/FileMoves.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A missing or unreadable file gives an empty array, just as an empty file does, so the tests
// compare against content that is not empty.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves this helper but not the calling test. The file is closed on return, so
// the bytes are in place for the move that follows.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    // The i / 251 term shifts the pattern, so byte 0 is 0 but byte 256 is 1. It repeats after 251
    // * 256 = 64256 bytes, which is no power of two, so blocks copied to the wrong place would
    // show.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

bool sameFileSystem(const QString &a, const QString &b)
{
    struct stat sa
    {
    }, sb{};
    // st_dev identifies the file system that holds a path. If either stat fails the answer is
    // false, as for two different systems.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// A scratch folder on another file system than the usual one (a tmpfs).
QString otherFileSystem(const QTemporaryDir &scratch, const QTemporaryDir &other)
{
    // An empty string tells the caller to skip. isValid comes first because a folder that could
    // not be created would otherwise pass as being on another file system.
    return other.isValid() && !sameFileSystem(scratch.path(), other.path()) ? other.path() : QString();
}

const char *const kOtherTemplate = "/dev/shm/lumora-move-XXXXXX";

TEST(FileMoves, ARenameNeverReplacesUnlessTold)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
    write(a, "first");
    write(b, "second");

    // Without the third argument an existing target is refused, and both files must keep their
    // contents.
    const FileMoves::MoveResult refused = FileMoves::moveFile(a, b);
    EXPECT_EQ(refused.status, FileMoves::MoveStatus::TargetExists);
    EXPECT_EQ(contentOf(a), "first");
    EXPECT_EQ(contentOf(b), "second");

    EXPECT_TRUE(FileMoves::moveFile(a, b, true).ok());
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(contentOf(b), "first");

    EXPECT_TRUE(FileMoves::moveFile(b, dir.filePath("c.jpg")).ok());
    EXPECT_EQ(contentOf(dir.filePath("c.jpg")), "first");

    // A missing source is a failure with an error text, distinct from the refusal above.
    const FileMoves::MoveResult missing =
        FileMoves::moveFile(dir.filePath("gone.jpg"), dir.filePath("d.jpg"));
    EXPECT_EQ(missing.status, FileMoves::MoveStatus::Failed);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST(FileMoves, AMoveAcrossFileSystemsCopiesChecksAndThenRemoves)
{
    QTemporaryDir scratch, other(QString::fromLatin1(kOtherTemplate));
    const QString folder = otherFileSystem(scratch, other);
    if (folder.isEmpty())
        GTEST_SKIP() << "no second file system (/dev/shm is missing or on the scratch folder's)";
    const QString source = scratch.filePath("photo.jpg");
    // The extra 17 bytes make the last block a partial one.
    const QByteArray bytes = pattern(3 * 1024 * 1024 + 17); // more than one copy block
    write(source, bytes);
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set after the content and the file is closed before the move, since a later
        // write would replace the old date with the current one.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
                                     QFileDevice::FileModificationTime));
    }

    const QString target = folder + "/photo.jpg";
    write(target, "old");
    // The refusal must hold on this path too, where no plain rename can do the check.
    EXPECT_EQ(FileMoves::moveFile(source, target).status, FileMoves::MoveStatus::TargetExists);
    EXPECT_EQ(contentOf(source), bytes);

    const FileMoves::MoveResult moved = FileMoves::moveFile(source, target, true);
    ASSERT_TRUE(moved.ok()) << moved.error.toStdString();
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(contentOf(target), bytes);
    const QFileInfo info(target);
    EXPECT_EQ(info.lastModified(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    // Group read was granted and group write was not, so masking both bits shows that the copy
    // took over the source's permissions.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup), QFile::ReadGroup);
    // Hidden files are listed too, so a temporary copy with a leading dot would be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"})
        << "no temporary copy is left";
}

TEST(FileMoves, AMoveCutShortOnTheWayKeepsTheSource)
{
    QTemporaryDir scratch, other(QString::fromLatin1(kOtherTemplate));
    const QString folder = otherFileSystem(scratch, other);
    if (folder.isEmpty())
        GTEST_SKIP() << "no second file system (/dev/shm is missing or on the scratch folder's)";
    const QString source = scratch.filePath("big.png");
    const QByteArray bytes = pattern(2 * 1024 * 1024);
    // The source is written before the limit is set, as its 2 MiB would itself exceed 256 KiB.
    write(source, bytes);

    // A file size limit makes the copy's writes fail past 256 KiB, as a full
    // disk or a pulled drive would.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that
    // moveFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Lowering just the soft limit lets an ordinary user raise it again afterwards.
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileMoves::MoveResult moved = FileMoves::moveFile(source, folder + "/big.png");
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Limit and handler are both back before the first check, so a failure here cannot affect
    // later tests.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(moved.status, FileMoves::MoveStatus::Failed);
    EXPECT_FALSE(moved.error.isEmpty());
    EXPECT_EQ(contentOf(source), bytes);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing half-copied stays";
}

TEST(FileMoves, TrashTakesTheFileIntoTheUsersTrash)
{
    QTemporaryDir home;
    // The trash location depends on these variables, so they point into the scratch folder during
    // the call and the user's real trash stays untouched.
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    const QString file = home.filePath("unwanted.txt");
    write(file, "bye");

    QString why;
    const bool trashed = FileMoves::moveToTrash(file, &why);
    qputenv("HOME", oldHome);
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the difference decides between unsetting and restoring.
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);

    ASSERT_TRUE(trashed) << why.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(contentOf(home.filePath("data/Trash/files/unwanted.txt")), "bye");
    // The freedesktop.org trash keeps a .trashinfo file beside each item, recording where it came
    // from, and a restore needs it.
    EXPECT_TRUE(QFile::exists(home.filePath("data/Trash/info/unwanted.txt.trashinfo")));
}

TEST(FileMoves, NewFolderNamesAreNotTaken)
{
    QTemporaryDir dir;
    EXPECT_EQ(FileMoves::newFolderName(dir.path()), "New Folder");
    ASSERT_TRUE(QDir(dir.path()).mkdir("New Folder"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("New Folder (2)"));
    // The plain name counts as the first, so numbering starts at 2; with that taken as well, 3 is
    // the first free one.
    EXPECT_EQ(FileMoves::newFolderName(dir.path()), "New Folder (3)");
}

} // namespace
