// lumora-batch thumbs and convert, run as the real program; the output is
// checked by reading it back with Qt's own readers.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int runBatch(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(LUMORA_BATCH_EXE), args);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class BatchPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("in");
        // Many colours, so that an 8-bit palette is really needed.
        QImage wide(400, 200, QImage::Format_RGB32);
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
    EXPECT_EQ(QImageReader(at("out/wide.jpg")).size(), QSize(88, 44));
    EXPECT_EQ(QImageReader(at("out/tall.jpg")).size(), QSize(29, 88));
    EXPECT_EQ(runBatch({"thumbs", "--size", "88", dir.path() + "/in", at("out")}), 2);
}

TEST_F(BatchPictures, ConvertWritesTheTargetFormatAtTheAskedDepth)
{
    ASSERT_EQ(runBatch({"convert", "--to", "BMP", "--bits", "8", "--dest", at("conv"), in("wide.png"),
                        in("tall.jpg")}),
              0);
    QImage bmp(at("conv/wide.bmp"));
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(400, 200));
    EXPECT_EQ(bmp.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(QFile::exists(at("conv/tall.bmp")));
    // A file that is not a picture fails, and says so through the exit code.
    QFile junk(in("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_EQ(runBatch({"convert", "--to", "png", "--dest", at("conv"), in("junk.png")}), 1);
}

} // namespace
