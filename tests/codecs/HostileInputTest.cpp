// Damaged and hostile files end in an error result, never in a crash or an
// allocation the limits forbid. Run under AddressSanitizer, these also
// catch reads past the end of a buffer.
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"

#include <gtest/gtest.h>

using namespace lumora::codecs;

namespace {

// Encodes a small picture in each format that can be both read and written, spoils the bytes, and
// checks that decoding ends in a result, never in silence: not ok must come with an error text.
// The parameterized tests take their formats from the registry, so one added there is tested
// without a change here. A separate test patches huge sizes into the headers of five formats at
// fixed places, and there the decoder has to refuse.
ByteView view(const QByteArray &a)
{
    return ByteView(reinterpret_cast<const uchar *>(a.constData()), size_t(a.size()));
}

std::vector<std::string> readableAndWritable()
{
    std::vector<std::string> exts;
    for (const FormatInfo &f : allFormats())
        if (f.decode && f.encode && std::string(f.extension) != ".EPS" && std::string(f.extension) != ".PS" &&
            std::string(f.extension) != ".PDF") // read by Ghostscript, a program of its own, not a library
            exts.push_back(f.extension);
    return exts;
}

class EveryCodec : public ::testing::TestWithParam<std::string>
{
protected:
    QByteArray sample()
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
        // method has to return the bytes.
        const EncodeResult r =
            encodeData(lumora::testing::makeTestPicture(), QString::fromStdString(GetParam()));
        EXPECT_TRUE(r.ok()) << qPrintable(r.error);
        return r.data;
    }
};

TEST_P(EveryCodec, RefusesPicturesOverThePixelLimit)
{
    const QByteArray data = sample();
    if (data.isEmpty())
        return;
    DecodeRequest request;
    request.limits.maxPixels = 1000; // the sample has 61 x 37 = 2257
    const DecodeResult r = decodeData(view(data), QString::fromStdString(GetParam()), request);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_P(EveryCodec, SurvivesTruncationAndDamage)
{
    const QByteArray data = sample();
    const QString ext = QString::fromStdString(GetParam());
    // From a single byte, too short for a signature, to a file lacking just its last byte.
    for (qsizetype cut : {qsizetype(1), qsizetype(16), data.size() / 3, data.size() / 2, data.size() - 1}) {
        const DecodeResult r = decodeData(view(data.left(cut)), ext);
        // A decoder may still make a picture from what is left, so success is accepted too; a
        // failure without a text is not.
        EXPECT_TRUE(r.ok() || !r.error.isEmpty());
    }
    // Deterministic byte damage spread over the file, headers included.
    for (int seed = 1; seed <= 8; ++seed) {
        QByteArray damaged = data;
        // Seed 1 starts at byte 7, steps by 30 and XORs with 0x5B; seed 8 starts at 56, steps by
        // 37 and uses 0x62. The XOR value is never zero, so each byte touched really changes.
        for (qsizetype i = seed * 7; i < damaged.size(); i += 29 + seed)
            damaged[i] = char(damaged[i] ^ (0x5A + seed));
        const DecodeResult r = decodeData(view(damaged), ext);
        EXPECT_TRUE(r.ok() || !r.error.isEmpty());
    }
}

// The dot is cut off because gtest accepts only letters, digits and underscores in a test name.
INSTANTIATE_TEST_SUITE_P(Formats, EveryCodec, ::testing::ValuesIn(readableAndWritable()),
                         [](const auto &p) { return p.param.substr(1); });

// Headers claiming 65000 x 65000 pixels, patched into real files: refused
// before anything of that size is allocated.
TEST(HostileHeaders, HugeDimensionsAreRefused)
{
    const QImage small = lumora::testing::makeTestPicture(QSize(8, 8));
    struct Patch
    {
        const char *ext;
        QByteArray (*apply)(QByteArray);
    };
    const Patch patches[] = {
        {".JPG",
         [](QByteArray d) {
             // FF C0 opens a baseline frame header: two bytes of length and one of precision
             // follow, then height at 5 and 6 and width at 7 and 8. 0xFDFD is 65021.
             const qsizetype sof = d.indexOf(QByteArray("\xFF\xC0", 2));
             for (int i : {5, 6, 7, 8})
                 d[sof + i] = char(0xFD);
             return d;
         }},
        {".GIF",
         [](QByteArray d) {
             for (int i : {6, 7, 8, 9})
                 d[i] = char(0xFD);
             return d;
         }},
        {".PSD",
         [](QByteArray d) {
             for (int i = 14; i < 22; ++i)
                 d[i] = char(i % 4 == 0 || i % 4 == 1 ? 0 : 0xFD);
             return d;
         }},
        {".BMP",
         [](QByteArray d) {
             // Width and height are little-endian 32-bit values at 18 and 22. 18 % 4 is 2, so each
             // gets the bytes FD FD 00 00, which is 65021.
             for (int i = 18; i < 26; ++i)
                 d[i] = char(i % 4 == 2 || i % 4 == 3 ? 0xFD : 0);
             return d;
         }},
        {".PCX",
         [](QByteArray d) {
             for (int i : {8, 9, 10, 11})
                 d[i] = char(0xFD);
             return d;
         }},
    };
    for (const Patch &p : patches) {
        const EncodeResult r = encodeData(small, QString::fromLatin1(p.ext));
        // Must stop the test here: the patches write at fixed offsets and need a real file under
        // them.
        ASSERT_TRUE(r.ok()) << p.ext << qPrintable(r.error);
        const DecodeResult d = decodeData(view(p.apply(r.data)), QString::fromLatin1(p.ext));
        EXPECT_FALSE(d.ok()) << p.ext;
        EXPECT_FALSE(d.error.isEmpty()) << p.ext;
    }
}

} // namespace
