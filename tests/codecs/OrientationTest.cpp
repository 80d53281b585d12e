// EXIF orientation: a JPEG stored sideways or mirrored comes out upright.
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"

#include <gtest/gtest.h>

using namespace lumora::codecs;

namespace {

// The JPEG with an APP1 EXIF block holding only the orientation tag.
QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\x00", 2);                                     // one entry
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);             // 0x0112 SHORT x1
    tiff += char(orientation) + QByteArray(3, '\0') + QByteArray(4, '\0'); // value, next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

enum Corner
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

struct OrientationCase
{
    int orientation;
    Corner storedTopLeft;  // where the stored top-left corner shows
    Corner storedTopRight; // where the stored top-right corner shows
};

QRgb at(const QImage &img, Corner c)
{
    const int x = c == TopRight || c == BottomRight ? img.width() - 4 : 3;
    const int y = c == BottomLeft || c == BottomRight ? img.height() - 4 : 3;
    return img.pixel(x, y);
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

class Orientation : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(Orientation, JpegComesOutUpright)
{
    const OrientationCase c = GetParam();
    QImage stored(64, 40, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            stored.setPixel(x, y, qRgb(255, 0, 0));
            stored.setPixel(63 - x, y, qRgb(0, 255, 0));
        }
    const EncodeResult jpeg = encodeData(stored, QStringLiteral(".JPG"));
    ASSERT_TRUE(jpeg.ok());
    const QByteArray file = withOrientation(jpeg.data, c.orientation);
    const DecodeResult r =
        decodeData(ByteView(reinterpret_cast<const uchar *>(file.constData()), size_t(file.size())),
                   QStringLiteral(".JPG"));
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.facts.orientation, c.orientation);
    EXPECT_EQ(r.image.size(), c.orientation >= 5 ? QSize(40, 64) : QSize(64, 40));
    EXPECT_TRUE(near(at(r.image, c.storedTopLeft), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(at(r.image, c.storedTopRight), qRgb(0, 255, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    ExifValues, Orientation,
    ::testing::Values(OrientationCase{1, TopLeft, TopRight}, OrientationCase{2, TopRight, TopLeft},
                      OrientationCase{3, BottomRight, BottomLeft},
                      OrientationCase{4, BottomLeft, BottomRight}, OrientationCase{5, TopLeft, BottomLeft},
                      OrientationCase{6, TopRight, BottomRight}, OrientationCase{7, BottomRight, TopRight},
                      OrientationCase{8, BottomLeft, TopLeft}),
    [](const auto &p) { return std::to_string(p.param.orientation); });

} // namespace
