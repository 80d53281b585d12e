// lumora-batch thumbs and convert, run as the real program; the output is
// checked by reading it back with Qt's own readers. Also with files in the
// way, names that are not text, inputs that are not files, and folders too
// large to hold in memory, with names given and checked as exact bytes.

#include "BatchProcess.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the tool's exit code, or -1 if it crashed, did not start or was not done after 60
// seconds. In the last case the QProcess destructor kills it, so nothing is left running. What the
// tool says on stderr is dropped here.
int runBatch(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(LUMORA_BATCH_EXE), args);
    if (!process.waitForFinished(60000))
        return -1;
    // The exit code means something only after a normal exit, so a crash is turned into -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// One wide PNG and one tall JPEG, so that both directions of fitting a box and both input formats
// are covered.
class BatchPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("in");
        // Many colours, so that an 8-bit palette is really needed.
        QImage wide(400, 200, QImage::Format_RGB32);
        // The blocks of colour repeat only after 256 steps: x = 300, y = 10 gives (44, 10, 54).
        // That is far more than the 256 colours a palette can hold.
        for (int y = 0; y < wide.height(); ++y)
            for (int x = 0; x < wide.width(); ++x)
                wide.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
        ASSERT_TRUE(wide.save(in("wide.png")));
        QImage tall(100, 300, QImage::Format_RGB32);
        tall.fill(Qt::yellow);
        ASSERT_TRUE(tall.save(in("tall.jpg")));
    }
    QString in(const QString &name) const { return dir.path() + "/in/" + name; }
    QString at(const QString &name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

TEST_F(BatchPictures, ThumbsFitTheBoxKeepingProportions)
{
    ASSERT_EQ(runBatch({"thumbs", "--size", "88x88", dir.path() + "/in", at("out")}), 0);
    // The longer side fills the box: 400 x 200 shrinks by 88 / 400 to 88 x 44, and 100 x 300 by 88
    // / 300 to 29 x 88, the width rounded from 29.3.
    EXPECT_EQ(QImageReader(at("out/wide.jpg")).size(), QSize(88, 44));
    EXPECT_EQ(QImageReader(at("out/tall.jpg")).size(), QSize(29, 88));
    // Without --one a size needs both numbers. Exit code 2 shows that the arguments were refused,
    // not that the thumbnails from the first run were in the way, which would give 1.
    EXPECT_EQ(runBatch({"thumbs", "--size", "88", dir.path() + "/in", at("out")}), 2);
}

TEST_F(BatchPictures, ConvertWritesTheTargetFormatAtTheAskedDepth)
{
    // The format is given in capitals on purpose; the files must still end in lower-case ".bmp".
    ASSERT_EQ(runBatch({"convert", "--to", "BMP", "--bits", "8", "--dest", at("conv"), in("wide.png"),
                        in("tall.jpg")}),
              0);
    QImage bmp(at("conv/wide.bmp"));
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(400, 200));
    // Indexed8 means that the file was stored with a palette, so --bits 8 had its effect and was
    // not just accepted.
    EXPECT_EQ(bmp.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(QFile::exists(at("conv/tall.bmp")));
    // A file that is not a picture fails, and says so through the exit code.
    QFile junk(in("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Flushes the bytes to disk; QFile may still hold them in its buffer, and the tool would then
    // see an empty file.
    junk.close();
    EXPECT_EQ(runBatch({"convert", "--to", "png", "--dest", at("conv"), in("junk.png")}), 1);
}

TEST_F(BatchPictures, MisnamedAndNamelessPicturesConvertWithANote)
{
    // Both copies hold PNG data, one under a wrong ending and one under none, so the tool can only
    // succeed by looking at the content.
    ASSERT_TRUE(QFile::copy(in("wide.png"), in("looks-like.jpg")));
    ASSERT_TRUE(QFile::copy(in("wide.png"), in("no-extension")));
    // Run directly, not through runBatch(), because the notes on stderr have to be read as well.
    QProcess process;
    process.start(QStringLiteral(LUMORA_BATCH_EXE), {"convert", "--to", "bmp", "--dest", at("named"),
                                                     in("looks-like.jpg"), in("no-extension")});
    ASSERT_TRUE(process.waitForFinished(60000));
    // A wrong or missing extension earns a note but is no failure.
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QImageReader(at("named/looks-like.bmp")).size(), QSize(400, 200));
    EXPECT_EQ(QImageReader(at("named/no-extension.bmp")).size(), QSize(400, 200));
    const QString said = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(said.contains("wrong extension") && said.contains("no extension")) << said.toStdString();
}

// Another reader's listing: `exiv2 -Pkv` prints "Key value" lines.
QString exiv2Tags(const QString &file)
{
    // Needs the exiv2 program on the path. If it cannot run, the result is an empty string and the
    // caller's search for tags fails.
    QProcess p;
    p.start(QStringLiteral("exiv2"), {QStringLiteral("-Pkv"), file});
    p.waitForFinished(60000);
    // simplified() turns each run of blanks or newlines into one space, so "Key   value" can be
    // searched for as "Key value" whatever the column width.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST_F(BatchPictures, ConvertKeepsThePhotosMetadata)
{
    QProcess tag;
    // Edits tall.jpg in place before any conversion: two Exif tags and one XMP tag, so that both
    // kinds of metadata are followed.
    tag.start(QStringLiteral("exiv2"),
              {"-Mset Exif.Image.Make TestMaker", "-Mset Exif.Photo.DateTimeOriginal 2021:06:05 10:20:30",
               "-Mset Xmp.dc.creator Ann Example", "mo", in("tall.jpg")});
    ASSERT_TRUE(tag.waitForFinished(60000) && tag.exitCode() == 0);
    for (const char *to : {"png", "tif", "jpg"}) {
        // A folder for each format keeps the three results apart.
        const QString dest = at(QStringLiteral("kept-") + to);
        ASSERT_EQ(runBatch({"convert", "--to", to, "--dest", dest, in("tall.jpg")}), 0) << to;
        const QString tags = exiv2Tags(dest + "/tall." + to);
        // The creator is looked for by value alone, while the two Exif tags must also be listed
        // under their own keys.
        for (const char *want :
             {"Exif.Image.Make TestMaker", "Exif.Photo.DateTimeOriginal 2021:06:05 10:20:30", "Ann Example"})
            EXPECT_TRUE(tags.contains(want)) << to << ": " << want << " missing in " << tags.toStdString();
    }
}

using Args = std::vector<std::string>;

// Uses the system calls with the bytes of the path as they are. QFile would take the name through
// a QString, which cannot carry every byte sequence. A short write counts as a failure.
bool writeBytes(const std::string &path, const QByteArray &data)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), std::size_t(data.size())) == data.size();
    // close() stands first so that the descriptor is released even when the write failed; its own
    // error counts too.
    return ::close(fd) == 0 && ok;
}

// A missing file and an empty one both give an empty array. The tests compare with content that is
// not empty, so neither can pass for it.
QByteArray readBytes(const std::string &path)
{
    QByteArray data;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        data.append(buffer, n);
    ::close(fd);
    return data;
}

// lstat looks at the name itself and does not follow links, so even a dangling link would count as
// something written.
bool exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Encodes in memory, so that a test can write the same bytes under several names and later compare
// files with them exactly.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QImage picture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Keeps the exact bytes of both inputs in `png` and `jpg`, so a test can prove that a file was
// left untouched and not merely that it still opens.
class BatchOutputs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::mkdir(at("in").c_str(), 0755), 0);
        // The sides are swapped between the two pictures, 40 x 30 and 30 x 40, so a result made
        // from the wrong input shows in its size.
        png = encoded(picture(40, 30, qRgb(200, 30, 30)), "PNG");
        jpg = encoded(picture(30, 40, qRgb(30, 30, 200)), "JPG");
        ASSERT_TRUE(writeBytes(at("in/red.png"), png));
        ASSERT_TRUE(writeBytes(at("in/blue.jpg"), jpg));
    }
    std::string at(const std::string &rel) const { return dir.path().toStdString() + '/' + rel; }
    // The picture in a file, read by its exact name.
    QImage load(const std::string &rel) const { return QImage::fromData(readBytes(at(rel))); }

    QTemporaryDir dir;
    QByteArray png, jpg;
};

// Each of `names` appears in what the tool said on stderr.
void expectNamed(const BatchProcess &run, const std::vector<std::string> &names)
{
    // Looks for each text anywhere in the message, in no particular order.
    for (const std::string &name : names)
        EXPECT_NE(run.err.find(name), std::string::npos) << name << " not in: " << run.err;
}

TEST_F(BatchOutputs, ConvertNeverWritesOverItsOwnInput)
{
    // Converting blue.jpg to jpg inside its own folder gives its own name as output. --overwrite
    // must not open that way, so both settings expect the same refusal.
    for (const bool overwrite : {false, true}) {
        Args args{"convert", "--to", "jpg", "--dest", at("in"), at("in/blue.jpg"), at("in/red.png")};
        if (overwrite)
            args.insert(args.begin() + 1, "--overwrite");
        const BatchProcess run = runBatchProcess(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        expectNamed(run, {"in/blue.jpg", "one of the inputs"});
        // Compared byte by byte, because a picture encoded again over itself would still load.
        EXPECT_EQ(readBytes(at("in/blue.jpg")), jpg);
        // Refused before anything was written, also the file that was free.
        EXPECT_FALSE(exists(at("in/red.jpg")));
    }
}

TEST_F(BatchOutputs, ThumbsIntoItsOwnFolderWritesNothing)
{
    for (const bool overwrite : {false, true}) {
        // Source and target are one folder: blue.jpg would become itself, while red.png would go
        // to the free name red.jpg. The clash of the one has to stop both.
        Args args{"thumbs", "--size", "16x16", at("in"), at("in")};
        if (overwrite)
            args.insert(args.begin() + 1, "--overwrite");
        const BatchProcess run = runBatchProcess(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(readBytes(at("in/blue.jpg")), jpg);
        EXPECT_EQ(readBytes(at("in/red.png")), png);
        EXPECT_FALSE(exists(at("in/red.jpg")));
    }
}

TEST_F(BatchOutputs, TwoInputsForOneOutputWriteNothing)
{
    ASSERT_EQ(::mkdir(at("a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("b").c_str(), 0755), 0);
    ASSERT_TRUE(writeBytes(at("a/pic.png"), png));
    ASSERT_TRUE(writeBytes(at("b/pic.png"), png));
    // Both pic.png files lead to out/pic.bmp. red.png has no rival, yet not even the folder "out"
    // may appear, so the clash must be found before anything is created.
    const BatchProcess convert = runBatchProcess(
        {"convert", "--to", "bmp", "--dest", at("out"), at("in/red.png"), at("a/pic.png"), at("b/pic.png")});
    EXPECT_EQ(convert.exitCode, 1);
    expectNamed(convert, {at("a/pic.png"), at("b/pic.png"), at("out/pic.bmp")});
    EXPECT_FALSE(exists(at("out")));

    // A folder holding same.png and same.jpg: both would be same.jpg.
    ASSERT_TRUE(writeBytes(at("in/same.png"), png));
    ASSERT_TRUE(writeBytes(at("in/same.jpg"), jpg));
    // --overwrite permits replacing older files, not letting one input of a run replace the result
    // of another.
    const BatchProcess thumbs = runBatchProcess({"thumbs", "--overwrite", at("in"), at("thumbs")});
    EXPECT_EQ(thumbs.exitCode, 1);
    expectNamed(thumbs, {at("in/same.png"), at("in/same.jpg"), at("thumbs/same.jpg")});
    EXPECT_FALSE(exists(at("thumbs")));

    // The same file named twice is made once.
    const BatchProcess twice =
        runBatchProcess({"convert", "--to", "bmp", "--dest", at("out"), at("in/red.png"), at("in//red.png")});
    // in/red.png and in//red.png differ as text but name one file, so this is a repetition and not
    // a clash.
    EXPECT_EQ(twice.exitCode, 0) << twice.err;
    EXPECT_EQ(load("out/red.bmp").size(), QSize(40, 30));
}

struct ExistingCase
{
    const char *name;
    Args args; // "@" stands for the scratch folder
    // Two outputs of the same command, relative to the scratch folder: `taken` is occupied before
    // the run, `made` is free and must be written.
    std::string taken, made;
};

void PrintTo(const ExistingCase &c, std::ostream *os)
{
    *os << c.name;
}

class BatchExistingOutput : public BatchOutputs, public ::testing::WithParamInterface<ExistingCase>
{
protected:
    // Runs the case's command, with --overwrite put right after the command word when asked for.
    BatchProcess run(bool overwrite)
    {
        Args args;
        for (const std::string &a : GetParam().args)
            args.push_back(a.starts_with("@") ? at(a.substr(2)) : a);
        if (overwrite)
            args.insert(args.begin() + 1, "--overwrite");
        return runBatchProcess(args);
    }
};

TEST_P(BatchExistingOutput, IsKeptUnlessOverwriteIsGiven)
{
    ASSERT_EQ(::mkdir(at("out").c_str(), 0755), 0);
    // Four bytes that are no picture: after the first run they must be unchanged, and after the
    // second a file that loads proves the replacement.
    ASSERT_TRUE(writeBytes(at(GetParam().taken), "mine"));
    const BatchProcess kept = run(false);
    EXPECT_EQ(kept.exitCode, 1);
    expectNamed(kept, {GetParam().taken, "--overwrite"});
    EXPECT_EQ(readBytes(at(GetParam().taken)), "mine");
    // The other output is made all the same, as cp does.
    EXPECT_FALSE(load(GetParam().made).isNull());

    // This run finds both outputs in place, as the first one made the other, and must replace them
    // without complaint.
    const BatchProcess replaced = run(true);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_FALSE(load(GetParam().taken).isNull());
}

// In both rows the two inputs lead to different names in "out", so only the file put there
// beforehand can be in the way.
const ExistingCase kExisting[] = {
    {"Convert",
     {"convert", "--to", "gif", "--dest", "@/out", "@/in/red.png", "@/in/blue.jpg"},
     "out/blue.gif",
     "out/red.gif"},
    {"Thumbs", {"thumbs", "@/in", "@/out"}, "out/red.jpg", "out/blue.jpg"},
};

INSTANTIATE_TEST_SUITE_P(Commands, BatchExistingOutput, ::testing::ValuesIn(kExisting),
                         [](const auto &testParam) { return std::string(testParam.param.name); });

TEST_F(BatchOutputs, NamesThatAreNotUtf8AreKeptEndToEnd)
{
    // A lone E9 byte at the end of a name is not valid UTF-8, and FF and FE never occur in it. A
    // hex escape in C++ swallows every hex digit that follows, so the character after one must not
    // be such a digit; here a space ends it.
    const std::string folder = "caf\xe9", name = "\xff\xfe pic.png";
    ASSERT_EQ(::mkdir(at(folder).c_str(), 0755), 0);
    ASSERT_TRUE(writeBytes(at(folder + "/" + name), png));

    const BatchProcess convert = runBatchProcess(
        {"convert", "--to", "bmp", "--dest", at("out\xe9"), at(folder + "/" + name), at("in/blue.jpg")});
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    // Only the extension changes; the odd bytes of folder and file must come out exactly as they
    // went in.
    EXPECT_EQ(load("out\xe9/\xff\xfe pic.bmp").size(), QSize(40, 30));
    EXPECT_EQ(load("out\xe9/blue.bmp").size(), QSize(30, 40));

    const BatchProcess thumbs = runBatchProcess({"thumbs", "--size", "20x20", at(folder), at("th\xe9")});
    EXPECT_EQ(thumbs.exitCode, 0) << thumbs.err;
    // 40 x 30 halves to 20 x 15 to fit the box.
    EXPECT_EQ(load("th\xe9/\xff\xfe pic.jpg").size(), QSize(20, 15));

    // A name in a message shows its odd bytes escaped, never raw.
    const BatchProcess missing =
        runBatchProcess({"convert", "--to", "bmp", "--dest", at("out"), at(folder + "/gone\x1b[2J.png")});
    EXPECT_EQ(missing.exitCode, 1);
    // The name carries the escape sequence that clears a terminal; printed raw it would act on the
    // screen of whoever reads the message.
    expectNamed(missing, {"caf\\xE9/gone\\x1B[2J.png", "No such file"});
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(missing.err.find('\xe9'), std::string::npos);
}

TEST_F(BatchOutputs, MissingInputsAreErrors)
{
    const BatchProcess thumbs = runBatchProcess({"thumbs", at("nowhere"), at("out")});
    EXPECT_EQ(thumbs.exitCode, 1);
    expectNamed(thumbs, {at("nowhere"), "No such file"});
    // With nothing to read, the output folder must not be created either.
    EXPECT_FALSE(exists(at("out")));

    // A name holding a newline stays on one line of the message.
    const BatchProcess convert = runBatchProcess(
        {"convert", "--to", "bmp", "--dest", at("out"), at("in/two\nlines.png"), at("in/red.png")});
    EXPECT_EQ(convert.exitCode, 1);
    expectNamed(convert, {"in/two\\nlines.png: No such file"});
    // A single newline means one message on one line, with no word about the good picture, which
    // is still converted.
    EXPECT_EQ(std::count(convert.err.begin(), convert.err.end(), '\n'), 1) << convert.err;
    EXPECT_EQ(load("out/red.bmp").size(), QSize(40, 30));
}

TEST_F(BatchOutputs, InputsThatAreNotFilesAreRefusedWithoutWaiting)
{
    // Opening a FIFO for reading waits for a writer that never comes.
    ASSERT_EQ(::mkfifo(at("in/fifo.png").c_str(), 0644), 0);
    // A folder with a picture's name, next to the FIFO made above. It lies outside "in", so the
    // thumbs run below meets only the FIFO.
    ASSERT_EQ(::mkdir(at("folder.png").c_str(), 0755), 0);
    const BatchProcess convert = runBatchProcess({"convert", "--to", "bmp", "--dest", at("out"),
                                                  at("in/fifo.png"), at("folder.png"), at("in/red.png")});
    // Checked apart from the exit code, so that a tool waiting on the FIFO is reported as that.
    EXPECT_FALSE(convert.hung);
    EXPECT_EQ(convert.exitCode, 1);
    expectNamed(convert, {"in/fifo.png: not a regular file (it is a FIFO)",
                          "folder.png: not a regular file (it is a folder)"});
    EXPECT_FALSE(exists(at("out/fifo.bmp")));
    // A refused input does not stop the others.
    EXPECT_FALSE(load("out/red.bmp").isNull());

    const BatchProcess thumbs = runBatchProcess({"thumbs", at("in"), at("thumbs")});
    EXPECT_FALSE(thumbs.hung);
    EXPECT_EQ(thumbs.exitCode, 1);
    expectNamed(thumbs, {"in/fifo.png: not a regular file (it is a FIFO)"});
    EXPECT_FALSE(exists(at("thumbs/fifo.jpg")));
    EXPECT_FALSE(load("thumbs/red.jpg").isNull());
    EXPECT_FALSE(load("thumbs/blue.jpg").isNull());
}

// Peak memory of thumbs over a folder of `count` copies of one picture whose
// thumbnail is 1.4 MB.
long thumbsPeakKb(const std::string &root, int count)
{
    // The count is part of both folder names, so calls with different counts can share one root.
    const std::string in = root + "/many" + std::to_string(count);
    if (::mkdir(in.c_str(), 0755) != 0)
        return -1;
    const QByteArray data = encoded(picture(600, 600, qRgb(10, 120, 60)), "PNG");
    const auto name = [](int i) {
        char text[16];
        // Starts with the slash that joins it to the folder; four padded digits give /p0000 up to
        // /p0129 for 130 files.
        std::snprintf(text, sizeof text, "/p%04d", i);
        return std::string(text);
    };
    for (int i = 0; i < count; ++i) {
        if (!writeBytes(in + name(i) + ".png", data))
            return -1;
    }
    // Memory the sanitizer holds back after a free would count as in use.
    const char *asan = std::getenv("ASAN_OPTIONS");
    // Added after the caller's own options, so those are kept. In a build without the sanitizer
    // the variable changes nothing.
    const std::string options = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0";
    const std::string out = root + "/thumbs" + std::to_string(count);
    const BatchProcess run =
        runBatchProcess(LUMORA_BATCH_EXE, {"thumbs", "--size", "600x600", in, out}, {options});
    // The first and last thumbnails stand for the whole run; without them a low peak could simply
    // mean that little was done.
    if (run.exitCode != 0 || !exists(out + name(0) + ".jpg") || !exists(out + name(count - 1) + ".jpg"))
        return -1;
    return run.peakRssKb;
}

TEST_F(BatchOutputs, ThumbsMemoryDoesNotGrowWithTheFolder)
{
    const long few = thumbsPeakKb(dir.path().toStdString(), 10);
    const long many = thumbsPeakKb(dir.path().toStdString(), 130);
    // Both calls return -1 when something goes wrong, and the difference would then be 0 and pass,
    // so each value is checked first.
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    // Holding the 120 more thumbnails would take 170 MB more.
    EXPECT_LT(many - few, 50 * 1024) << "10 files: " << few << " KB, 130 files: " << many << " KB";
}

} // namespace
