#include "core/FileCatalog.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

namespace {

struct Flags
{
    bool picture, media, video, music, sound, text, document, database;
};

struct Case
{
    const char *ext;
    Flags expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.ext;
}

class ClassifyTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ClassifyTest, SetsExactlyTheKindFlags)
{
    TFileCatalog catalog;
    // A previous classification must not leak into this one.
    catalog.ClassifyExtension(".MP3");
    catalog.IsCdAudio = true;
    Globals().CdAudio = true;

    const Case &c = GetParam();
    catalog.ClassifyExtension(QString::fromLatin1(c.ext));
    EXPECT_EQ(catalog.IsPicture, c.expected.picture);
    EXPECT_EQ(catalog.IsMedia, c.expected.media);
    EXPECT_EQ(catalog.IsVideo, c.expected.video);
    EXPECT_EQ(catalog.IsMusic, c.expected.music);
    EXPECT_EQ(catalog.IsSound, c.expected.sound);
    EXPECT_EQ(catalog.IsText, c.expected.text);
    EXPECT_EQ(catalog.IsDocument, c.expected.document);
    EXPECT_EQ(catalog.IsDatabase, c.expected.database);
    EXPECT_EQ(catalog.IsCdAudio, QByteArray(c.ext) == ".CDA");
    // The catalogue only answers; the opener keeps the application's state.
    EXPECT_TRUE(Globals().CdAudio);
}

//                              pic    media  video  music  sound  text   doc    db
constexpr Flags none{false, false, false, false, false, false, false, false};
constexpr Flags picture{true, false, false, false, false, false, false, false};
constexpr Flags mediaOnly{false, true, false, false, false, false, false, false};
constexpr Flags video{false, true, true, false, false, false, false, false};
constexpr Flags musicSound{false, true, false, true, true, false, false, false};
constexpr Flags soundOnly{false, true, false, false, true, false, false, false};
constexpr Flags text{false, false, false, false, false, true, false, false};
constexpr Flags document{false, false, false, false, false, true, true, false};
constexpr Flags database{false, false, false, false, false, false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ClassifyTest,
    ::testing::Values(Case{".JPG", picture}, Case{".WBMP", picture}, Case{".XBM", picture},
                      Case{".DOT", picture}, // listed among the pictures, not the documents
                      Case{".jpg", none},    // callers pass upper case
                      Case{"JPG", none},     // and the dot
                      Case{".WMA", musicSound}, Case{".MP3", musicSound}, Case{".MID", musicSound},
                      Case{".WAV", soundOnly}, Case{".AIFF", soundOnly}, Case{".AVI", video},
                      Case{".MP4", video}, Case{".FLV", video}, Case{".CDA", mediaOnly},
                      Case{".DIVX", mediaOnly}, Case{".VOB", mediaOnly}, Case{".DAT", text},
                      Case{".TXT", text}, Case{".XML", text}, Case{".EML", text}, Case{".HTM", document},
                      Case{".PDF", document}, Case{".WPS", document}, Case{".PHP", document},
                      Case{".XLS", database}, Case{".DB", database}, Case{".ZIP", none}, Case{".ABC", none},
                      Case{"", none}, Case{".", none}));

TEST(FileCatalog, KindsAreListedExactly)
{
    TFileCatalog c;
    EXPECT_EQ(c.KindCaptions[0], "JPEG and JPEG2000 (JPG, JP2 and J2K)");
    EXPECT_EQ(c.KindPatterns[0], "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2");
    EXPECT_EQ(c.KindCaptions[30], "Portable Bitmap (PPM,PXM,MTV,AVS,PGM) "); // trailing blank kept
    EXPECT_EQ(c.KindPatterns[18], "*.RAS,SUN");
    EXPECT_EQ(c.KindPatterns[19], "*.WPG");
    EXPECT_TRUE(c.KindPatterns[33].isEmpty());
    EXPECT_EQ(c.KindCaptions[37], "All Files (*.*)");
    EXPECT_EQ(c.KindPatterns[31].count(';') + 1, 42);
    EXPECT_EQ(c.PictureExts.size(), c.PictureLast + 1);
    EXPECT_EQ(c.MediaExts.size(), c.MediaLast + 1);
    EXPECT_EQ(c.TextExts.size(), c.TextLast + 1);
    EXPECT_EQ(c.DatabaseExts.size(), c.DatabaseLast + 1);
    EXPECT_EQ(c.PictureExts[51], "WBMP");
    EXPECT_EQ(c.MediaExts[17], "WMA");
    EXPECT_EQ(c.TextExts[25], "CDA");
}

TEST(FileCatalog, ExtensionOfAPath)
{
    EXPECT_EQ(TFileCatalog::UpperExtension("/x/photo.jpg"), ".JPG");
    EXPECT_EQ(TFileCatalog::UpperExtension("/x.y/readme"), "");
    EXPECT_EQ(TFileCatalog::UpperExtension("/x/archive.tar.gz"), ".GZ");
}

TEST(FileCatalog, MasksHandleOddLists)
{
    TFileCatalog c;
    EXPECT_EQ(c.MasksFor(18), (QStringList{"*.RAS", "*.SUN"}));
    EXPECT_EQ(c.MasksFor(26), (QStringList{"*.SND", "*.WAV"}));
    const QStringList media = c.MasksFor(TFileCatalog::KindAllMedia);
    EXPECT_TRUE(media.contains("*.MP4"));
    EXPECT_EQ(media.count("*.WMA"), 1);
    EXPECT_TRUE(c.MasksFor(-1).isEmpty());
    EXPECT_TRUE(c.MasksFor(38).isEmpty());
}

TEST(FileCatalog, DialogFilterJoinsCaptionAndTrimmedPatterns)
{
    TFileCatalog c;
    EXPECT_EQ(c.DialogFilter(2), "JPEG and JPEG2000 (JPG, JP2 and J2K)|*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2|"
                                 "TIFF Formats|*.TIFF;*.TIF|");
}

} // namespace
