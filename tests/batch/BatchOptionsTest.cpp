// lumora-batch as a conventional command-line tool: options it does not know
// are refused rather than taken for file names, help and version answer on
// stdout, and the output options (-o patterns, -r, -j, --quality, the
// thumbnailer form) write where and what they say, with messages in the same
// order whatever the number of jobs.

#include "BatchProcess.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <pty.h>

namespace {

using Args = std::vector<std::string>;

// One command line and the answer it must get. Both texts are looked for as substrings, and an
// empty one is found at position 0 of any output, so it checks nothing.
struct OptionCase
{
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char *name;
    Args args;
    int exitCode;
    const char *out; // expected in stdout; "" for nothing in particular
    const char *err; // expected in stderr
};

// GoogleTest finds this by argument type and uses it to print the parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << c.name;
}

// Needs no scratch folder: the test creates none of the files that the cases name, so the answers
// have to come from the arguments.
class BatchOptionHandling : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(BatchOptionHandling, AnswersOrRefusesAsTheToolsBesideIt)
{
    const OptionCase &c = GetParam();
    const BatchProcess run = runBatchProcess(c.args);
    // Misuse of the command line ends with 2, while the tests on files below expect 1 for a
    // picture that could not be made.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // A refused call says how the command is used, where errors go.
    if (c.exitCode == 2 && c.args.size() > 1) {
        // With {"convert", "-j"} this wants "usage: lumora-batch convert". The size check above
        // leaves out {"--frobnicate"}, whose first word is no command and so has no usage of its
        // own.
        EXPECT_NE(run.err.find("usage: lumora-batch " + c.args[0]), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchOptionHandling,
    ::testing::Values(
        OptionCase{"Help", {"--help"}, 0, "usage: lumora-batch COMMAND", ""},
        OptionCase{"ShortHelp", {"-h"}, 0, "lumora-batch kinds", ""},
        OptionCase{"Version", {"--version"}, 0, "lumora-batch 7.", ""},
        OptionCase{"CommandHelp", {"convert", "--help"}, 0, "usage: lumora-batch convert", ""},
        OptionCase{"CommandShortHelp", {"thumbs", "-h"}, 0, "usage: lumora-batch thumbs", ""},
        OptionCase{"HelpOnACommand", {"help", "find"}, 0, "usage: lumora-batch find", ""},
        OptionCase{"UnknownOptionBeforeACommand", {"--frobnicate"}, 2, "", "unknown option '--frobnicate'"},
        OptionCase{"QualityIsAnOptionNotAFile", {"convert", "--quality", "80"}, 2, "", "--to EXT"},
        OptionCase{"MisspelledOption",
                   {"convert", "--qualty", "80", "--to", "png", "--dest", "/nonexistent", "x.png"},
                   2,
                   "",
                   "unknown option '--qualty'"},
        OptionCase{"OptionOfAnotherCommand", {"thumbs", "--bits", "8", "a", "b"}, 2, "", "does not apply"},
        OptionCase{"QualityOutOfRange",
                   {"convert", "--quality", "0", "--to", "png", "--dest", "d", "x"},
                   2,
                   "",
                   "--quality wants"},
        OptionCase{"MissingValue", {"convert", "-j"}, 2, "", "needs a value"},
        OptionCase{"UnknownPatternCode", {"convert", "-o", "%x.png", "--dest", "d", "x"}, 2, "", "-o wants"},
        OptionCase{
            "PatternWithoutFormat", {"convert", "-o", "%s", "--dest", "d", "x"}, 2, "", "names no format"},
        OptionCase{"ToAndPattern",
                   {"convert", "--to", "png", "-o", "%s.png", "--dest", "d", "x"},
                   2,
                   "",
                   "not both"},
        OptionCase{"FindStillChecksItsArguments", {"find", "--kind", "99"}, 2, "", "unexpected or invalid"},
        OptionCase{"KindsTakesNothing", {"kinds", "extra"}, 2, "", "takes no arguments"}),
    [](const ::testing::TestParamInfo<OptionCase> &param) { return std::string(param.param.name); });

TEST(BatchKinds, ListsTheThirtyEightKinds)
{
    const BatchProcess run = runBatchProcess({"kinds"});
    ASSERT_EQ(run.exitCode, 0);
    // One line for each kind, numbered 0 to 37, makes 38 newlines; the last line must end with one
    // too.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 38);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(run.out.rfind("0\tJPEG and JPEG2000", 0), 0u);
    // The newlines on both sides pin a whole line, so neither a longer number ending in 37 nor
    // extra text after the pattern would match.
    EXPECT_NE(run.out.find("\n37\tAll Files (*.*)\t*.*\n"), std::string::npos);
}

// Every seventh column gets colours that change with x and y, the rest one flat colour: at x = 7,
// y = 2 the pixel is (21, 10, 90). The stripes give a lossy encoder detail to keep or drop, which
// the comparison of qualities needs.
QImage picture(int width, int height, QRgb colour)
{
    // A new QImage of this format holds uninitialised pixels, so the loops have to set every one.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x % 7 == 0 ? qRgb(x * 3 % 256, y * 5 % 256, 90) : colour);
    return image;
}

// Two pictures lie directly in "in" and one in "in/deep". Tests rely on that split: a run without
// -r must find exactly two, and green.png shows whether folders were walked. A new picture here
// changes those counts.
class BatchOutputOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Comes before the saves, since QImage::save does not create missing folders.
        ASSERT_TRUE(QDir(dir.path()).mkpath("in/deep"));
        ASSERT_TRUE(picture(80, 60, qRgb(200, 30, 30)).save(q("in/red.png")));
        ASSERT_TRUE(picture(60, 80, qRgb(30, 30, 200)).save(q("in/blue.jpg")));
        ASSERT_TRUE(picture(50, 50, qRgb(30, 200, 30)).save(q("in/deep/green.png")));
    }
    // Gives the path as bytes for the command line; q() gives the same path as a QString for Qt's
    // file classes.
    std::string at(const std::string &rel) const { return dir.path().toStdString() + '/' + rel; }
    QString q(const std::string &rel) const { return QString::fromStdString(at(rel)); }
    QTemporaryDir dir;
};

// A command that must succeed, with the files it must leave behind and those it must not make.
struct Written
{
    const char *name;
    Args args;                 // "@" stands for the scratch folder
    // Each entry holds exactly two strings. Paths here and in `absent` are relative to the scratch
    // folder and take no "@".
    std::vector<Args> outputs; // {path, format as QImageReader names it}
    std::vector<const char *> absent;
};

void PrintTo(const Written &c, std::ostream *os)
{
    *os << c.name;
}

// Joins the prepared pictures with a parameter, so each case starts from its own fresh folder.
class BatchPatterns : public BatchOutputOptions, public ::testing::WithParamInterface<Written>
{
};

TEST_P(BatchPatterns, WriteWhereAndWhatThePatternSays)
{
    const Written &c = GetParam();
    Args args;
    // Taken by copy, because the placeholder is replaced in place and the parameter is const.
    for (std::string a : c.args) {
        // Replaces an "@" anywhere in the argument, not only at its start. The search begins again
        // from the front after each replacement, so the scratch path itself must not contain "@".
        for (std::size_t at = a.find('@'); at != std::string::npos; at = a.find('@'))
            a.replace(at, 1, dir.path().toStdString());
        args.push_back(a);
    }
    const BatchProcess run = runBatchProcess(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const Args &o : c.outputs) {
        QImageReader reader(q(o[0]));
        // The format has to be asked before read(): once the only image has been read, the reader
        // may no longer report one.
        EXPECT_EQ(reader.format(), QByteArray(o[1].c_str())) << o[0];
        if (o[1] != "avif") {
            EXPECT_FALSE(reader.read().isNull()) << o[0];
        }
    }
    for (const char *gone : c.absent)
        EXPECT_FALSE(QFile::exists(q(gone))) << gone;
}

// The pattern's ending picks the format: "%s_%e.png" turns blue.jpg into blue_jpg.png, a PNG. A
// relative pattern without --dest starts from the input's folder, so "small/%s.webp" lands in
// in/small, while an absolute one goes exactly where it says.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchPatterns,
    ::testing::Values(
        Written{"StemAndExtension",
                {"convert", "-o", "%s_%e.png", "--dest", "@/out", "@/in/red.png", "@/in/blue.jpg"},
                {{"out/red_png.png", "png"}, {"out/blue_jpg.png", "png"}},
                {}},
        Written{"RelativeFolderIsTheInputs",
                {"convert", "-o", "small/%s.webp", "@/in/red.png"},
                {{"in/small/red.webp", "webp"}},
                {}},
        Written{"AbsoluteFolder",
                {"thumbs", "--size", "40x40", "-o", "@/abs/t-%s.png", "@/in"},
                {{"abs/t-red.png", "png"}, {"abs/t-blue.png", "png"}},
                {"abs/t-green.png"}},
        Written{"KeepTheInputsFormat",
                {"convert", "-o", "%s-copy.%e", "--dest", "@/out", "@/in/blue.jpg"},
                {{"out/blue-copy.jpg", "jpeg"}},
                {}},
        Written{"ThumbsIntoSubFolders",
                {"thumbs", "-r", "@/in", "@/out"},
                {{"out/red.jpg", "jpeg"}, {"out/deep/green.jpg", "jpeg"}},
                {}},
        Written{"ThumbsStayInTheFolderWithoutR",
                {"thumbs", "@/in", "@/out"},
                {{"out/red.jpg", "jpeg"}},
                {"out/deep/green.jpg", "out/deep"}},
        Written{"ConvertWalksFoldersWithR",
                {"convert", "-r", "--to", "png", "--dest", "@/out", "@/in"},
                {{"out/red.png", "png"}, {"out/blue.png", "png"}, {"out/deep/green.png", "png"}},
                {}}),
    [](const ::testing::TestParamInfo<Written> &param) { return std::string(param.param.name); });

// AVIF has no reader among Qt's plugins here: its box says what it is.
TEST_F(BatchOutputOptions, AvifIsAnAv1HeifFile)
{
    ASSERT_EQ(runBatchProcess({"convert", "--to", "avif", "--dest", at("out"), at("in/red.png")}).exitCode,
              0);
    QFile avif(q("out/red.avif"));
    ASSERT_TRUE(avif.open(QIODevice::ReadOnly));
    // An HEIF file opens with a 4-byte box size, the type "ftyp" and the main brand. Skipping 4 of
    // the first 12 bytes leaves the 8 that name it.
    EXPECT_EQ(avif.read(12).mid(4), QByteArray("ftypavif"));
}

TEST_F(BatchOutputOptions, QualityIsTheEncodersQuality)
{
    ASSERT_EQ(
        runBatchProcess({"convert", "--to", "jpg", "--quality", "5", "--dest", at("low"), at("in/red.png")})
            .exitCode,
        0);
    ASSERT_EQ(
        runBatchProcess({"convert", "--to", "jpg", "--quality", "98", "--dest", at("high"), at("in/red.png")})
            .exitCode,
        0);
    // Asks for more than a factor of two between qualities 5 and 98, so a setting that is ignored,
    // giving equal sizes, fails clearly.
    EXPECT_LT(QFileInfo(q("low/red.jpg")).size() * 2, QFileInfo(q("high/red.jpg")).size());
}

// Damaged pictures among good ones: whatever the number of jobs, the
// messages come in name order, the good pictures are made, and a log gets no
// progress line.
TEST_F(BatchOutputOptions, ParallelJobsReportInInputOrder)
{
    // The .png names matter: thumbs has to take these as pictures and fail on them. Each QFile
    // closes at the end of its round, so the bytes are on disk before the tool starts.
    for (int i = 0; i < 8; ++i) {
        QFile junk(q("in/junk" + std::to_string(i) + ".png"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
    }
    // Each run gets its own output folder, so that the second does not find the first one's
    // thumbnails in its way. "-j 1" and "-j4" also cover both ways of writing the value.
    const BatchProcess one = runBatchProcess({"thumbs", "-j", "1", at("in"), at("one")});
    const BatchProcess four = runBatchProcess({"thumbs", "-j4", at("in"), at("four")});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(four.exitCode, 1);
    // The output folders differ, so equality also means that these messages do not mention the
    // destination.
    EXPECT_EQ(one.err, four.err);
    // Each name must be found further on than the one before; junk0.png itself has to come after
    // some other text, as 0 is the starting mark.
    std::size_t last = 0;
    for (int i = 0; i < 8; ++i) {
        const std::size_t at = four.err.find("junk" + std::to_string(i) + ".png");
        ASSERT_NE(at, std::string::npos) << four.err;
        EXPECT_GT(at, last);
        last = at;
    }
    // A progress line returns to the start of its line with '\r', so none may appear when stderr
    // is not a terminal.
    EXPECT_EQ(four.err.find('\r'), std::string::npos);
    EXPECT_TRUE(QFile::exists(q("four/red.jpg")));
    EXPECT_TRUE(QFile::exists(q("four/blue.jpg")));
}

// On a terminal the count runs on one line, and is wiped at the end.
TEST_F(BatchOutputOptions, ProgressLineOnlyOnATerminal)
{
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stderr becomes the terminal. The actions run in this order in the child, which then
    // closes the master end, as that belongs to the test.
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    // These strings must outlive the spawn call, because argv only points into them.
    const std::string exe = LUMORA_BATCH_EXE, command = "thumbs", in = at("in"), out = at("out");
    char *argv[] = {const_cast<char *>(exe.c_str()), const_cast<char *>(command.c_str()),
                    const_cast<char *>(in.c_str()), const_cast<char *>(out.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ), 0);
    // The parent's slave end is closed right after this. If it stayed open, the read loop would
    // block for ever instead of ending when the child goes.
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        seen.append(buffer, std::size_t(n)); // ends with EIO once the child has gone
    // Waiting comes after the reading, so the child cannot get stuck on a full terminal buffer
    // that nobody empties.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    // Red and blue are counted; green lies in the subfolder and there is no -r.
    EXPECT_NE(seen.find("thumbs: 2 of 2"), std::string::npos) << seen;
    EXPECT_EQ(seen.substr(seen.size() - 4), "\r\033[K");
}

// The thumbnailer entry's form: a file:// URI (escaped as file managers
// escape it), an output the file manager made already, a size.
TEST_F(BatchOutputOptions, ThumbnailerFormWritesOnePng)
{
    ASSERT_TRUE(picture(200, 100, qRgb(10, 10, 10)).save(q("in/with space.png")));
    const std::string uri =
        QUrl::fromLocalFile(q("in/with space.png")).toString(QUrl::FullyEncoded).toStdString();
    // Makes sure the name really is escaped, otherwise the run below would not test the decoding.
    ASSERT_NE(uri.find("%20"), std::string::npos);
    // An empty file with no extension: the tool cannot learn from the name that a PNG is wanted.
    QFile made(q("thumb"));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();

    BatchProcess run = runBatchProcess({"thumbs", "--one", "--size", "64", uri, at("thumb")});
    EXPECT_EQ(run.exitCode, 1) << "replaced without --overwrite";
    run = runBatchProcess({"thumbs", "--one", "--overwrite", "--size", "64", uri, at("thumb")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QImageReader reader(q("thumb"));
    EXPECT_EQ(reader.format(), "png");
    // A single number is accepted with --one and bounds the longer side: 200 x 100 shrinks by 64 /
    // 200 to 64 x 32.
    EXPECT_EQ(reader.read().size(), QSize(64, 32));

    run = runBatchProcess({"thumbs", "--one", "sftp://host/x.png", at("remote.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("only local files"), std::string::npos) << run.err;
    // Never over the input, also when asked to replace.
    run = runBatchProcess({"thumbs", "--one", "--overwrite", at("in/red.png"), at("in/red.png")});
    EXPECT_EQ(run.exitCode, 1);
    // The input must still decode at its old 80 x 60.
    EXPECT_FALSE(QImage(q("in/red.png")).isNull());
    EXPECT_EQ(QImage(q("in/red.png")).size(), QSize(80, 60));
}

} // namespace
