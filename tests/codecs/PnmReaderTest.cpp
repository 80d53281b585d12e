// Our reader of binary 8-bit PGM and PPM files: exact pixels, the header
// forms tools write, cut-short files refused, and the rarer forms still read
// through Qt; in memory and from files on disk, which are read in blocks of
// rows. Bytes in memory are held in buffers of exactly their size, so that
// AddressSanitizer sees any read past the end.
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace lumora::codecs;

namespace {

std::vector<uchar> pnm(const QByteArray &header, const QImage &picture, bool grey)
{
    std::vector<uchar> file(header.begin(), header.end());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (grey) {
                file.push_back(uchar(qRed(p)));
            } else {
                file.push_back(uchar(qRed(p)));
                file.push_back(uchar(qGreen(p)));
                file.push_back(uchar(qBlue(p)));
            }
        }
    return file;
}

DecodeResult decode(const std::vector<uchar> &file, const char *ext)
{
    return decodeData(ByteView(file.data(), file.size()), QString::fromLatin1(ext));
}

// Widths around the four-pixel steps of the fast row conversion.
class ColourPnm : public ::testing::TestWithParam<int>
{
};

TEST_P(ColourPnm, PixelsComeBackExactly)
{
    const QImage picture = lumora::testing::makeTestPicture(QSize(GetParam(), 5));
    const auto file =
        pnm(QByteArray("P6\n# written by hand\n") + QByteArray::number(picture.width()) + " 5\n255\n",
            picture, false);
    const DecodeResult r = decode(file, ".PPM");
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(r.facts.bitsPerPixel, 24);
    EXPECT_EQ(lumora::testing::compare(picture, r.image).max, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, ColourPnm, ::testing::Values(1, 4, 5, 6, 9, 61),
                         [](const auto &p) { return std::to_string(p.param) + "px"; });

TEST(PnmReader, GreyPixelsComeBackExactly)
{
    const QImage picture =
        lumora::testing::makeTestPicture(QSize(13, 7)).convertToFormat(QImage::Format_Grayscale8);
    // Fields may be spread over lines and separated by any whitespace.
    const auto file = pnm("P5 13\t7\r\n255 ", picture, true);
    const DecodeResult r = decode(file, ".PGM");
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(lumora::testing::compare(picture, r.image).max, 0);
}

TEST(PnmReader, CutShortFilesAreRefused)
{
    const auto whole = pnm("P6\n9 4\n255\n", lumora::testing::makeTestPicture(QSize(9, 4)), false);
    for (size_t keep : {size_t(3), size_t(8), size_t(11), whole.size() / 2, whole.size() - 1}) {
        const std::vector<uchar> cut(whole.begin(), whole.begin() + qsizetype(keep));
        const DecodeResult r = decode(cut, ".PPM");
        EXPECT_FALSE(r.ok()) << keep << " bytes";
        EXPECT_FALSE(r.error.isEmpty()) << keep << " bytes";
    }
}

TEST(PnmReader, OtherFormsAreStillRead)
{
    // ASCII samples and a maxval other than 255 go to Qt's reader.
    const std::vector<uchar> ascii = {'P', '3', ' ', '2', ' ', '1', ' ', '1', '5', '\n', '1', '5',
                                      ' ', '0', ' ', '0', ' ', '0', ' ', '0', ' ', '1',  '5', '\n'};
    const DecodeResult r = decode(ascii, ".PPM");
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(r.image.pixel(1, 0), qRgb(0, 0, 255));
}

QString writeFile(const QTemporaryDir &dir, const char *name, const std::vector<uchar> &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    return path;
}

TEST(PnmFile, RowBlocksComeBackExactly)
{
    // 12000 bytes a row: several blocks of rows, the last one short.
    const QImage picture = lumora::testing::makeTestPicture(QSize(4000, 50));
    const QTemporaryDir dir;
    const QString path = writeFile(dir, "wide.ppm", pnm("P6\n4000 50\n255\n", picture, false));
    const DecodeResult r = decodeFile(path);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(lumora::testing::compare(picture, r.image).max, 0);
}

TEST(PnmFile, LongHeaderAndCutShortFiles)
{
    const QImage picture = lumora::testing::makeTestPicture(QSize(9, 4));
    const QTemporaryDir dir;
    // A header longer than the part read first goes the whole-file way.
    const QByteArray comment = "# " + QByteArray(2000, 'x') + "\n";
    const DecodeResult longHeader =
        decodeFile(writeFile(dir, "comment.ppm", pnm("P6\n" + comment + "9 4\n255\n", picture, false)));
    ASSERT_TRUE(longHeader.ok()) << qPrintable(longHeader.error);
    EXPECT_EQ(lumora::testing::compare(picture, longHeader.image).max, 0);

    auto cut = pnm("P5\n9 4\n255\n", picture.convertToFormat(QImage::Format_Grayscale8), true);
    cut.pop_back();
    const DecodeResult r = decodeFile(writeFile(dir, "cut.pgm", cut));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
}

// Converting takes the samples as stored (RGB888, read straight into the
// picture when its rows have no padding) rather than as callers get them.
TEST(PnmFile, ConversionKeepsEveryPixel)
{
    const QTemporaryDir dir;
    for (const QSize size : {QSize(4000, 50), QSize(61, 5)}) // rows without and with padding
        for (const bool grey : {false, true}) {
            SCOPED_TRACE(qPrintable(
                QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height()).arg(grey ? " grey" : "")));
            QImage picture = lumora::testing::makeTestPicture(size);
            if (grey)
                picture = picture.convertToFormat(QImage::Format_Grayscale8);
            const QByteArray header = QByteArray(grey ? "P5\n" : "P6\n") + QByteArray::number(size.width()) +
                                      ' ' + QByteArray::number(size.height()) + "\n255\n";
            const QString source = writeFile(dir, grey ? "in.pgm" : "in.ppm", pnm(header, picture, grey));
            const QString target = dir.filePath(QStringLiteral("out.png"));
            ASSERT_EQ(convertFile(source, target), QString());
            const DecodeResult r = decodeFile(target);
            ASSERT_TRUE(r.ok()) << qPrintable(r.error);
            EXPECT_EQ(lumora::testing::compare(picture, r.image).max, 0);
        }
}

} // namespace
