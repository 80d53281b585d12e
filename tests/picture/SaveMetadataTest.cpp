// The picture window saves what its file held besides the pixels, in the
// JPEG quality the options dialog sets; a picture it made holds nothing.
#include "PictureHome.h"
#include "PictureWindows.h"
#include "codecs/TaggedPhoto.h"
#include "core/Globals.h"
#include "picture/SaveFormats.h"
#include "picture/TMDIChild1.h"
#include "views/PictureView.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Owns the one picture window of a test and knows the position of the JPEG filter, which
// SavePicture takes to choose the format.
class PictureSave : public PictureHome
{
protected:
    void SetUp() override
    {
        PictureHome::SetUp();
        // indexOf gives -1 when the filter text is not in the list word for word; the assertion
        // then keeps the test body from running with a bad index.
        jpeg = int(SaveFormats::pictureFilters().indexOf("JPEG Bitmap (JPG) (*.jpg)"));
        ASSERT_GE(jpeg, 0);
    }
    void TearDown() override
    {
        // The window goes before the base class tears down. A test that failed before making one
        // deletes a null pointer, which does nothing.
        delete win;
        ScratchHome::TearDown();
    }
    // Call this once per test: the fixture keeps the window in win and deletes just that one, so
    // callers must not delete the returned pointer. It returns after the wait, so the picture can
    // be examined at once.
    TMDIChild1 *open(const QString &file)
    {
        PictureSource source;
        source.path = file;
        win = new TMDIChild1(source);
        win->show();
        waitForPicture(win);
        return win;
    }

    int jpeg = -1;
    TMDIChild1 *win = nullptr;
};

TEST_F(PictureSave, KeepsTheMetadataOfThePictureReadAndTurnsItUpright)
{
    // Orientation 6 asks viewers for a quarter turn, so the 48 x 32 file has to appear as 32 x 48.
    ASSERT_TRUE(lumora::testing::makeTaggedPhoto(path("sideways.jpg"), QSize(48, 32),
                                                 {QStringLiteral("set Exif.Image.Orientation 6")}));
    open(path("sideways.jpg"));
    ASSERT_EQ(win->Image1->image().size(), QSize(32, 48));
    // SavePicture returns an error text, and an empty one means success.
    ASSERT_EQ(win->SavePicture(path("saved.jpg"), jpeg), QString());
    const QString tags = lumora::testing::exiv2Tags(path("saved.jpg"));
    for (const QString &tag : lumora::testing::taggedPhotoTags())
        EXPECT_TRUE(tags.contains(tag)) << tag.toStdString();
    // The saved pixels are already upright, so the tag must go back to 1; a 6 carried over would
    // make viewers turn the picture again. The stored width follows the turn as well, from 48 to
    // 32.
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Image.Orientation 1"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("Exif.Photo.PixelXDimension 32"))) << tags.toStdString();
    EXPECT_EQ(lumora::testing::exiv2Profile(path("saved.jpg")), lumora::testing::adobeRgbProfile());
}

TEST_F(PictureSave, APictureMadeInTheProgramHasNoMetadata)
{
    PictureSource source;
    source.path = path("made.jpg");
    // The picture comes from memory here, and path just names the file that the save will create.
    source.captured = lumora::testing::makeTestPicture();
    win = new TMDIChild1(source);
    win->show();
    ASSERT_EQ(win->SavePicture(path("made.jpg"), jpeg), QString());
    EXPECT_FALSE(lumora::testing::exiv2Tags(path("made.jpg")).contains(QStringLiteral("Exif.Image.Make")));
    EXPECT_TRUE(lumora::testing::exiv2Profile(path("made.jpg")).isEmpty());
}

TEST_F(PictureSave, JpegQualityOptionSetsTheQuality)
{
    ASSERT_TRUE(lumora::testing::makeTestPicture(QSize(160, 120)).save(path("detail.png")));
    open(path("detail.png"));
    qint64 sizes[2] = {};
    const int qualities[2] = {20, 95};
    for (int i = 0; i < 2; ++i) {
        // Both saves use the same window and picture, so the quality setting alone accounts for
        // the difference in size.
        Globals().JpegQuality = qualities[i];
        const QString file = path(QStringLiteral("q%1.jpg").arg(qualities[i]));
        ASSERT_EQ(win->SavePicture(file, jpeg), QString());
        sizes[i] = QFileInfo(file).size();
    }
    EXPECT_LT(sizes[0] * 2, sizes[1]);

    // A fresh setting keeps a photo close to what it was: far closer than
    // quality 9 would, which blurs and blocks it.
    const auto loss = [&](const QString &file) {
        // EXPECT is needed here because ASSERT returns without a value, which a lambda returning a
        // number cannot do. The loss is measured against the PNG, which stores the pixels exactly.
        EXPECT_EQ(win->SavePicture(path(file), jpeg), QString());
        return lumora::testing::compare(QImage(path(file)), QImage(path("detail.png"))).mean;
    };
    Globals().JpegQuality = 9;
    const double poor = loss("q9.jpg");
    // Replaces the 9 set above with the default quality, so the next save shows what a new user
    // gets.
    Globals().SetDefaultOptions();
    const double fresh = loss("default.jpg");
    EXPECT_LT(fresh * 2, poor) << fresh << " against " << poor;
}

} // namespace
