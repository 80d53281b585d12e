// A JPEG only turned or mirrored in the window is saved by turning the
// file's compressed blocks; any other change is encoded as usual.
#include "PictureWindowFixture.h"
#include "codecs/LosslessJpeg.h"
#include "picture/SaveFormats.h"

#include <QFile>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int jpegFormat()
{
    for (int i = 0;; ++i)
        if (SaveFormats::defaultExtension(i) == QLatin1String("jpg"))
            return i;
}

class LosslessSave : public PictureWindowFixture
{
protected:
    void SetUp() override
    {
        PictureWindowFixture::SetUp();
        QImage noisy(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
        ASSERT_TRUE(noisy.save(path("photo.jpg"), nullptr, 75));
        jpeg = bytesOf(path("photo.jpg"));
        open(path("photo.jpg"));
    }
    QByteArray jpeg;
};

} // namespace

TEST_F(LosslessSave, TurnsAndMirrorsAreSavedWithoutLossAndUndoStillWorks)
{
    trigger("FlipImage1");
    trigger("ReverseImage1"); // both together: half a turn
    ASSERT_EQ(win->SavePicture(path("half.jpg"), jpegFormat()), QString());
    const lumora::codecs::JpegTurn half[] = {lumora::codecs::JpegTurn::Turn180};
    EXPECT_EQ(bytesOf(path("half.jpg")), lumora::codecs::turnJpegLosslessly(jpeg, half).data);
    EXPECT_FALSE(win->Modified);

    // Undone to the picture as read: saved, it is the file's own blocks again.
    trigger("UndoImageEdit1");
    trigger("UndoImageEdit1");
    ASSERT_EQ(win->SavePicture(path("same.jpg"), jpegFormat()), QString());
    EXPECT_EQ(QImage(path("same.jpg")), QImage(path("photo.jpg")));

    // Drawn on: encoded again, and what was drawn is in the file.
    trigger("EnableDraw1");
    drag({5, 5}, {40, 5});
    ASSERT_EQ(win->SavePicture(path("drawn.jpg"), jpegFormat()), QString());
    const QImage drawn(path("drawn.jpg"));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_LT(qGray(drawn.pixel(20, 5)), 60);
}
