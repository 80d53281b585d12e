// Video frames turned into pictures on the processor: known YUV colours of
// each matrix and range come out as the RGB they stand for, in the planar
// and interleaved layouts, at the frame's size and scaled either way; odd
// sizes read nothing outside the planes (the sanitizer watches).
#include "media/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <gtest/gtest.h>

using lumora::media::videoFrameImage;

namespace {

struct Yuv
{
    int y, u, v;
};

// A frame whose left half is `left` and right half `right`.
QVideoFrame twoColourFrame(QVideoFrameFormat::PixelFormat layout, QSize size, Yuv left, Yuv right,
                           QVideoFrameFormat::ColorSpace space, QVideoFrameFormat::ColorRange range)
{
    QVideoFrameFormat format(size, layout);
    format.setColorSpace(space);
    format.setColorRange(range);
    QVideoFrame frame(format);
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    const int half = size.width() / 2;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            frame.bits(0)[y * frame.bytesPerLine(0) + x] = uchar(x < half ? left.y : right.y);
    const int chromaW = (size.width() + 1) / 2, chromaH = (size.height() + 1) / 2;
    for (int y = 0; y < chromaH; ++y) {
        for (int x = 0; x < chromaW; ++x) {
            const Yuv &c = x * 2 < half ? left : right;
            if (layout == QVideoFrameFormat::Format_NV12) {
                uchar *uv = frame.bits(1) + y * frame.bytesPerLine(1) + x * 2;
                uv[0] = uchar(c.u);
                uv[1] = uchar(c.v);
            } else {
                frame.bits(1)[y * frame.bytesPerLine(1) + x] = uchar(c.u);
                frame.bits(2)[y * frame.bytesPerLine(2) + x] = uchar(c.v);
            }
        }
    }
    frame.unmap();
    return frame;
}

void expectNear(QRgb got, QRgb want, const char *where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(qRed(got), qRed(want), 3);
    EXPECT_NEAR(qGreen(got), qGreen(want), 3);
    EXPECT_NEAR(qBlue(got), qBlue(want), 3);
}

} // namespace

TEST(VideoFrameImage, KnownColoursOfEachMatrixAndRangeAtAnySize)
{
    struct Case
    {
        const char *name;
        QVideoFrameFormat::ColorSpace space;
        QVideoFrameFormat::ColorRange range;
        Yuv left, right;
        QRgb wantLeft, wantRight;
    };
    using F = QVideoFrameFormat;
    const Case cases[] = {
        {"BT.601 video range: red and blue",
         F::ColorSpace_BT601,
         F::ColorRange_Video,
         {81, 90, 240},
         {41, 240, 110},
         qRgb(255, 0, 0),
         qRgb(0, 0, 255)},
        {"BT.601 video range: white and black",
         F::ColorSpace_BT601,
         F::ColorRange_Video,
         {235, 128, 128},
         {16, 128, 128},
         qRgb(255, 255, 255),
         qRgb(0, 0, 0)},
        {"BT.709 video range: red and green",
         F::ColorSpace_BT709,
         F::ColorRange_Video,
         {63, 102, 240},
         {173, 42, 26},
         qRgb(255, 0, 0),
         qRgb(0, 255, 0)},
        {"BT.601 full range: red and grey",
         F::ColorSpace_BT601,
         F::ColorRange_Full,
         {76, 85, 255},
         {128, 128, 128},
         qRgb(255, 0, 0),
         qRgb(128, 128, 128)},
    };
    const QSize frameSize(64, 32);
    for (const Case &c : cases) {
        for (const auto layout : {F::Format_YUV420P, F::Format_NV12}) {
            SCOPED_TRACE(std::string(c.name) + (layout == F::Format_NV12 ? ", NV12" : ", planar"));
            const QVideoFrame frame = twoColourFrame(layout, frameSize, c.left, c.right, c.space, c.range);
            for (const QSize size : {QSize(), QSize(32, 16), QSize(200, 100)}) {
                const QImage image = videoFrameImage(frame, size);
                const QSize want = size.isEmpty() ? frameSize : size;
                ASSERT_EQ(image.size(), want);
                EXPECT_EQ(image.format(), QImage::Format_RGB32);
                const int y = want.height() / 2;
                expectNear(image.pixel(want.width() / 4, y), c.wantLeft, "left");
                expectNear(image.pixel(want.width() * 3 / 4, y), c.wantRight, "right");
            }
        }
    }
}

TEST(VideoFrameImage, OddSizesAndEmptyFrames)
{
    using F = QVideoFrameFormat;
    for (const QSize frameSize : {QSize(2, 2), QSize(33, 17), QSize(3, 2)}) {
        for (const auto layout : {F::Format_YUV420P, F::Format_NV12}) {
            const QVideoFrame frame = twoColourFrame(layout, frameSize, {235, 128, 128}, {235, 128, 128},
                                                     F::ColorSpace_BT601, F::ColorRange_Video);
            for (const QSize size : {QSize(), QSize(1, 1), QSize(97, 61)}) {
                const QImage image = videoFrameImage(frame, size);
                ASSERT_FALSE(image.isNull());
                expectNear(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255), "corner");
            }
        }
    }
    EXPECT_TRUE(videoFrameImage(QVideoFrame()).isNull());
}
