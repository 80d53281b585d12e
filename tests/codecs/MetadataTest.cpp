// Saving and converting keep a photo's EXIF, IPTC, XMP and colour profile, as
// the exiv2 program reads them back; the orientation and sizes follow the
// pixels written, and damaged metadata never costs the picture.
#include "codecs/Metadata.h"
#include "CaseName.h"
#include "TaggedPhoto.h"
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora::codecs;
using lumora::testing::exiv2Profile;
using lumora::testing::exiv2Tags;

namespace {

// Makes photos with known metadata, saves or converts them, and reads the results back with the
// exiv2 program, so that the codecs' own reader does not vouch for their writer. The usual path is
// decodeFile, its metadata handed on in EncodeOptions, then encodeFile; convertFile goes from file
// to file in one call. Other tests damage the EXIF block, in memory or inside a file, and expect
// the picture to be written all the same. Files live in a temporary directory that goes away with
// each test.
struct RoundTripCase
{
    const char *ext;
    double tolerance; // mean difference per channel: JPEG loses a generation
};

// gtest finds this by argument lookup, so it has to stay in the namespace of the type; without it
// a failing case is printed as raw bytes.
void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.ext;
}

class MetadataRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(MetadataRoundTrip, ConvertKeepsEveryBlock)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(lumora::testing::makeTaggedPhoto(source));
    const QString target = dir.filePath(QStringLiteral("copy.") + QLatin1String(GetParam().ext));
    ASSERT_EQ(convertFile(source, target), QString());

    const QString tags = exiv2Tags(target);
    for (const QString &tag : lumora::testing::taggedPhotoTags())
        EXPECT_TRUE(tags.contains(tag)) << tag.toStdString() << " missing from " << tags.toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Photo.PixelXDimension 48"))) << tags.toStdString();
    EXPECT_EQ(exiv2Profile(target), lumora::testing::adobeRgbProfile());
    // The pixels came through the metadata writing whole.
    const DecodeResult before = decodeFile(source), after = decodeFile(target);
    ASSERT_TRUE(after.ok()) << after.error.toStdString();
    // Compared with the decoded source, not with the picture it was made from, so the loss of the
    // first JPEG does not count against the target.
    EXPECT_LE(lumora::testing::compare(before.image, after.image).mean, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, MetadataRoundTrip,
                         ::testing::Values(RoundTripCase{"jpg", 8.0}, RoundTripCase{"png", 1.0},
                                           RoundTripCase{"tif", 1.0}, RoundTripCase{"jp2", 1.0}),
                         [](const auto &p) { return lumora::testing::caseName(p.param.ext); });

// A photo stored sideways is written upright: orientation 1, the sizes of
// the turned picture, and no camera thumbnail of the picture as it was.
TEST(Metadata, TurnedPictureIsWrittenUpright)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sideways.jpg"));
    // The name matters: exiv2 looks for the thumbnail to insert under the photo's name with
    // -thumb.jpg at the end.
    const QString thumb = dir.filePath(QStringLiteral("sideways-thumb.jpg"));
    // Orientation 6 asks for a quarter turn clockwise, so 48 x 32 stored becomes 32 x 48 shown. It
    // is set in EXIF and in XMP because both have to be corrected on saving.
    ASSERT_TRUE(lumora::testing::makeTaggedPhoto(
        source, QSize(48, 32),
        {QStringLiteral("set Exif.Image.Orientation 6"), QStringLiteral("set Xmp.tiff.Orientation 6")}));
    ASSERT_EQ(encodeFile(lumora::testing::makeTestPicture(QSize(24, 16)), thumb), QString());
    ASSERT_TRUE(lumora::testing::runExiv2({QStringLiteral("-it"), source}));
    // Makes sure that the thumbnail went in; otherwise its absence from the saved file would prove
    // nothing.
    ASSERT_TRUE(exiv2Tags(source).contains(QStringLiteral("Exif.Thumbnail.")));

    const DecodeResult r = decodeFile(source);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.image.size(), QSize(32, 48));
    EncodeOptions options;
    // The pixels are upright by now while the metadata comes from the sideways file, so the
    // encoder has to bring the two together.
    options.metadata = r.metadata;
    const QString target = dir.filePath(QStringLiteral("upright.jpg"));
    ASSERT_EQ(encodeFile(r.image, target, options), QString());

    const QString tags = exiv2Tags(target);
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Image.Orientation 1"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("Xmp.tiff.Orientation 1"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Photo.PixelXDimension 32"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Photo.PixelYDimension 48"))) << tags.toStdString();
    EXPECT_FALSE(tags.contains(QStringLiteral("Exif.Thumbnail."))) << tags.toStdString();
    // Dropping the whole EXIF block would also remove the thumbnail; this tag shows that the rest
    // was kept.
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Image.Make TestMaker")));
    // Read again, it needs no more turning.
    EXPECT_EQ(decodeFile(target).image.size(), QSize(32, 48));
}

struct DamageCase
{
    const char *name;
    // Gets the intact block and returns a damaged copy. The lambdas below capture nothing, which
    // lets them convert to this plain pointer.
    QByteArray (*damage)(const QByteArray &exif);
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

const DamageCase damages[] = {
    {"noise", [](const QByteArray &) { return QByteArray(300, '\xA5'); }},
    {"cut in half", [](const QByteArray &exif) { return exif.left(exif.size() / 2); }},
    {"first IFD beyond the end",
     [](const QByteArray &exif) {
         QByteArray d = exif;
         // Bytes 4 to 7 of a TIFF header hold the offset of the first IFD. Four equal bytes read
         // as 0x7F7F7F7F in either byte order, far past the end of the block.
         d[4] = d[5] = d[6] = d[7] = '\x7F';
         return d;
     }},
    {"entry count of the first IFD huge",
     [](const QByteArray &exif) {
         QByteArray d = exif;
         // Reads the low 16 bits of the IFD offset in the block's own byte order: an offset of 8
         // is 08 00 00 00 after "II" and 00 00 00 08 after "MM", and both give 8. This needs the
         // block to begin with the TIFF header and the offset to be below 65536.
         const int ifd = d.startsWith("II") ? uchar(d[4]) | uchar(d[5]) << 8 : uchar(d[7]) | uchar(d[6]) << 8;
         // The IFD begins with its 16-bit entry count, which becomes 65535 in either byte order.
         d[ifd] = d[ifd + 1] = '\xFF';
         return d;
     }},
};

class DamagedExif : public ::testing::TestWithParam<DamageCase>
{
};

// The damaged block is left out; the save succeeds and the other blocks
// still go in.
TEST_P(DamagedExif, SaveSucceedsWithoutIt)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(lumora::testing::makeTaggedPhoto(source));
    const DecodeResult r = decodeFile(source);
    ASSERT_TRUE(r.ok());
    // The damage functions write at fixed positions, so an empty block must not reach them.
    ASSERT_FALSE(r.metadata.exif.isEmpty());
    EncodeOptions options;
    options.metadata = r.metadata;
    // Only EXIF is replaced; XMP stays intact, and its creator tag is looked for in each saved
    // file.
    options.metadata.exif = GetParam().damage(r.metadata.exif);
    for (const char *ext : {"jpg", "png", "tif"}) {
        const QString target = dir.filePath(QStringLiteral("saved.") + QLatin1String(ext));
        ASSERT_EQ(encodeFile(r.image, target, options), QString()) << ext;
        EXPECT_TRUE(decodeFile(target).ok()) << ext;
        EXPECT_TRUE(exiv2Tags(target).contains(QStringLiteral("Xmp.dc.creator Ann Example"))) << ext;
    }
}

// caseName is needed because names such as "cut in half" hold spaces, which gtest does not allow
// in a test name.
INSTANTIATE_TEST_SUITE_P(Blocks, DamagedExif, ::testing::ValuesIn(damages),
                         [](const auto &p) { return lumora::testing::caseName(p.param.name); });

// The same damage inside a file: it reads and converts.
TEST(Metadata, FileWithDamagedExifConverts)
{
    QTemporaryDir dir;
    const QString clean = dir.filePath(QStringLiteral("clean.jpg"));
    ASSERT_EQ(encodeFile(lumora::testing::makeTestPicture(), clean), QString());
    QFile f(clean);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray jpeg = f.readAll();
    f.close();
    // An EXIF block whose first IFD lies far beyond its end.
    const QByteArray payload = QByteArray("Exif\0\0II*\0\xF0\xFF\xFF\x0F", 14) + QByteArray(40, '\x11');
    // FF E1 is the APP1 marker. The length after it is big-endian and counts its own two bytes but
    // not the marker: 14 + 40 bytes of payload give 56, written as 00 38.
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    const QString damaged = dir.filePath(QStringLiteral("damaged.jpg"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first two bytes are the start-of-image marker, which has to stay in front; the new
    // segment goes right behind it.
    out.write(jpeg.left(2) + segment + payload + jpeg.mid(2));
    // Closing writes out what is still buffered, before convertFile opens the file by its path.
    out.close();
    for (const char *ext : {"jpg", "png", "tif"})
        EXPECT_EQ(convertFile(damaged, dir.filePath(QStringLiteral("out.") + QLatin1String(ext))), QString())
            << ext;
}

// WebP has no encoder of ours yet to hand the profile to: exiv2 writes it
// with the other blocks into what libwebp (through vips) wrote.
TEST(Metadata, WebpTakesBlocksAndProfileThroughExiv2)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QString png = dir.filePath(QStringLiteral("plain.png")),
                  webp = dir.filePath(QStringLiteral("plain.webp"));
    ASSERT_TRUE(lumora::testing::makeTaggedPhoto(photo));
    ASSERT_TRUE(lumora::testing::makeTestPicture(QSize(48, 32)).save(png));
    lumora::testing::runTool(QStringLiteral("vips"), {QStringLiteral("copy"), png, webp});
    QFile in(webp);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray plain = in.readAll();
    const DecodeResult r = decodeFile(photo);
    // Works on the bytes in memory. The profile is passed as an argument of its own, beside the
    // metadata it came with.
    const QByteArray tagged = writeMetadataBlocks(plain, r.metadata, QSize(48, 32), r.metadata.icc);
    const QString target = dir.filePath(QStringLiteral("tagged.webp"));
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tagged);
    out.close();
    const QString tags = exiv2Tags(target);
    for (const QString &tag : lumora::testing::taggedPhotoTags()) {
        if (tag.startsWith(QLatin1String("Iptc."))) // WebP has no place for IPTC
            continue;
        EXPECT_TRUE(tags.contains(tag)) << tag.toStdString() << " missing from " << tags.toStdString();
    }
    EXPECT_EQ(exiv2Profile(target), lumora::testing::adobeRgbProfile());
    // The blocks were put into a finished file, so the picture in it must still decode.
    EXPECT_TRUE(decodeFile(target).ok());
}

// A picture made in the program carries nothing, and nothing is added.
TEST(Metadata, PictureWithoutMetadataGetsNone)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("plain.jpg"));
    ASSERT_EQ(encodeFile(lumora::testing::makeTestPicture(), target), QString());
    EXPECT_FALSE(exiv2Tags(target).contains(QStringLiteral("Exif.")));
    EXPECT_TRUE(exiv2Profile(target).isEmpty());
}

TEST(Metadata, QualityChangesTheJpeg)
{
    const QImage picture = lumora::testing::makeTestPicture(QSize(120, 90));
    EncodeOptions low, high;
    low.quality = 20;
    high.quality = 95;
    const EncodeResult a = encodeData(picture, QStringLiteral(".JPG"), low);
    const EncodeResult b = encodeData(picture, QStringLiteral(".JPG"), high);
    // Without this check, a failed low-quality encode with no data would pass the size comparison
    // below.
    ASSERT_TRUE(a.ok() && b.ok());
    // Asks for less than half the size, not merely a smaller file, so a quality setting with
    // hardly any effect fails.
    EXPECT_LT(a.data.size() * 2, b.data.size());
}

} // namespace
