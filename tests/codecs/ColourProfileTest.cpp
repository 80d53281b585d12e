// Embedded colour profiles: pictures decode to the sRGB values a colour-
// managed reader (vips icc_transform, through lcms2) gives, thumbnails
// included, and are written back in the space their file declared.
#include "CaseName.h"
#include "TaggedPhoto.h"
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"

#include <QColorSpace>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace lumora::codecs;
using lumora::testing::compare;

namespace {

// Flat 16 x 16 patches: the primaries (outside sRGB in the wide spaces),
// greys, skin and sky tones.
QImage patches(const std::vector<QRgb> &colours, int columns = 4)
{
    const int rows = int(colours.size() + columns - 1) / columns;
    QImage img(columns * 16, rows * 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (size_t i = 0; i < colours.size(); ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                img.setPixel(int(i % columns) * 16 + x, int(i / columns) * 16 + y, colours[i]);
    return img;
}

const std::vector<QRgb> wideColours = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xff00ffff,
                                       0xffffffff, 0xff808080, 0xff202020, 0xffd2a080,
                                       0xff5a8cc8, 0xff2d5a3c, 0xfff0e6c8, 0xff000000};
// Inside sRGB's gamut in every space used here, so they survive the trip.
const std::vector<QRgb> moderateColours = {0xffc87850, 0xff5a8cc8, 0xff808080, 0xff46503c,
                                           0xfff0e6c8, 0xffa0a0b4, 0xff785a3c, 0xffdcc8b4};

QString writeWithProfile(const QString &path, const QImage &picture, const QByteArray &icc)
{
    EncodeOptions options;
    options.metadata.icc = icc; // the pixels are values in that space
    return encodeFile(picture, path, options);
}

// The picture in sRGB as vips converts it with its embedded profile.
QImage vipsSrgb(const QString &source, const QString &dir)
{
    const QString out = dir + QStringLiteral("/vips-srgb.png");
    QFile::remove(out);
    lumora::testing::runTool(QStringLiteral("vips"), {QStringLiteral("icc_transform"), source, out,
                                                      QStringLiteral("srgb"), QStringLiteral("--embedded")});
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

struct ProfileCase
{
    const char *name;
    // Writes the test picture to dir with its profile; the file's path.
    QString (*make)(const QString &dir);
    int tolerance; // largest difference per channel against vips
};

void PrintTo(const ProfileCase &c, std::ostream *os)
{
    *os << c.name;
}

const ProfileCase profileCases[] = {
    {"Adobe RGB PNG",
     [](const QString &dir) {
         const QString f = dir + QStringLiteral("/adobe.png");
         return writeWithProfile(f, patches(wideColours), QColorSpace(QColorSpace::AdobeRgb).iccProfile())
                        .isEmpty()
                    ? f
                    : QString();
     },
     3},
    {"Display P3 JPEG",
     [](const QString &dir) {
         const QString f = dir + QStringLiteral("/p3.jpg");
         return writeWithProfile(f, patches(wideColours), QColorSpace(QColorSpace::DisplayP3).iccProfile())
                        .isEmpty()
                    ? f
                    : QString();
     },
     3},
    {"Adobe RGB TIFF",
     [](const QString &dir) {
         const QString f = dir + QStringLiteral("/adobe.tif");
         return writeWithProfile(f, patches(wideColours), QColorSpace(QColorSpace::AdobeRgb).iccProfile())
                        .isEmpty()
                    ? f
                    : QString();
     },
     3},
    // HEIF pictures decode in the helper program, which hands the profile back.
    {"Display P3 AVIF",
     [](const QString &dir) {
         const QString png = dir + QStringLiteral("/plain.png"), p3 = dir + QStringLiteral("/p3.png"),
                       f = dir + QStringLiteral("/p3.avif");
         if (!patches(wideColours).save(png))
             return QString();
         lumora::testing::runTool(QStringLiteral("vips"),
                                  {QStringLiteral("icc_transform"), png, p3, QStringLiteral("p3")});
         lumora::testing::runTool(QStringLiteral("vips"), {QStringLiteral("copy"), p3, f});
         return QFile::exists(f) ? f : QString();
     },
     3},
    // A LUT-based CMYK profile (vips' own), which only lcms2 applies.
    {"CMYK JPEG",
     [](const QString &dir) {
         const QString png = dir + QStringLiteral("/plain.png"), f = dir + QStringLiteral("/cmyk.jpg");
         if (!patches(wideColours).save(png))
             return QString();
         lumora::testing::runTool(QStringLiteral("vips"),
                                  {QStringLiteral("icc_transform"), png, f, QStringLiteral("cmyk")});
         return QFile::exists(f) ? f : QString();
     },
     3},
};

class EmbeddedProfile : public ::testing::TestWithParam<ProfileCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(EmbeddedProfile, DecodesToTheSrgbVipsGives)
{
    const QString file = GetParam().make(dir.path());
    ASSERT_FALSE(file.isEmpty());
    const QImage expected = vipsSrgb(file, dir.path());
    ASSERT_FALSE(expected.isNull());
    const DecodeResult r = decodeFile(file);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.metadata.convertedToSrgb);
    EXPECT_LE(compare(r.image, expected).max, GetParam().tolerance);
}

TEST_P(EmbeddedProfile, ThumbnailIsInSrgbToo)
{
    const QString file = GetParam().make(dir.path());
    ASSERT_FALSE(file.isEmpty());
    const QImage expected = vipsSrgb(file, dir.path());
    ThumbnailRequest request;
    request.box = QSize(32, 24);
    const Thumbnail t = makeThumbnail(file, request);
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    ASSERT_EQ(t.image.size(), QSize(32, 24));
    // The middle of each patch, clear of the resampling at its edges.
    for (int i = 0; i < int(wideColours.size()); ++i) {
        const QRgb got = t.image.pixel((i % 4) * 8 + 4, (i / 4) * 8 + 4);
        const QRgb want = expected.pixel((i % 4) * 16 + 8, (i / 4) * 16 + 8);
        EXPECT_LE(qAbs(qRed(got) - qRed(want)) + qAbs(qGreen(got) - qGreen(want)) +
                      qAbs(qBlue(got) - qBlue(want)),
                  3 * (GetParam().tolerance + 2))
            << "patch " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EmbeddedProfile, ::testing::ValuesIn(profileCases),
                         [](const auto &p) { return lumora::testing::caseName(p.param.name); });

// A camera's preview in the EXIF block is in the photo's space, which only
// the photo's profile names: the thumbnail made from it is converted with
// that profile. The preview shows other colours than the photo here, so
// the test sees which of the two the thumbnail came from.
TEST(ColourProfile, CameraPreviewTakesThePhotosProfile)
{
    QTemporaryDir dir;
    const QByteArray p3 = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    const QImage photo = patches(wideColours).scaled(320, 240);
    const QImage preview = patches(moderateColours, 4).scaled(160, 120);
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_EQ(writeWithProfile(file, photo, p3), QString());
    ASSERT_EQ(encodeFile(preview, dir.filePath(QStringLiteral("photo-thumb.jpg"))), QString());
    ASSERT_TRUE(lumora::testing::runExiv2({QStringLiteral("-it"), file}));
    // What the preview's values mean in Display P3, as vips converts them.
    const QString tagged = dir.filePath(QStringLiteral("preview-p3.png"));
    ASSERT_EQ(writeWithProfile(tagged, decodeFile(dir.filePath(QStringLiteral("photo-thumb.jpg"))).image, p3),
              QString());
    const QImage expected = vipsSrgb(tagged, dir.path());
    ASSERT_EQ(expected.size(), QSize(160, 120));

    ThumbnailRequest request;
    request.box = QSize(160, 120);
    const Thumbnail t = makeThumbnail(file, request);
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(t.image.size(), QSize(160, 120));
    EXPECT_LE(compare(t.image, expected).max, 3);
}

struct WriteBackCase
{
    const char *from;
    const char *to;
    bool keepsProfile; // else written as sRGB with no profile
};

void PrintTo(const WriteBackCase &c, std::ostream *os)
{
    *os << c.from << " to " << c.to;
}

class WriteBack : public ::testing::TestWithParam<WriteBackCase>
{
};

// Pixels shown in sRGB go back into the file's own space (Adobe RGB here)
// with its profile; a format without a profile gets the sRGB values.
TEST_P(WriteBack, SavedPixelsAreInTheDeclaredSpace)
{
    QTemporaryDir dir;
    const QImage stored = patches(moderateColours);
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    const QString source = dir.filePath(QStringLiteral("source.") + QLatin1String(GetParam().from));
    ASSERT_EQ(writeWithProfile(source, stored, adobe), QString());
    const DecodeResult shown = decodeFile(source);
    ASSERT_TRUE(shown.ok());
    ASSERT_TRUE(shown.metadata.convertedToSrgb);

    EncodeOptions options;
    options.metadata = shown.metadata;
    const QString target = dir.filePath(QStringLiteral("saved.") + QLatin1String(GetParam().to));
    ASSERT_EQ(encodeFile(shown.image, target, options), QString());
    DecodeRequest asStored;
    asStored.toSrgb = false;
    const DecodeResult written = decodeFile(target, asStored);
    ASSERT_TRUE(written.ok());
    if (GetParam().keepsProfile) {
        EXPECT_EQ(written.metadata.icc, adobe);
        // Eight bits each way: a level or two of rounding, no more.
        EXPECT_LE(compare(written.image, decodeFile(source, asStored).image).max, 2);
    } else {
        EXPECT_TRUE(written.metadata.icc.isEmpty());
        EXPECT_LE(compare(written.image, shown.image).max, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WriteBack,
    ::testing::Values(WriteBackCase{"png", "png", true}, WriteBackCase{"png", "tif", true},
                      WriteBackCase{"tif", "png", true}, WriteBackCase{"png", "bmp", false}),
    [](const auto &p) { return lumora::testing::caseName(std::string(p.param.from) + " to " + p.param.to); });

// A profile QColorSpace cannot represent (CMYK) cannot take the pixels back:
// they are written as sRGB and declared so.
TEST(ColourProfile, UnrepresentableProfileIsWrittenAsSrgb)
{
    QTemporaryDir dir;
    const QString file = profileCases[4].make(dir.path()); // CMYK
    ASSERT_FALSE(file.isEmpty());
    const DecodeResult shown = decodeFile(file);
    ASSERT_TRUE(shown.ok());
    EncodeOptions options;
    options.metadata = shown.metadata;
    const QString target = dir.filePath(QStringLiteral("saved.png"));
    ASSERT_EQ(encodeFile(shown.image, target, options), QString());
    EXPECT_EQ(lumora::testing::exiv2Profile(target), QColorSpace(QColorSpace::SRgb).iccProfile());
    EXPECT_LE(compare(decodeFile(target).image, shown.image).max, 1);
}

// An sRGB profile with table curves (as many cameras embed) is sRGB: the
// pixels are not touched, on reading nor on writing back.
TEST(ColourProfile, TabulatedSrgbLeavesPixelsAlone)
{
    QList<uint16_t> table;
    for (int i = 0; i < 1024; ++i) {
        const double v = i / 1023.0;
        table << uint16_t(qRound(65535 * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4))));
    }
    const QByteArray icc = QColorSpace(QColorSpace::Primaries::SRgb, table).iccProfile();
    ASSERT_FALSE(icc.isEmpty());
    QTemporaryDir dir;
    const QImage stored = patches(wideColours);
    const QString source = dir.filePath(QStringLiteral("camera.png"));
    ASSERT_EQ(writeWithProfile(source, stored, icc), QString());
    const DecodeResult shown = decodeFile(source);
    ASSERT_TRUE(shown.metadata.convertedToSrgb);
    EXPECT_EQ(compare(shown.image, stored).max, 0);
    EncodeOptions options;
    options.metadata = shown.metadata;
    const QString target = dir.filePath(QStringLiteral("saved.png"));
    ASSERT_EQ(encodeFile(shown.image, target, options), QString());
    DecodeRequest asStored;
    asStored.toSrgb = false;
    const DecodeResult written = decodeFile(target, asStored);
    EXPECT_EQ(written.metadata.icc, icc);
    EXPECT_EQ(compare(written.image, stored).max, 0);
}

// Converting passes the stored pixels and their profile through untouched.
TEST(ColourProfile, ConvertKeepsStoredPixels)
{
    QTemporaryDir dir;
    const QImage stored = patches(wideColours);
    const QString source = dir.filePath(QStringLiteral("adobe.png"));
    ASSERT_EQ(writeWithProfile(source, stored, QColorSpace(QColorSpace::AdobeRgb).iccProfile()), QString());
    const QString target = dir.filePath(QStringLiteral("copy.tif"));
    ASSERT_EQ(convertFile(source, target), QString());
    DecodeRequest asStored;
    asStored.toSrgb = false;
    EXPECT_EQ(compare(decodeFile(target, asStored).image, stored).max, 0);
}

} // namespace
