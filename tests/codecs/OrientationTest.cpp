// EXIF orientation: a JPEG stored sideways or mirrored comes out upright.
#include "CaseName.h"
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::codecs;

namespace {

// The JPEG with an APP1 EXIF block holding only the orientation tag.
QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    // Little-endian TIFF header: "II", the number 42, and 8 as the offset of the first IFD, right
    // behind the header. The length is given because the literal holds zero bytes, at which it
    // would otherwise end.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\x00", 2);                                     // one entry
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);             // 0x0112 SHORT x1
    // A SHORT sits at the front of the four-byte value field, and the rest is padding. The zero
    // offset after it says that no further IFD follows.
    tiff += char(orientation) + QByteArray(3, '\0') + QByteArray(4, '\0'); // value, next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // Big-endian, unlike the TIFF data, and counting its own two bytes: 6 + 26 bytes of payload
    // give 34, written as 00 22.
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

// Two corners are enough, since each of the eight orientations sends this pair to a different pair
// of places. With 6, the stored top left shows at the top right and the stored top right at the
// bottom right.
struct OrientationCase
{
    int orientation;
    Corner storedTopLeft;  // where the stored top-left corner shows
    Corner storedTopRight; // where the stored top-right corner shows
};

const char *cornerName(Corner c)
{
    switch (c) {
    case TopLeft:
        return "top left";
    case TopRight:
        return "top right";
    case BottomLeft:
        return "bottom left";
    case BottomRight:
        return "bottom right";
    }
    return "?";
}

void PrintTo(const OrientationCase &c, std::ostream *os)
{
    *os << "orientation " << c.orientation << ": stored top left shows " << cornerName(c.storedTopLeft)
        << ", stored top right shows " << cornerName(c.storedTopRight);
}

QRgb at(const QImage &img, Corner c)
{
    // Three pixels in from the edges, well inside the 10-pixel marks, where JPEG's blur along
    // their borders matters little. For a width of 40 the right-hand sample is at x = 36, in a
    // mark covering 30 to 39.
    const int x = c == TopRight || c == BottomRight ? img.width() - 4 : 3;
    const int y = c == BottomLeft || c == BottomRight ? img.height() - 4 : 3;
    return img.pixel(x, y);
}

bool near(QRgb a, QRgb b)
{
    // Allows for JPEG's colour error, yet cannot mix up the pure red, green and blue used here,
    // which differ by 255 in two channels.
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

class Orientation : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(Orientation, JpegComesOutUpright)
{
    const OrientationCase c = GetParam();
    // Sides of different length, so that a missing quarter turn also shows in the size.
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
    // The facts report the value found in the file, although the pixels have already been turned.
    EXPECT_EQ(r.facts.orientation, c.orientation);
    // Orientations 5 to 8 include a quarter turn, which swaps width and height.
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

namespace {

QByteArray solidJpeg(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return encodeData(img, QStringLiteral(".JPG")).data;
}

void put16(QByteArray &b, int v)
{
    // Low byte first, to match the "II" header: 26 becomes 1A 00.
    b += char(v & 0xFF);
    b += char(v >> 8);
}

void put32(QByteArray &b, int v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A photo with a camera preview in its EXIF block (IFD1), as cameras write it.
QByteArray withPreview(const QByteArray &jpeg, const QByteArray &preview, int orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    put16(tiff, 1); // IFD0: orientation
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);
    // Together with the zero after it this fills the four-byte value field.
    put16(tiff, orientation);
    put16(tiff, 0);
    // Offsets count from the start of the TIFF header: 8 for the header, then 2 for the count, 12
    // for the one entry and 4 for this link make 26.
    put32(tiff, 26); // next IFD
    put16(tiff, 2);  // IFD1: where the preview is and how long
    tiff += QByteArray("\x01\x02\x04\x00\x01\x00\x00\x00", 8);
    // IFD1 takes 2 + 2 x 12 + 4 = 30 bytes from offset 26, so the preview appended to the TIFF
    // data starts at 56. Another entry in either IFD would move this number.
    put32(tiff, 56);
    tiff += QByteArray("\x02\x02\x04\x00\x01\x00\x00\x00", 8);
    put32(tiff, int(preview.size()));
    put32(tiff, 0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff + preview;
    QByteArray segment("\xFF\xE1", 2);
    // The length has 16 bits, so the payload can have at most 65533 bytes; the flat-coloured
    // previews used here compress far below that.
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

struct PreviewCase
{
    const char *name;
    QSize previewSize;
    QSize box;
    int orientation;
    // Decides which colour is expected in the middle of the thumbnail: blue from the preview or
    // red from the photo.
    bool previewUsed;
    QSize thumbSize;
};

void PrintTo(const PreviewCase &c, std::ostream *os)
{
    using lumora::testing::sizeName;
    *os << c.name << ": preview " << sizeName(c.previewSize) << ", box " << sizeName(c.box)
        << ", orientation " << c.orientation << (c.previewUsed ? ", preview used" : ", preview not used")
        << ", thumbnail " << sizeName(c.thumbSize);
}

class CameraPreview : public ::testing::TestWithParam<PreviewCase>
{
};

TEST_P(CameraPreview, IsUsedWhenLargeEnoughAndTheSameFrame)
{
    const PreviewCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The photo is red and its preview blue, so the thumbnail's colour tells which of the two it
    // was made from. The orientation tag belongs to both, as they are stored the same way round.
    f.write(
        withPreview(solidJpeg(QSize(320, 240), Qt::red), solidJpeg(c.previewSize, Qt::blue), c.orientation));
    // The file has to be complete on disk before makeThumbnail reads it by path.
    f.close();
    ThumbnailRequest request;
    request.box = c.box;
    const Thumbnail t = makeThumbnail(path, request);
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(t.image.size(), c.thumbSize);
    const QRgb centre = t.image.pixel(t.image.width() / 2, t.image.height() / 2);
    EXPECT_TRUE(near(centre, c.previewUsed ? qRgb(0, 0, 255) : qRgb(255, 0, 0)));
}

// The photo is 320 x 240, so 4:3. A box of 88 gives 88 x 66, and 160 x 120 is enough for it; a box
// of 200 needs 200 x 150, more than the preview has. The square preview shows another frame and is
// passed over despite its size. Orientation 6 turns 88 x 66 into 66 x 88.
INSTANTIATE_TEST_SUITE_P(Cases, CameraPreview,
                         ::testing::Values(PreviewCase{.name = "fits",
                                                       .previewSize = {160, 120},
                                                       .box = {88, 88},
                                                       .orientation = 1,
                                                       .previewUsed = true,
                                                       .thumbSize = {88, 66}},
                                           PreviewCase{.name = "too small for the box",
                                                       .previewSize = {160, 120},
                                                       .box = {200, 200},
                                                       .orientation = 1,
                                                       .previewUsed = false,
                                                       .thumbSize = {200, 150}},
                                           PreviewCase{.name = "other frame",
                                                       .previewSize = {160, 160},
                                                       .box = {88, 88},
                                                       .orientation = 1,
                                                       .previewUsed = false,
                                                       .thumbSize = {88, 66}},
                                           PreviewCase{.name = "turned",
                                                       .previewSize = {160, 120},
                                                       .box = {88, 88},
                                                       .orientation = 6,
                                                       .previewUsed = true,
                                                       .thumbSize = {66, 88}}),
                         [](const auto &p) { return lumora::testing::caseName(p.param.name); });

} // namespace
