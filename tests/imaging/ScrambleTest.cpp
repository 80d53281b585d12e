// Encrypting and decrypting pictures through the operations table.
#include "../codecs/TestPictures.h"
#include "imaging/Operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace lumora::imaging;
using lumora::testing::makeTestPicture;

namespace {

// Sends pictures through the "encrypt" and "decrypt" entries of the operations table and checks
// that the right password restores them while a wrong one does not. The parameterised fixture
// builds a picture for one size and format, and its test scrambles it, reverses that and inspects
// the result. Two helpers judge the outcome on stored bytes: one measures how much changed, the
// other demands an exact match. Pictures with an alpha channel must also keep each pixel's alpha
// through the scrambling.
QImage encrypt(const QImage &image, const char *password)
{
    return applyOperation("encrypt", image, ScrambleParams{QByteArrayView(password)});
}

QImage decrypt(const QImage &image, const char *password)
{
    // The view refers to the caller's characters without copying them, so the string has to
    // outlive the call.
    return applyOperation("decrypt", image, ScrambleParams{QByteArrayView(password)});
}

// Share of pixels whose stored bytes differ.
double changedShare(const QImage &a, const QImage &b)
{
    qint64 changed = 0;
    // Bits per row rounded up to whole bytes, without the padding that QImage adds to align rows
    // to 4 bytes: 29 pixels of 24 bits are 87 bytes in a row of 88. Both pictures are read by the
    // measures of the first, so they must agree in size and depth.
    const qsizetype lineBytes = (qsizetype(a.width()) * a.depth() + 7) / 8;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        // At least 1, or the loop would never advance for depths below 8 bits.
        const int bytesPerPixel = std::max(1, a.depth() / 8);
        for (qsizetype x = 0; x + bytesPerPixel <= lineBytes; x += bytesPerPixel)
            changed += std::memcmp(pa + x, pb + x, size_t(bytesPerPixel)) != 0;
    }
    // The width becomes a double before multiplying, so the pixel count cannot overflow an int.
    return double(changed) / (double(a.width()) * a.height());
}

// Stricter than comparing colours: format and colour table must match before the rows are compared
// byte by byte. Without the table check, equal indices could stand for different colours. Row
// padding is left out, as it holds no pixels.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable())
        return false;
    const qsizetype lineBytes = (qsizetype(a.width()) * a.depth() + 7) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(lineBytes)) != 0)
            return false;
    return true;
}

struct Case
{
    QSize size;
    QImage::Format format;
};

class Scramble : public ::testing::TestWithParam<Case>
{
protected:
    QImage picture() const
    {
        const Case c = GetParam();
        // Alpha from fully transparent to opaque across the picture.
        QImage img = makeTestPicture(c.size, true);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // Neighbours differ by 37, which is odd, so a row runs through 256 different
                // values before one repeats; x = 7 in the first row gives 259 % 256 = 3.
                img.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), (x * 37 + y * 11) % 256));
            }
        // Converted last, so the alpha is set on the source and the target format then stores,
        // premultiplies or drops it.
        return img.convertToFormat(c.format);
    }
};

// Each case derives the key a few times on purpose: the derivation is slow
// by design, so the cases are few and each checks everything.
TEST_P(Scramble, SamePasswordRestoresEveryPixelAWrongOneDoesNot)
{
    const QImage original = picture();
    const QImage scrambled = encrypt(original, "correct horse");
    ASSERT_FALSE(scrambled.isNull());
    EXPECT_EQ(scrambled.size(), original.size());
    EXPECT_EQ(scrambled.format(), original.format());
    EXPECT_TRUE(samePixels(decrypt(scrambled, "correct horse"), original));
    // The passwords differ in the case of one letter.
    EXPECT_FALSE(samePixels(decrypt(scrambled, "correct horsE"), original));
    // Encrypting twice is not decrypting.
    EXPECT_FALSE(samePixels(encrypt(scrambled, "correct horse"), original));

    // An indexed picture keeps its colours in a table, so the stored indices alone would not show
    // the change. Both pictures are turned into plain colours first, and the byte and alpha checks
    // below are skipped.
    if (original.format() == QImage::Format_Indexed8) {
        EXPECT_GT(changedShare(original.convertToFormat(QImage::Format_ARGB32),
                               scrambled.convertToFormat(QImage::Format_ARGB32)),
                  0.9);
        return;
    }
    // Premultiplied pixels of little alpha have few values to take.
    const double expected = original.format() == QImage::Format_ARGB32_Premultiplied ? 0.8 : 0.95;
    // For 64 by 3, which is 192 pixels, at most 9 may come out unchanged; the single pixel of the
    // 1 by 1 case has to change.
    EXPECT_GT(changedShare(original, scrambled), expected);
    if (!original.hasAlphaChannel())
        return;
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            // Alpha must match exactly, also in the premultiplied case, where it limits the values
            // the colours may take.
            ASSERT_EQ(qAlpha(scrambled.pixel(x, y)), qAlpha(original.pixel(x, y))) << x << "," << y;
        }
    }
}

TEST(ScrambleEmptyPassword, IsAPasswordLikeAnyOther)
{
    const QImage original = makeTestPicture();
    const QImage scrambled = encrypt(original, "");
    EXPECT_GT(changedShare(original, scrambled), 0.95);
    EXPECT_TRUE(samePixels(decrypt(scrambled, ""), original));
}

// The sizes run from a single pixel to odd widths; at 29 pixels, the 24-bit and the 8-bit rows
// both end in padding.
INSTANTIATE_TEST_SUITE_P(Formats, Scramble,
                         ::testing::Values(Case{{1, 1}, QImage::Format_RGB32},
                                           Case{{64, 3}, QImage::Format_ARGB32},
                                           Case{{33, 17}, QImage::Format_ARGB32_Premultiplied},
                                           Case{{33, 17}, QImage::Format_RGBA8888},
                                           Case{{29, 13}, QImage::Format_RGB888},
                                           Case{{29, 13}, QImage::Format_Indexed8}),
                         [](const ::testing::TestParamInfo<Case> &param) {
                             // Builds names such as Format4_1x1 from the enum's number and the
                             // size, using only characters GoogleTest accepts.
                             return "Format" + std::to_string(int(param.param.format)) + "_" +
                                    std::to_string(param.param.size.width()) + "x" +
                                    std::to_string(param.param.size.height());
                         });

} // namespace
