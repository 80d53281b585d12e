// Finding the turn between a JPEG's picture and the picture a window shows,
// and saving such a picture by turning the file's compressed blocks.
#include "codecs/LosslessJpeg.h"
#include "codecs/CodecRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

using namespace lumora::codecs;

namespace {

// Turns and mirrors patterned pictures and checks that turnBetween names the step between two of
// them, or none when a pixel or the size differs. The second test then saves a turned picture
// through saveTurnedJpeg and compares the file with what turnJpegLosslessly makes of the same
// source bytes.
QImage noisy(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    return image;
}

QImage turned(const QImage &image, int degrees, bool mirror)
{
    // Turn first, mirror second: the expected names depend on it. 90 degrees and then a mirror is
    // Transpose; the other order would give Transverse.
    const QImage t = degrees ? image.transformed(QTransform().rotate(degrees)) : image;
    return mirror ? t.mirrored(true, false) : t;
}

} // namespace

TEST(LosslessJpeg, TurnBetweenFindsEachOfTheEightSteps)
{
    // At 7 x 5 the blue value x + 53y differs for every pixel, so no two of the eight steps give
    // the same picture.
    const QImage from = noisy(7, 5);
    const struct
    {
        int degrees;
        bool mirror;
        JpegTurn expected;
    } cases[] = {
        {0, false, JpegTurn::None},      {90, false, JpegTurn::Turn90},     {180, false, JpegTurn::Turn180},
        {270, false, JpegTurn::Turn270}, {0, true, JpegTurn::Mirror},       {180, true, JpegTurn::Flip},
        {90, true, JpegTurn::Transpose}, {270, true, JpegTurn::Transverse},
    };
    for (const auto &c : cases) {
        const std::optional<JpegTurn> found = turnBetween(from, turned(from, c.degrees, c.mirror));
        ASSERT_TRUE(found.has_value()) << c.degrees << " " << c.mirror;
        EXPECT_EQ(*found, c.expected) << c.degrees << " " << c.mirror;
    }
    QImage changed = turned(from, 90, false);
    changed.setPixel(2, 3, qRgb(1, 2, 3));
    EXPECT_FALSE(turnBetween(from, changed).has_value());
    EXPECT_FALSE(turnBetween(from, noisy(6, 5)).has_value());
}

TEST(LosslessJpeg, SavingATurnedPictureTurnsTheFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("photo.jpg"));
    // Both sides are multiples of 16, so the compressed blocks can be turned without partial ones
    // at the edges.
    ASSERT_TRUE(noisy(64, 48).save(source, nullptr, 80));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    // The decoded picture, not noisy() itself: JPEG has changed the pixels, and the turn is looked
    // for against what the file decodes to.
    const QImage shown = decodeFile(source).image;

    const QString target = dir.filePath(QStringLiteral("out.jpg"));
    const std::optional<QString> saved = saveTurnedJpeg(source, turned(shown, 90, false), target);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, QString());
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const JpegTurn step[] = {JpegTurn::Turn90};
    // Equal bytes show that the blocks were turned and the pixels not compressed a second time.
    EXPECT_EQ(out.readAll(), turnJpegLosslessly(jpeg, step).data);

    // Changed otherwise: not this road, and nothing written.
    QImage edited = shown;
    edited.setPixel(0, 0, qRgb(255, 255, 255));
    EXPECT_FALSE(saveTurnedJpeg(source, edited, dir.filePath(QStringLiteral("other.jpg"))).has_value());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.jpg"))));
}
