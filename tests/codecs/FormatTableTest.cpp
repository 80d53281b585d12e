// Every save and conversion format written, read back by us and, where one
// exists, by an independent reader; every readable format read from a
// generated sample.
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"
#include "imaging/ColorDepth.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora::codecs;
using lumora::testing::compare;
using lumora::testing::makeTestPicture;

namespace {

// The values index the checks array in PrintTo, so a new or moved entry here needs the same change
// there, or failure messages name the wrong check.
enum class Check
{
    Exact,      // pixels come back unchanged at 24 bits
    Lossy,      // small differences allowed
    Palette,    // 24 bits come back quantised; reduced palettes exactly
    Grey,       // grey levels of the picture come back
    BlackWhite, // only black and white come back
};

// Also an index into an array in PrintTo, so both orders must agree. None limits a format to the
// round trip through our own reader.
enum class Reader
{
    None,
    Gm,  // GraphicsMagick
    Vips // libvips (JPEG 2000)
};

// One row of the table. The extension keeps its leading dot: the path builder appends it as it
// stands, and the test-name generators skip it with ext + 1, so ".JPG" gives a test named JPG.
struct FormatCase
{
    const char *ext;
    Check check;
    Reader reader;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    static const char *const checks[] = {"exact", "lossy", "palette", "grey", "black and white"};
    static const char *const readers[] = {"no reader", "GraphicsMagick", "libvips"};
    *os << c.ext << ", " << checks[int(c.check)] << ", read back by " << readers[int(c.reader)];
}

// The fifteen save formats and the conversion targets, once each.
const FormatCase formatCases[] = {
    {".JPG", Check::Lossy, Reader::Gm},      {".GIF", Check::Palette, Reader::Gm},
    {".TIF", Check::Exact, Reader::Gm},      {".PCX", Check::Exact, Reader::Gm},
    {".PNG", Check::Exact, Reader::Gm},      {".BMP", Check::Exact, Reader::Gm},
    {".TGA", Check::Exact, Reader::Gm},      {".PXM", Check::Exact, Reader::Gm},
    {".PPM", Check::Exact, Reader::Gm},      {".PGM", Check::Grey, Reader::Gm},
    {".PBM", Check::BlackWhite, Reader::Gm}, {".JP2", Check::Exact, Reader::Vips},
    {".J2K", Check::Exact, Reader::Vips},    {".DCX", Check::Exact, Reader::Gm},
    {".ICO", Check::Exact, Reader::None},    {".CUR", Check::Exact, Reader::Gm},
    {".PCD", Check::Lossy, Reader::Gm},      {".WMF", Check::Lossy, Reader::Gm},
    {".EMF", Check::Exact, Reader::None},    {".FAX", Check::BlackWhite, Reader::Gm},
    {".XPM", Check::Palette, Reader::Gm},    {".XBM", Check::BlackWhite, Reader::Gm},
    {".CUT", Check::Grey, Reader::Gm},       {".PSD", Check::Exact, Reader::None},
    {".EPS", Check::Lossy, Reader::Gm},      {".RAS", Check::Exact, Reader::Gm},
    {".PDF", Check::Lossy, Reader::Gm},      {".PCT", Check::Exact, Reader::Gm},
    {".CLP", Check::Exact, Reader::None},    {".XWD", Check::Exact, Reader::Gm},
    {".SGI", Check::Exact, Reader::Gm},      {".HDP", Check::Exact, Reader::None},
};

class FormatTable : public ::testing::TestWithParam<FormatCase>
{
protected:
    // GoogleTest builds a new fixture for each test, so every case writes into its own directory,
    // which is removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString pathFor(const char *ext) const
    {
        return dir.filePath(QStringLiteral("picture") + QString::fromLatin1(ext));
    }
};

QImage greyOf(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The ASSERT lines return from this helper only, not from the calling test. A mismatch with our
// reader therefore still lets the independent reader run and report too. The formats with a fixed
// output size leave early, before the size and pixel checks.
void expectMatches(const FormatCase &c, const QImage &original, const QImage &decoded, const char *who)
{
    SCOPED_TRACE(who);
    ASSERT_FALSE(decoded.isNull());
    if (QByteArray(c.ext) == ".PCD") { // Photo CD has one fixed base size
        EXPECT_EQ(decoded.size(), QSize(768, 512));
        return;
    }
    if (QByteArray(c.ext) == ".FAX") { // scaled to the standard fax line
        EXPECT_EQ(decoded.width(), 1728);
        // Any height from 1040 to 1056 passes, which leaves room for rounding in the scaling.
        EXPECT_NEAR(decoded.height(), 1048, 8);
        EXPECT_LE(lumora::imaging::uniqueColorCount(decoded), 2);
        return;
    }
    // Fatal, so pictures of different sizes do not reach the pixel comparisons below.
    ASSERT_EQ(decoded.size(), original.size());
    switch (c.check) {
    case Check::Exact:
        EXPECT_EQ(compare(original, decoded).max, 0);
        break;
    case Check::Lossy:
        // Only the mean is bounded, so single pixels may be far off, as at sharp edges, while a
        // wrong picture still fails.
        EXPECT_LT(compare(original, decoded).mean, 10.0);
        break;
    case Check::Palette:
        // The colour count alone would accept a picture of one flat colour; the mean on the next
        // line ties the result to the original.
        EXPECT_LE(lumora::imaging::uniqueColorCount(decoded), 256);
        EXPECT_LT(compare(original, decoded).mean, 10.0);
        break;
    case Check::Grey:
        // The original is turned grey first, since its colours cannot come back. One level of
        // difference is allowed for rounding in the two grey conversions.
        EXPECT_LE(compare(greyOf(original), decoded).max, 1);
        break;
    case Check::BlackWhite:
        EXPECT_LE(lumora::imaging::uniqueColorCount(decoded), 2);
        EXPECT_LT(compare(greyOf(original), greyOf(decoded)).mean, 110.0); // dithered, not blank
        break;
    }
}

// The tool converts the file to a scratch PNG, which our own decoder then loads, so a broken PNG
// reader fails these cases too. The decode result is not checked here: a null image is caught by
// the first assertion in expectMatches. Callers must skip Reader::None, for which no tool runs and
// no scratch file is made.
QImage readWithIndependentTool(Reader reader, const QString &path, const QString &scratchPng)
{
    // What a careful user of the tool would pass for files that do not
    // describe themselves: fax line width, metafile density, Photo CD level.
    const QString ext = path.section(QLatin1Char('.'), -1).toUpper();
    // These settings go before the input path on the command line, because gm applies -size and
    // -density while reading the files that follow them.
    QStringList hints;
    if (ext == QStringLiteral("FAX"))
        hints = {QStringLiteral("-size"), QStringLiteral("1728")};
    if (QStringList{"WMF", "EPS"}.contains(ext))
        hints = {QStringLiteral("-density"), QStringLiteral("96")};
    // Picking one frame keeps the output to a single PNG; a file with several frames could
    // otherwise be written as several numbered files, leaving nothing at the scratch path. For PCD
    // the chosen frame must be the 768 x 512 one that expectMatches demands.
    const QString frame = ext == QStringLiteral("PCD") ? QStringLiteral("[3]") : QStringLiteral("[0]");
    if (reader == Reader::Gm)
        lumora::testing::runTool(QStringLiteral("gm"),
                                 QStringList{QStringLiteral("convert")} + hints +
                                     QStringList{path + frame, QStringLiteral("PNG32:") + scratchPng});
    else if (reader == Reader::Vips)
        lumora::testing::runTool(QStringLiteral("vips"), {QStringLiteral("copy"), path, scratchPng});
    const DecodeResult r = decodeFile(scratchPng);
    return r.image;
}

TEST_P(FormatTable, WritesAndReadsBack)
{
    const FormatCase c = GetParam();
    ASSERT_TRUE(canWrite(QString::fromLatin1(c.ext))) << c.ext;
    const QImage original = makeTestPicture();
    const QString path = pathFor(c.ext);
    // encodeFile returns its error text, so an empty string means success. The format is given
    // only by the extension in the path.
    const QString error = encodeFile(original, path, {});
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    const DecodeResult ours = decodeFile(path);
    ASSERT_TRUE(ours.ok()) << qPrintable(ours.error);
    expectMatches(c, original, ours.image, "our reader");
    if (c.reader != Reader::None)
        expectMatches(c, original, readWithIndependentTool(c.reader, path, dir.filePath("check.png")),
                      "independent reader");
}

INSTANTIATE_TEST_SUITE_P(SaveAndConvertFormats, FormatTable, ::testing::ValuesIn(formatCases),
                         [](const auto &p) { return std::string(p.param.ext + 1); });

// Selects from the main table, so a new row marked Exact or Palette joins the reduced-palette
// tests without further work. Lossy, Grey and BlackWhite rows stay out because they do not promise
// the exact colours back.
std::vector<FormatCase> paletteCases()
{
    std::vector<FormatCase> v;
    for (const FormatCase &c : formatCases)
        if (c.check == Check::Exact || c.check == Check::Palette)
            v.push_back(c);
    return v;
}

// A separate suite name lets these tests run on the filtered cases alone; added to FormatTable,
// they would run for every row. The directory and path helper are inherited.
class PaletteFormats : public FormatTable
{
};

// A reduced palette keeps at most 2^n colours and stays close to the
// picture; lossless formats bring exactly those colours back.
TEST_P(PaletteFormats, KeepReducedPalettes)
{
    const FormatCase c = GetParam();
    const QImage original = makeTestPicture();
    for (int bits : {8, 4, 1}) {
        SCOPED_TRACE(bits);
        EncodeOptions options;
        options.bitsPerPixel = bits;
        // The path is the same for all three depths, so each pass overwrites the file of the one
        // before.
        const QString path = pathFor(c.ext);
        const QString error = encodeFile(original, path, options);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        const DecodeResult back = decodeFile(path);
        ASSERT_TRUE(back.ok()) << qPrintable(back.error);
        // The limits are 256, 16 and 2 colours for 8, 4 and 1 bits.
        EXPECT_LE(lumora::imaging::uniqueColorCount(back.image), qint64(1) << bits);
        // The reference is the reduced picture, as the original would differ by the reduction
        // itself. A maximum of 0 means encodeFile must reduce exactly as convertDepth does with
        // these settings, so a change to either side alone breaks this test.
        const QImage expected = lumora::imaging::convertDepth(original, {bits, true});
        EXPECT_EQ(compare(expected, back.image).max, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LosslessFormats, PaletteFormats, ::testing::ValuesIn(paletteCases()),
                         [](const auto &p) { return std::string(p.param.ext + 1); });

TEST(FormatTableRegistry, OsTwoBitmapHasTheOldHeader)
{
    QTemporaryDir dir;
    EncodeOptions options;
    options.bmpFlavour = BmpFlavour::Os2;
    const EncodeResult r = encodeData(makeTestPicture(), QStringLiteral(".BMP"), options);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    // The BMP file header takes 14 bytes, so offset 14 holds the low byte of the next header's
    // size. The common BITMAPINFOHEADER would give 40 here.
    EXPECT_EQ(quint8(r.data[14]), 12); // BITMAPCOREHEADER size
    const DecodeResult back =
        decodeData(ByteView(reinterpret_cast<const uchar *>(r.data.constData()), size_t(r.data.size())),
                   QStringLiteral(".BMP"));
    ASSERT_TRUE(back.ok()) << qPrintable(back.error);
    // The picture is generated a second time, which relies on makeTestPicture giving the same
    // pixels on each call.
    EXPECT_EQ(compare(makeTestPicture(), back.image).max, 0);
}

TEST(FormatTableRegistry, UnservedFormatsSayWhy)
{
    // The first three are also in the catalogue list of the next test and .XYZ is not, so listed
    // and unlisted extensions must both give the same kind of message.
    for (const char *ext : {".AWD", ".AFP", ".FPX", ".XYZ"}) {
        const QByteArray junk(64, 'x');
        const DecodeResult r = decodeData(ByteView(reinterpret_cast<const uchar *>(junk.constData()), 64),
                                          QString::fromLatin1(ext));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Lumora cannot read"))) << qPrintable(r.error);
    }
    EXPECT_FALSE(encodeData(makeTestPicture(), QStringLiteral(".AWD")).ok());
}

TEST(FormatTableRegistry, EveryCatalogueExtensionIsKnown)
{
    // The picture extensions of the file-type catalogue, plus those the open
    // dialogs' wildcard lists name.
    const char *catalogue[] = {"JPG",  "JPE", "JPEG", "JP2",  "TIFF", "TIF", "J2K", "BMP", "ICO", "CUR",
                               "PCX",  "DCX", "PCD",  "HDP",  "AWD",  "WMF", "EMF", "FAX", "XPM", "WMP",
                               "PBM",  "CUT", "PSD",  "PNG",  "TGA",  "EPS", "JBG", "RAS", "SUN", "PCT",
                               "CLP",  "XBM", "CIN",  "ANI",  "SGI",  "AVS", "PGM", "PPM", "PXM", "MTV",
                               "GIF",  "DPX", "AFP",  "PALM", "PS",   "DOT", "PAL", "RLA", "RGB", "VICAR",
                               "WBMP", "FPX", "DIC",  "IFF",  "WPG",  "ZKT", "ICA", "XWD"};
    for (const char *ext : catalogue) {
        const FormatInfo *f = findFormat(QStringLiteral(".") + QString::fromLatin1(ext));
        // Fatal because the next line dereferences the pointer. That line only records a failure,
        // so one run can report several formats that have neither a decoder nor a reason.
        ASSERT_NE(f, nullptr) << ext;
        EXPECT_TRUE(f->decode || f->whyNot) << ext;
    }
}

} // namespace

namespace {

// Formats we only read, made by an independent writer (libvips).
class ReadOnlyFormats : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ReadOnlyFormats, ReadsASampleMadeByAnotherProgram)
{
    QTemporaryDir dir;
    const QImage original = makeTestPicture(QSize(64, 48));
    const QString png = dir.filePath(QStringLiteral("source.png"));
    ASSERT_TRUE(encodeFile(original, png).isEmpty());
    const QString sample = dir.filePath(QStringLiteral("sample.") + QString::fromLatin1(GetParam()));
    // The bracketed suffix is how libvips takes save options in a file name, and the extension
    // before it selects the writer. High quality keeps the coding loss well below the mean limit
    // checked at the end.
    lumora::testing::runTool(QStringLiteral("vips"),
                             {QStringLiteral("copy"), png, sample + QStringLiteral("[Q=95]")});
    // Stops here when the installed vips lacks the codec, so that this is not mistaken for a fault
    // in our decoder.
    ASSERT_TRUE(QFileInfo::exists(sample)) << "vips could not write " << GetParam();
    const DecodeResult r = decodeFile(sample);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.facts.size, original.size());
    EXPECT_LT(compare(original, r.image).mean, 10.0);
}

// These names carry no dot, so the generator uses them whole, and the test adds the dot when it
// builds the sample's path.
INSTANTIATE_TEST_SUITE_P(Samples, ReadOnlyFormats, ::testing::Values("webp", "avif"),
                         [](const auto &p) { return std::string(p.param); });

} // namespace
