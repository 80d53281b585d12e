// lumora-batch convert on files that lie about themselves, run as the real
// program with its peak memory taken from the kernel: a header claiming a
// huge picture over a few bytes of data must be refused, with a clear
// message and a failing exit code, before the memory is taken; a FIFO named
// like a picture must not hang it.

#include "support/ByteAppend.h"
#include "support/CutShortPicture.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct BatchRun
{
    int exitCode = -1; // -1: killed, or did not end in time
    long peakMegabytes = 0;
    QString errors;
};

// Runs lumora-batch with stderr into a file, waits for it alone and reads its
// own resource use (wait4), so no other child of the test counts.
BatchRun runBatch(const QStringList &args, const QString &stderrPath)
{
    QList<QByteArray> storage{QByteArrayLiteral(LUMORA_BATCH_EXE)};
    for (const QString &a : args)
        storage.append(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray errName = QFile::encodeName(stderrPath);
    posix_spawn_file_actions_addopen(&actions, 2, errName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    BatchRun run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    // A generous bound on the wait, only so that a program hanging in
    // open() fails the test instead of blocking it.
    int status = 0;
    rusage usage = {};
    for (int waited = 0;; waited += 50) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (waited >= 90'000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        usleep(50'000);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMegabytes = usage.ru_maxrss / 1024;
    QFile err(stderrPath);
    if (err.open(QIODevice::ReadOnly))
        run.errors = QString::fromUtf8(err.readAll());
    return run;
}

// A GIF screen and frame of width x height with no pixel data: 30 bytes.
QByteArray gifBomb(quint32 width, quint32 height)
{
    QByteArray g("GIF89a");
    le16(g, width);
    le16(g, height);
    g += QByteArray("\x80\0\0\0\0\0\xFF\xFF\xFF,", 10);
    g += QByteArray(4, '\0');
    le16(g, width);
    le16(g, height);
    g += QByteArray("\0\x02", 2);
    return g;
}

// A 522-byte baseline JPEG (one 8 x 8 grey block, standard DC and AC
// tables) whose frame header claims 15000 x 15000.
QByteArray jpegBomb()
{
    QByteArray j("\xFF\xD8", 2);
    // Quantisation table: all ones.
    j += QByteArray("\xFF\xDB\x00\x43\x00", 5) + QByteArray(64, '\x01');
    // Frame: 8 bits, 15000 x 15000, one component.
    j += QByteArray("\xFF\xC0\x00\x0B\x08", 5);
    be16(j, 15000);
    be16(j, 15000);
    j += QByteArray("\x01\x01\x11\x00", 4);
    // DC table 0: one code of length 1 for category 0.
    j += QByteArray("\xFF\xC4\x00\x14\x00", 5) + QByteArray("\x01", 1) + QByteArray(15, '\0') +
         QByteArray(1, '\0');
    // AC table 0: one code of length 1 for end of block.
    j += QByteArray("\xFF\xC4\x00\x14\x10", 5) + QByteArray("\x01", 1) + QByteArray(15, '\0') +
         QByteArray(1, '\0');
    j += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    // Coded data up to 522 bytes in all, then the end marker.
    j += QByteArray(522 - 2 - j.size(), '\0');
    return j + QByteArray("\xFF\xD9", 2);
}

// Photoshop, 16-bit RGB, raw planes: 104 bytes claiming 12000 x 12000.
QByteArray psdBomb()
{
    QByteArray p("8BPS");
    be16(p, 1);
    p += QByteArray(6, '\0');
    be16(p, 3);
    be32(p, 12000);
    be32(p, 12000);
    be16(p, 16);
    be16(p, 3);
    be32(p, 0);
    be32(p, 0);
    be32(p, 0);
    be16(p, 0);
    return p + QByteArray(104 - p.size(), '\x40');
}

class BatchHostileFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    void write(const QString &name, const QByteArray &data)
    {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QTemporaryDir dir;
};

// Each of these took a gigabyte or more (and most "succeeded" with a blank
// picture). Under AddressSanitizer the program itself needs some tens of
// megabytes; 200 MB catches the regressions with room to spare.
TEST_F(BatchHostileFiles, HeaderBombsFailFastWithoutTheMemory)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        const char *says;
    };
    const Case cases[] = {
        {"bomb30.gif", gifBomb(16000, 15600), "too small"},
        {"bomb.jpg", jpegBomb(), "too small"},
        {"bomb.psd", psdBomb(), "memory"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        write(name, c.data);
        const BatchRun run =
            runBatch({"convert", "--to", "png", "--dest", at("out"), at(name)}, at("stderr.txt"));
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains(QLatin1StringView(c.says)))
            << c.name << ": " << qPrintable(run.errors);
        EXPECT_LT(run.peakMegabytes, 200) << c.name;
        EXPECT_FALSE(QFile::exists(at("out/") + QFileInfo(name).completeBaseName() + ".png")) << c.name;
    }
}

TEST_F(BatchHostileFiles, PictureCutShortIsWrittenButNotASuccess)
{
    write(QStringLiteral("cut.jpg"), cutShortJpeg());
    const BatchRun run =
        runBatch({"convert", "--to", "png", "--dest", at("out"), at("cut.jpg")}, at("stderr.txt"));
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("incomplete"))) << qPrintable(run.errors);
    EXPECT_EQ(QImage(at("out/cut.png")).size(), QSize(160, 120));
}

TEST_F(BatchHostileFiles, FifoNamedLikeAPictureIsRefusedNotWaitedOn)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(at("x.png")).constData(), 0600), 0);
    const BatchRun run =
        runBatch({"convert", "--to", "bmp", "--dest", at("out"), at("x.png")}, at("stderr.txt"));
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("x.png")) &&
                run.errors.contains(QStringLiteral("not a regular file")))
        << qPrintable(run.errors);
}

} // namespace
