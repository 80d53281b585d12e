// lumora-batch find, run as the real program on a fixture tree.

#include "BatchProcess.h"
#include "platform/FixtureTree.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::string>;

// The exit code stays -1 when the program does not finish in time or ends by a crash, so no
// expected code can match by accident.
struct BatchRun
{
    int exitCode = -1;
    Paths lines;
};

// asUser: run as that user id (needs root), to see folders as others do.
BatchRun runBatch(const QStringList &args, int asUser = -1, const QString &exe = LUMORA_BATCH_EXE)
{
    QProcess process;
    if (asUser >= 0) {
        // Runs in the child between fork and exec, so the test process keeps its own user.
        process.setChildProcessModifier([asUser] {
            const gid_t gid = gid_t(asUser);
            // Groups and group id go first: once the user id is no longer root, the process may
            // not change them. On failure _exit ends the child at once, without running the exit
            // handlers inherited from the test program.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                ::setresuid(uid_t(asUser), uid_t(asUser), uid_t(asUser)) != 0)
                ::_exit(127);
        });
    }
    process.start(exe, args);
    BatchRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QByteArray out = process.readAllStandardOutput();
    // Splits at newlines, so a file name containing one would come out as two entries. The tests
    // for such names use runBatchProcess and look at the raw output.
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty())
            run.lines.push_back(line.toStdString());
    return run;
}

// Keeps the given order, because the tests compare the walk order and not just the set of files.
Paths absolute(const FixtureTree &tree, const Paths &rel)
{
    Paths out;
    for (const std::string &r : rel)
        out.push_back(tree.abs(r));
    return out;
}

class BatchFind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(tree.make(kBaseTree));
    }
    QString root() const { return QString::fromStdString(tree.root()); }

    FixtureTree tree;
};

struct KindCase
{
    const char *name;
    // Passed to --kind as a number.
    int kind;
    Paths expected;
};

// Shows the case by its name in test output instead of as raw bytes.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.name;
}

class BatchFindKinds : public BatchFind, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(BatchFindKinds, PrintsOnePassInWalkOrder)
{
    const BatchRun run = runBatch({"find", "--kind", QString::number(GetParam().kind), "--start", root()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, absolute(tree, GetParam().expected));
}

const KindCase kKinds[] = {
    {"Jpeg", 0, kJpegInWalkOrder},
    {"Text", 34, {"b.txt", "music/Report.DOC", "photos/2021/notes.txt"}},
    // Its wildcard list is empty: no masks, so every file.
    {"AllMultiMedia", 33, kAllFilesInWalkOrder},
    {"AllFiles", 37, kAllFilesInWalkOrder},
    {"NothingOfTheKind", 36, {}},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, BatchFindKinds, ::testing::ValuesIn(kKinds),
                         [](const auto &testParam) { return std::string(testParam.param.name); });

TEST_F(BatchFind, NameThatIsNotUtf8IsPrintedAsItsBytes)
{
    // A lone 0xE9 byte followed by a dot is not valid UTF-8. The program must print that byte
    // unchanged rather than a replacement character.
    const std::string bad = "photos/caf\xe9.jpg";
    ASSERT_TRUE(tree.make({bad}));
    const BatchRun run = runBatch({"find", "--kind", "0", "--start", root() + "/photos"});
    EXPECT_EQ(run.lines,
              absolute(tree, {bad, "photos/été.jpg", "photos/2020/img1.jpg", "photos/2020/img2.Jpg"}));
}

TEST_F(BatchFind, UnreadableFolderAsAnotherUser)
{
    const std::string locked = tree.abs("photos/2020");
    // Opens the tree to other users before one folder is locked, so that folder is the sole
    // obstacle in the walk.
    ASSERT_TRUE(tree.openToAll());
    // Root reads every folder, so the walk runs as "nobody" then, from a copy
    // of the program that user can reach: the build tree may be in a home
    // folder no one else may enter.
    int asUser = -1;
    QString exe = QStringLiteral(LUMORA_BATCH_EXE);
    QTemporaryDir reachable;
    if (::geteuid() == 0) {
        asUser = 65534;
        ASSERT_TRUE(reachable.isValid());
        exe = reachable.filePath(QStringLiteral("lumora-batch"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMORA_BATCH_EXE), exe));
        // QTemporaryDir creates its folder for the owner alone, so another user could not reach
        // the copy without this.
        ASSERT_EQ(::chmod(QFile::encodeName(reachable.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(exe).constData(), 0755), 0);
        // A trial run tells a program that cannot start as this user from a walk that fails, and
        // skips the test in the first case.
        if (runBatch({"help"}, asUser, exe).exitCode != 0)
            GTEST_SKIP() << "user nobody cannot run " << exe.toStdString()
                         << " (a folder above it is closed to others)";
    }
    // The folder stays locked just for the one run. Its mode is put back before the checks, so a
    // failure does not leave a folder that cannot be cleaned up.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const BatchRun run = runBatch({"find", "--kind", "0", "--start", root()}, asUser, exe);
    ::chmod(locked.c_str(), 0755);
    // An unreadable subfolder is passed over without failing the run: img1.jpg and img2.Jpg are
    // missing from the list and the rest is still found.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, absolute(tree, {"a.JPG", "zeta.jpeg", "Holiday/x.jpg", "Holiday/sub/deep.JPEG",
                                         "photos/été.jpg"}));
}

TEST_F(BatchFind, NulTerminatedListKeepsNamesWithNewlines)
{
    ASSERT_TRUE(tree.make({"photos/two\nlines.jpg"}));
    const BatchProcess run =
        runBatchProcess({"find", "--kind", "0", "--start", tree.abs("photos/2020"), "-0"});
    EXPECT_EQ(run.exitCode, 0);
    // The terminators are added as single characters; a "\0" string literal would count as empty
    // and add nothing.
    EXPECT_EQ(run.out, tree.abs("photos/2020/img1.jpg") + '\0' + tree.abs("photos/2020/img2.Jpg") + '\0');
    const BatchProcess photos =
        runBatchProcess({"find", "--null", "--kind", "0", "--start", tree.abs("photos")});
    EXPECT_EQ(photos.exitCode, 0);
    // The NUL put in front lets the search demand one on both sides of the name, even if it comes
    // first, so a match is a complete entry.
    EXPECT_NE(('\0' + photos.out).find('\0' + tree.abs("photos/two\nlines.jpg") + '\0'), std::string::npos);
}

TEST_F(BatchFind, StartFolderThatCannotBeOpenedIsAnError)
{
    // A missing folder, a plain file, and a missing name with control characters in it.
    for (const std::string &start : {tree.abs("nowhere"), tree.abs("b.txt"), tree.abs("gone\n\x1b")}) {
        const BatchProcess run = runBatchProcess({"find", "--kind", "37", "--start", start});
        EXPECT_EQ(run.exitCode, 1) << start;
        EXPECT_TRUE(run.out.empty()) << start;
        // One newline in all means the message is a single line, so the newline within the third
        // name was not printed raw. The next check does the same for the escape character.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    }
}

TEST_F(BatchFind, BadArgumentsAreRefused)
{
    // Kind 37 is accepted elsewhere in these tests, so 38 probes just past it. The other cases are
    // a missing kind, a kind that is no number, an option without its value, an unknown command
    // and no command.
    for (const QStringList &args :
         {QStringList{"find"}, QStringList{"find", "--kind", "38"}, QStringList{"find", "--kind", "x"},
          QStringList{"find", "--start"}, QStringList{"nosuchcommand"}, QStringList{}}) {
        const BatchRun run = runBatch(args);
        // Usage errors exit with 2, apart from the 1 for a start folder that cannot be opened, so
        // scripts can tell them apart.
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.lines.empty()) << args.join(' ').toStdString();
    }
}

} // namespace
