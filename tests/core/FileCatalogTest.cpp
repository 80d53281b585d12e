/*
 * Checks which kind flags an extension sets, and how the catalogue's numbered kinds turn into
 * masks and dialog filters. Each Case is run through a catalogue that has already classified
 * something else, so flags must be cleared as well as set. The later tests read the tables
 * directly and then through MasksFor and DialogFilter, with the same kind index selecting caption,
 * patterns and masks. Extensions are matched in upper case with their dot, the form UpperExtension
 * produces from a path.
 */
#include "core/FileCatalog.h"
#include "CaseName.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

namespace {

// Kinds overlap, so several flags may be true at once: .MP3 is media, music and sound. With false
// as the default, an expectation names just the flags that should be set.
struct Flags
{
    bool picture = false, media = false, video = false, music = false, sound = false, text = false,
         document = false, database = false;
};

struct Case
{
    const char *ext;
    Flags expected;
};

// GoogleTest finds this by argument type and uses it to describe the parameter, for example ".PDF"
// -> text document.
void PrintTo(const Case &c, std::ostream *os)
{
    const Flags &f = c.expected;
    *os << '"' << c.ext << "\" ->" << (f.picture ? " picture" : "") << (f.media ? " media" : "")
        << (f.video ? " video" : "") << (f.music ? " music" : "") << (f.sound ? " sound" : "")
        << (f.text ? " text" : "") << (f.document ? " document" : "") << (f.database ? " database" : "");
    if (!(f.picture || f.media || f.video || f.music || f.sound || f.text || f.document || f.database))
        *os << " nothing";
}

class ClassifyTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ClassifyTest, SetsExactlyTheKindFlags)
{
    TFileCatalog catalog;
    // A previous classification must not leak into this one.
    catalog.ClassifyExtension(".MP3");
    // Set by hand because .MP3 does not leave it on; every case except .CDA must now turn it off.
    catalog.IsCdAudio = true;
    // Starts true so that a classifier clearing the shared flag would be noticed below.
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
    // Wrapped in QByteArray to compare the characters; == on two char pointers would compare
    // addresses. CD audio has no field in Flags, so its expectation comes from the extension
    // itself.
    EXPECT_EQ(catalog.IsCdAudio, QByteArray(c.ext) == ".CDA");
    // The catalogue only answers; the opener keeps the application's state.
    EXPECT_TRUE(Globals().CdAudio);
}

// Named combinations the table below draws on. Music comes with sound, but sound can stand without
// music, as for .WAV, and a document also counts as text. mediaOnly is for media with no narrower
// kind, such as .VOB.
constexpr Flags none{};
constexpr Flags picture{.picture = true};
constexpr Flags mediaOnly{.media = true};
constexpr Flags video{.media = true, .video = true};
constexpr Flags musicSound{.media = true, .music = true, .sound = true};
constexpr Flags soundOnly{.media = true, .sound = true};
constexpr Flags text{.text = true};
constexpr Flags document{.text = true, .document = true};
constexpr Flags database{.database = true};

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
                      Case{"", none}, Case{".", none}),
    // ".JPG" and "JPG" are different cases: the dot is spelt out.
    [](const auto &p) {
        // ".JPG" becomes "dotJPG" and "." becomes "dot", while the empty extension hands caseName
        // an empty string.
        std::string name;
        for (const char *c = p.param.ext; *c; ++c)
            name += *c == '.' ? std::string("dot") : std::string(1, *c);
        return lumora::testing::caseName(name);
    });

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
    // Patterns are separated by semicolons, so 41 separators mean 42 patterns.
    EXPECT_EQ(c.KindPatterns[31].count(';') + 1, 42);
    // The Last values are indexes of the final element, not counts, so a list and its Last must
    // change together.
    EXPECT_EQ(c.PictureExts.size(), c.PictureLast + 1);
    EXPECT_EQ(c.MediaExts.size(), c.MediaLast + 1);
    EXPECT_EQ(c.TextExts.size(), c.TextLast + 1);
    EXPECT_EQ(c.DatabaseExts.size(), c.DatabaseLast + 1);
    EXPECT_EQ(c.PictureExts[51], "WBMP");
    EXPECT_EQ(c.MediaExts[17], "WMA");
    // CDA is in the text list too, yet the .CDA case above expects media without text, so list
    // membership alone does not settle the flags.
    EXPECT_EQ(c.TextExts[25], "CDA");
}

TEST(FileCatalog, ExtensionOfAPath)
{
    EXPECT_EQ(TFileCatalog::UpperExtension("/x/photo.jpg"), ".JPG");
    // A dot in a folder name does not count, and in the next path only the last suffix does.
    EXPECT_EQ(TFileCatalog::UpperExtension("/x.y/readme"), "");
    EXPECT_EQ(TFileCatalog::UpperExtension("/x/archive.tar.gz"), ".GZ");
}

TEST(FileCatalog, MasksHandleOddLists)
{
    TFileCatalog c;
    // The stored pattern is "*.RAS,SUN": the comma separates as well, and the bare SUN gains its
    // "*." prefix.
    EXPECT_EQ(c.MasksFor(18), (QStringList{"*.RAS", "*.SUN"}));
    EXPECT_EQ(c.MasksFor(26), (QStringList{"*.SND", "*.WAV"}));
    const QStringList media = c.MasksFor(TFileCatalog::KindAllMedia);
    EXPECT_TRUE(media.contains("*.MP4"));
    // A mask must appear once in the combined media list.
    EXPECT_EQ(media.count("*.WMA"), 1);
    // Indexes on either side of the range 0 to 37 give an empty list.
    EXPECT_TRUE(c.MasksFor(-1).isEmpty());
    EXPECT_TRUE(c.MasksFor(38).isEmpty());
}

TEST(FileCatalog, DialogFilterJoinsCaptionAndTrimmedPatterns)
{
    TFileCatalog c;
    // The argument is a count of kinds from index 0, so 2 covers kinds 0 and 1. Each adds its
    // caption and patterns, both closed by a bar, including the last.
    EXPECT_EQ(c.DialogFilter(2), "JPEG and JPEG2000 (JPG, JP2 and J2K)|*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2|"
                                 "TIFF Formats|*.TIFF;*.TIF|");
}

} // namespace
