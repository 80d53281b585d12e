// Files that lie about themselves: special files named like pictures,
// headers claiming far more pixels than the file can hold, files cut short,
// and files renamed from another format. Each ends in a clear error (or, for
// a picture cut short that still shows its top, in a picture with a warning),
// never in a hang, a blank "success" or a decoder of another format.
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"
#include "support/ByteAppend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora::codecs;

namespace {

ByteView view(const QByteArray &a)
{
    return ByteView(reinterpret_cast<const uchar *>(a.constData()), size_t(a.size()));
}

QByteArray encoded(const QString &extension, QSize size = QSize(256, 192))
{
    const EncodeResult r = encodeData(lumora::testing::makeTestPicture(size), extension);
    EXPECT_TRUE(r.ok()) << qPrintable(r.error);
    return r.data;
}

// GIF with a two-colour table and one frame covering the screen, up to the
// LZW minimum code size: 30 bytes.
QByteArray gifHead(quint32 width, quint32 height)
{
    QByteArray g("GIF89a");
    le16(g, width);
    le16(g, height);
    g += char(0x80); // global colour table of two entries
    g += char(0);
    g += char(0);
    g += QByteArray("\0\0\0\xFF\xFF\xFF", 6);
    g += ',';
    le16(g, 0);
    le16(g, 0);
    le16(g, width);
    le16(g, height);
    g += char(0);
    g += char(2);
    return g;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Minimal 8-bit grey TIFF: its strips at the offsets given (counted from the
// end of the directory, where the pixel bytes follow) with their byte counts.
QByteArray tiff(quint32 width, quint32 height, quint32 rowsPerStrip, const QList<quint32> &offsets,
                const QList<quint32> &counts, const QByteArray &pixels, quint16 compression = 1)
{
    QByteArray t("II*\0", 4);
    le32(t, 8);
    const int entries = 9;
    const quint32 arrays = 8 + 2 + entries * 12 + 4; // after the directory
    const quint32 many = quint32(offsets.size()) > 1;
    const quint32 data = arrays + (many ? 8 * quint32(offsets.size()) : 0);
    le16(t, entries);
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        le16(t, tag);
        le16(t, type);
        le32(t, count);
        if (type == 3 && count == 1) {
            le16(t, value);
            le16(t, 0);
        } else {
            le32(t, value);
        }
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, compression);
    entry(262, 3, 1, 1);
    entry(273, 4, quint32(offsets.size()), many ? arrays : offsets[0] + data);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, quint32(counts.size()), many ? arrays + 4 * quint32(offsets.size()) : counts[0]);
    le32(t, 0);
    if (many) {
        for (quint32 o : offsets)
            le32(t, o + data);
        for (quint32 c : counts)
            le32(t, c);
    }
    return t + pixels;
}

QByteArray psd(quint32 width, quint32 height, int depth, int compression, qsizetype dataBytes)
{
    QByteArray p("8BPS");
    be16(p, 1);
    p += QByteArray(6, '\0');
    be16(p, 3); // RGB
    be32(p, height);
    be32(p, width);
    be16(p, quint32(depth));
    be16(p, 3);
    be32(p, 0);
    be32(p, 0);
    be32(p, 0);
    be16(p, quint32(compression));
    return p + QByteArray(dataBytes, '\x7F');
}

// A header claiming width x height over data that cannot hold it.
struct Bomb
{
    const char *name;
    const char *extension;
    QByteArray (*make)();
};

void PrintTo(const Bomb &b, std::ostream *os)
{
    *os << b.name << " (" << b.extension << ")";
}

const Bomb bombs[] = {
    {"Gif30Bytes", ".GIF", [] { return gifHead(16000, 15600); }},
    {"Gif800Bytes", ".GIF",
     [] {
         QByteArray g = gifHead(15000, 15000);
         for (int i = 0; i < 3; ++i) {
             g += char(255);
             for (int j = 0; j < 255; ++j)
                 g += char((i * 37 + j * 11) & 0xFF);
         }
         return g + QByteArray("\0;", 2);
     }},
    {"Jpeg15000Square", ".JPG",
     [] {
         QByteArray j = encoded(".JPG", QSize(16, 16));
         const qsizetype sof = j.indexOf(QByteArray("\xFF\xC0", 2));
         j[sof + 5] = char(15000 >> 8);
         j[sof + 6] = char(15000 & 0xFF);
         j[sof + 7] = char(15000 >> 8);
         j[sof + 8] = char(15000 & 0xFF);
         return j;
     }},
    {"Png20000x12000", ".PNG",
     [] {
         QByteArray p = encoded(".PNG", QSize(16, 16));
         QByteArray ihdr = p.mid(12, 17); // type and fields
         ihdr[4] = ihdr[5] = 0;
         ihdr[6] = char(20000 >> 8);
         ihdr[7] = char(20000 & 0xFF);
         ihdr[8] = ihdr[9] = 0;
         ihdr[10] = char(12000 >> 8);
         ihdr[11] = char(12000 & 0xFF);
         p.replace(12, 17, ihdr);
         QByteArray crc;
         be32(crc, crc32(ihdr));
         p.replace(29, 4, crc);
         return p;
     }},
    {"TiffRawStripOutsideTheFile", ".TIF",
     [] { return tiff(20000, 12000, 12000, {0}, {240000000}, "0123456789"); }},
    {"AsciiPpm15000Square", ".PPM", [] { return QByteArray("P3\n15000 15000\n255\n0 0 0\n"); }},
    {"Tga15000Square", ".TGA",
     [] {
         QByteArray t("\0\0\2", 3);
         t += QByteArray(9, '\0');
         le16(t, 15000);
         le16(t, 15000);
         return t + QByteArray("\x18\0", 2) + QByteArray(100, '\0');
     }},
    {"Wbmp15000Square", ".WBMP",
     [] { return QByteArray("\0\0\xF5\x18\xF5\x18", 6) + QByteArray(100, '\0'); }},
    {"Psd16BitRaw", ".PSD", [] { return psd(4000, 4000, 16, 0, 64); }},
    {"Psd16BitPackBits", ".PSD", [] { return psd(4000, 4000, 16, 1, 64); }},
    {"Psd8BitPackBitsRowTable", ".PSD", [] { return psd(12000, 12000, 8, 1, 40); }},
};

class HeaderBomb : public ::testing::TestWithParam<Bomb>
{
};

TEST_P(HeaderBomb, IsRefusedBeforeAnythingIsAllocated)
{
    const QByteArray data = GetParam().make();
    ASSERT_LT(data.size(), 2000);
    const DecodeResult r = decodeData(view(data), QString::fromLatin1(GetParam().extension));
    EXPECT_FALSE(r.ok());
    // The data check speaks of the file's size, the PSD one of what is cut
    // short; neither is a generic decoder failure after the allocation.
    EXPECT_TRUE(r.error.contains(QStringLiteral("too small")) ||
                r.error.contains(QStringLiteral("cut short")))
        << qPrintable(r.error);
}

INSTANTIATE_TEST_SUITE_P(Files, HeaderBomb, ::testing::ValuesIn(bombs),
                         [](const ::testing::TestParamInfo<Bomb> &p) { return std::string(p.param.name); });

TEST(HostileFiles, PsdSixteenBitSizeCountsTwoBytesASample)
{
    // 12000 x 12000 RGB at 16 bits: three 288 MB planes and the 576 MB
    // picture pass the old count of 4 + 3 bytes a pixel, but need 1.4 GB.
    const QByteArray data = psd(12000, 12000, 16, 0, 64);
    const DecodeResult r = decodeData(view(data), ".PSD");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("memory"))) << qPrintable(r.error);
}

// A file cut short still shows the part that arrived, and says so; one that
// ends before any pixel data is an error, not a blank picture.
struct Cut
{
    const char *extension;
    bool partialShows; // a cut in the middle of the data gives a partial picture
};

void PrintTo(const Cut &c, std::ostream *os)
{
    *os << c.extension << (c.partialShows ? ", part shows" : ", part does not show");
}

class CutShort : public ::testing::TestWithParam<Cut>
{
};

TEST_P(CutShort, PartialDataWarnsAndMissingDataFails)
{
    const QString ext = QString::fromLatin1(GetParam().extension);
    const QByteArray whole = encoded(ext);
    const DecodeResult full = decodeData(view(whole), ext);
    ASSERT_TRUE(full.ok()) << qPrintable(full.error);
    EXPECT_TRUE(full.warning.isEmpty()) << qPrintable(full.warning);

    const DecodeResult part = decodeData(view(whole.left(whole.size() * 6 / 10)), ext);
    if (GetParam().partialShows) {
        ASSERT_TRUE(part.ok()) << qPrintable(part.error);
        EXPECT_FALSE(part.warning.isEmpty());
        EXPECT_EQ(part.image.size(), full.image.size());
        // The top rows are the picture's own.
        const QImage top = part.image.copy(0, 0, part.image.width(), 8);
        EXPECT_LE(lumora::testing::compare(top, full.image.copy(0, 0, full.image.width(), 8)).max, 2);
    } else {
        EXPECT_FALSE(part.ok());
        EXPECT_FALSE(part.error.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CutShort,
                         ::testing::Values(Cut{.extension = ".GIF", .partialShows = true},
                                           Cut{.extension = ".JPG", .partialShows = true},
                                           Cut{.extension = ".PNG", .partialShows = true},
                                           Cut{.extension = ".PSD", .partialShows = false}),
                         [](const ::testing::TestParamInfo<Cut> &p) {
                             return std::string(p.param.extension + 1);
                         });

TEST(HostileFiles, NoPixelDataIsAnError)
{
    // GIF: the frame's descriptor and code size, then the file ends.
    const QByteArray gif = encoded(".GIF");
    const qsizetype frame = gif.indexOf(',', 13 + 3 * 256);
    ASSERT_GT(frame, 0);
    DecodeResult r = decodeData(view(gif.left(frame + 11)), ".GIF");
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());

    // JPEG: every table and the scan header, but no coded data.
    const QByteArray jpeg = encoded(".JPG");
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(sos, 0);
    const int sosLength = (quint8(jpeg[sos + 2]) << 8) | quint8(jpeg[sos + 3]);
    r = decodeData(view(jpeg.left(sos + 2 + sosLength)), ".JPG");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("no pixel data"))) << qPrintable(r.error);

    // PNG: the header chunk and nothing after it.
    r = decodeData(view(encoded(".PNG").left(33)), ".PNG");
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());

    // TIFF: its only strip lies past the end of the file.
    r = decodeData(view(tiff(8, 8, 8, {4000}, {64}, QByteArray(8, '\x40'))), ".TIF");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("no pixel data"))) << qPrintable(r.error);
}

TEST(HostileFiles, TiffWithAMissingStripShowsTheRestAndWarns)
{
    // PackBits strips of four rows, each row one run of eight 0x90 bytes.
    const QByteArray strip = QByteArray("\xF9\x90", 2).repeated(4);
    const DecodeResult whole = decodeData(view(tiff(8, 8, 4, {0, 8}, {8, 8}, strip + strip, 32773)), ".TIF");
    ASSERT_TRUE(whole.ok()) << qPrintable(whole.error);
    EXPECT_TRUE(whole.warning.isEmpty());
    EXPECT_EQ(qGray(whole.image.pixel(3, 6)), 0x90);
    const DecodeResult part = decodeData(view(tiff(8, 8, 4, {0, 5000}, {8, 8}, strip, 32773)), ".TIF");
    ASSERT_TRUE(part.ok()) << qPrintable(part.error);
    EXPECT_FALSE(part.warning.isEmpty());
    EXPECT_EQ(qGray(part.image.pixel(3, 1)), 0x90);
}

TEST(HostileFiles, TruncatedPdfIsRefusedBeforeGhostscript)
{
    const QByteArray pdf = encoded(".PDF", QSize(32, 32));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const DecodeResult r = decodeData(view(pdf.left(pdf.size() - 300)), ".PDF");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("%%EOF"))) << qPrintable(r.error);
}

// A file whose extension lies is read through the format its content names,
// with the coder the registry gives that format, and the note says so. Files
// holding PostScript or PDF never get that far: only their own extensions
// may hand a file to Ghostscript.
struct Renamed
{
    const char *writtenAs;
    const char *readAs; // "" for a name without extension
    bool readable;
};

void PrintTo(const Renamed &r, std::ostream *os)
{
    *os << "written as " << r.writtenAs << ", named " << r.readAs;
}

class RenamedFile : public ::testing::TestWithParam<Renamed>
{
};

TEST_P(RenamedFile, IsReadAsWhatItHoldsExceptPostScript)
{
    const Renamed &p = GetParam();
    const QByteArray data = encoded(QString::fromLatin1(p.writtenAs), QSize(32, 24));
    ASSERT_FALSE(data.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("renamed") + QString::fromLatin1(p.readAs).toLower());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    const DecodeResult r = decodeFile(path);
    if (!p.readable) {
        EXPECT_FALSE(r.ok());
        // Refused by the content check, or by the named coder's own reader.
        EXPECT_TRUE(r.error.contains(QStringLiteral("not a"), Qt::CaseInsensitive) ||
                    r.error.contains(QStringLiteral("PostScript")) ||
                    r.error.contains(QStringLiteral("cannot read"), Qt::CaseInsensitive))
            << qPrintable(r.error);
        return;
    }
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.image.size(), QSize(32, 24));
    EXPECT_TRUE(r.warning.isEmpty()) << qPrintable(r.warning);
    const QString format = QString::fromLatin1(p.writtenAs + 1);
    EXPECT_TRUE(r.note.contains(QStringLiteral("renamed")) && r.note.contains(format)) << qPrintable(r.note);
}

INSTANTIATE_TEST_SUITE_P(Files, RenamedFile,
                         ::testing::Values(Renamed{".PDF", ".BMP", false}, Renamed{".EPS", ".PCX", false},
                                           Renamed{".PS", ".TGA", false}, Renamed{".PDF", "", false},
                                           Renamed{".PS", ".JPG", false}, Renamed{".PNG", ".JPG", true},
                                           Renamed{".PNG", ".XBM", true}, Renamed{".PNG", "", true},
                                           Renamed{".JPG", ".PNG", true}, Renamed{".GIF", ".MTV", true},
                                           Renamed{".BMP", ".PCX", true}, Renamed{".WMF", ".TGA", true},
                                           Renamed{".TIF", ".JPG", true}, Renamed{".PSD", ".GIF", true}),
                         [](const ::testing::TestParamInfo<Renamed> &p) {
                             const std::string named = *p.param.readAs ? p.param.readAs + 1 : "NoExtension";
                             return std::string(p.param.writtenAs + 1) + "As" + named;
                         });

TEST(HostileFiles, UnknownContentWithoutExtensionNamesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("shopping list\n");
    file.close();
    const DecodeResult r = decodeFile(path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("notes")) && r.error.contains(QStringLiteral("no extension")))
        << qPrintable(r.error);
}

TEST(HostileFiles, RealFilesOfTheNamedCodersStillRead)
{
    for (const char *ext : {".BMP", ".PCX", ".TGA", ".XBM", ".MTV", ".DPX"}) {
        const QByteArray data = encoded(QString::fromLatin1(ext), QSize(32, 24));
        const DecodeResult r = decodeData(view(data), QString::fromLatin1(ext));
        EXPECT_TRUE(r.ok()) << ext << ": " << qPrintable(r.error);
        EXPECT_EQ(r.image.size(), QSize(32, 24)) << ext;
    }
}

TEST(HostileFiles, CineonRoundTripShowsTheSamePicture)
{
    // Cineon stores logarithmic film density; read back it must show the
    // picture written, not the log-encoded values.
    const QImage picture = lumora::testing::makeTestPicture(QSize(64, 48));
    const EncodeResult written = encodeData(picture, ".CIN");
    ASSERT_TRUE(written.ok()) << qPrintable(written.error);
    const DecodeResult r = decodeData(view(written.data), ".CIN");
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    const lumora::testing::Difference d = lumora::testing::compare(r.image, picture);
    EXPECT_LT(d.mean, 3.0);
    EXPECT_LE(d.max, 16);
}

// Special files named like pictures.
class SpecialFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(SpecialFiles, AreRefusedWithoutBlocking)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(at("fifo.png")).constData(), 0600), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(at("fifo.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    ASSERT_EQ(symlink("/dev/null", QFile::encodeName(at("device.png")).constData()), 0);

    for (const char *name : {"fifo.png", "folder.png", "device.png", "fifo.jpg"}) {
        // Decoded on a thread, so that a reader blocked in open() fails the
        // test instead of hanging it; opening the FIFO for writing releases
        // such a reader.
        const QString path = at(name);
        auto decoded = std::async(std::launch::async, [path] { return decodeFile(path); });
        auto thumbnailed = std::async(std::launch::async, [path] { return makeThumbnail(path, {}); });
        const bool decodeDone = decoded.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        const bool thumbDone = thumbnailed.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!decodeDone || !thumbDone) {
            for (int i = 0; i < 2; ++i) {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
        EXPECT_TRUE(decodeDone) << name << " blocked the reader";
        EXPECT_TRUE(thumbDone) << name << " blocked the thumbnailer";
        const DecodeResult r = decoded.get();
        EXPECT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error, QString::fromLatin1(name) + QStringLiteral(" is not a regular file.")) << name;
        EXPECT_FALSE(thumbnailed.get().ok()) << name;
    }
}

TEST_F(SpecialFiles, SymbolicLinkToAPictureStillOpens)
{
    QFile file(at("real.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(".PNG", QSize(20, 10)));
    file.close();
    ASSERT_EQ(symlink("real.png", QFile::encodeName(at("link.png")).constData()), 0);
    const DecodeResult r = decodeFile(at("link.png"));
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.image.size(), QSize(20, 10));
    EXPECT_TRUE(makeThumbnail(at("link.png"), {}).ok());
}

} // namespace
