// lumora-batch apply: the operations table's entries chained over files, run
// as the real program. The ids and their arguments are the names scripts rely
// on, so the fixed ones are checked one by one.

#include "BatchProcess.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class BatchApply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(qRgb(200, 100, 50));
        picture.setPixel(0, 39, qRgb(0, 0, 255)); // bottom-left, to follow a turn
        ASSERT_TRUE(picture.save(atQ("photo.png")));
        ASSERT_TRUE(picture.save(atQ("sideways.jpg"), nullptr, 100));
        QFile bad(atQ("broken.png"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly) && bad.write("not a picture") > 0);
    }
    std::string at(const char *name) const { return (dir.path() + "/" + name).toStdString(); }
    QString atQ(const char *name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

TEST_F(BatchApply, ListNamesTheOperationsScriptsRelyOnWithTheirArguments)
{
    const BatchProcess run = runBatchProcess({"apply", "--list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string lines = "\n" + run.out;
    for (const char *line : {"negative\n", "gray\n", "bw\n", "filter N\n", "median W,H\n", "sharpen LEVEL\n",
                             "unsharp AMOUNT,RADIUS,THRESHOLD\n", "blur RADIUS\n", "rotate DEGREES\n",
                             "turn 90|180|270\n", "mirror\n", "flip\n", "equalize\n", "brightness FACTOR\n",
                             "contrast P\n", "gamma G\n", "crop X,Y,W,H\n", "resize W,H\n"})
        EXPECT_NE(lines.find(std::string("\n") + line), std::string::npos) << line;
    EXPECT_EQ(run.out.find("encrypt"), std::string::npos) << "a password never goes on a command line";
}

TEST_F(BatchApply, ChainRunsInOrderOnUprightPicturesAndReportsTheBadFile)
{
    QProcess tag;
    tag.start(QStringLiteral("exiv2"), {"-Mset Exif.Image.Orientation 6", "mo", atQ("sideways.jpg")});
    ASSERT_TRUE(tag.waitForFinished(60000) && tag.exitCode() == 0);

    const BatchProcess run =
        runBatchProcess({"apply", "--op", "negative", "--op", "turn:90", "--op", "crop:0,0,30,50", "--to",
                         "png", "--dest", at("out"), at("photo.png"), at("sideways.jpg"), at("broken.png")});
    EXPECT_EQ(run.exitCode, 1) << "one input failed";
    EXPECT_NE(run.err.find("broken.png"), std::string::npos) << run.err;

    const QImage photo(atQ("out/photo.png"));
    ASSERT_EQ(photo.size(), QSize(30, 50)) << "turned to 40x60, then cut";
    EXPECT_EQ(photo.pixel(0, 0), qRgb(255, 255, 0)) << "the blue corner, inverted, turned to the top left";
    EXPECT_EQ(photo.pixel(10, 10), qRgb(55, 155, 205));
    // Stored on its side: turned upright first (60x40 -> 40x60), then turned
    // again, so it lies on its other side before the crop.
    const QImage sideways(atQ("out/sideways.png"));
    EXPECT_EQ(sideways.size(), QSize(30, 40));
    EXPECT_FALSE(QFile::exists(atQ("out/broken.png")));
}

TEST_F(BatchApply, BadOperationsAreUsageErrorsAndWriteNothing)
{
    const struct
    {
        std::vector<std::string> ops;
        const char *message;
    } cases[] = {
        {{}, "at least one --op"},
        {{"--op", "sharpen-more"}, "no operation 'sharpen-more'"},
        {{"--op", "encrypt"}, "no operation 'encrypt'"},
        {{"--op", "median:5"}, "median:W,H"},
        {{"--op", "median:5,x"}, "'x' is not a number"},
        {{"--op", "median:5,"}, "'' is not a number"},
        {{"--op", "filter:9"}, "filter:N"},
        {{"--op", "turn:45"}, "turn:90|180|270"},
        {{"--op", "gamma:nan"}, "gamma:G"},
        {{"--op", "resize:65535,65535"}, "resize:W,H"},
        {{"--op", "negative:1"}, "negative takes no numbers"},
        {{"--op", "negative", "--op", "blur:-1"}, "blur:RADIUS"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"apply"};
        args.insert(args.end(), c.ops.begin(), c.ops.end());
        args.insert(args.end(), {"--to", "png", "--dest", at("out"), at("photo.png")});
        const BatchProcess run = runBatchProcess(args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(QDir(atQ("out")).exists());
}

// Turns and mirrors from JPEG to JPEG move the compressed blocks: four
// quarter turns give the very picture back, and one turn decodes exactly as
// jpegtran's, with the EXIF orientation applied first and written as 1.
TEST_F(BatchApply, JpegTurnsAreLossless)
{
    QImage noisy(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    ASSERT_TRUE(noisy.save(atQ("noisy.jpg"), nullptr, 80));

    const BatchProcess four =
        runBatchProcess({"apply", "--op", "turn:90", "--op", "turn:90", "--op", "turn:90", "--op", "turn:90",
                         "--to", "jpg", "--dest", at("four"), at("noisy.jpg")});
    ASSERT_EQ(four.exitCode, 0) << four.err;
    EXPECT_EQ(QImage(atQ("four/noisy.jpg")), QImage(atQ("noisy.jpg"))) << "no loss after four turns";

    QProcess tag;
    tag.start(QStringLiteral("exiv2"), {"-Mset Exif.Image.Orientation 3", "mo", atQ("noisy.jpg")});
    ASSERT_TRUE(tag.waitForFinished(60000) && tag.exitCode() == 0);
    const BatchProcess one =
        runBatchProcess({"apply", "--op", "turn:90", "--to", "jpg", "--dest", at("one"), at("noisy.jpg")});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // Upright (180) then a quarter turn: 270 in all, as jpegtran makes it.
    QProcess peer;
    peer.start(QStringLiteral("jpegtran"),
               {"-rotate", "270", "-trim", "-outfile", atQ("peer.jpg"), atQ("noisy.jpg")});
    ASSERT_TRUE(peer.waitForFinished(60000) && peer.exitCode() == 0);
    QImageReader turned(atQ("one/noisy.jpg"));
    turned.setAutoTransform(true); // orientation 1 now: nothing more to apply
    const QImage ours = turned.read();
    EXPECT_EQ(ours.size(), QSize(48, 64));
    EXPECT_EQ(ours, QImage(atQ("peer.jpg")));
}

} // namespace
