// The file properties dialog on real files: a photo with camera data, a
// text file, a name without extension and a picture that cannot be read.
#include "ScratchHome.h"
#include "core/FileCatalog.h"
#include "documents/TProperties1.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

namespace {

class FilePropertiesDialog : public ScratchHome
{
protected:
    // Names the value labels in use, in the order of Values. isHidden tells only whether a label
    // itself was hidden, so this also works on the dialogs below that are never shown, where
    // isVisible would be false for each label.
    QStringList shownValues(const TProperties1 &d) const
    {
        QStringList shown;
        for (QLabel *v : d.Values)
            if (!v->isHidden())
                shown << v->objectName();
        return shown;
    }
    TFileCatalog catalog;
};

TEST_F(FilePropertiesDialog, PhotoShowsItsNineValuesAndCameraData)
{
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::white);
    photo.setPixel(5, 5, qRgb(255, 0, 0));
    // 11811 dots a metre times 0.0254 metres an inch gives 299.9994, which the dialog must show as
    // 300.
    photo.setDotsPerMeterX(11811); // 300 dpi
    photo.setDotsPerMeterY(11811);
    ASSERT_TRUE(photo.save(path("photo.jpg"), "JPEG", 100));
    QProcess tag;
    // The tags are written into the saved photo by the exiv2 program, so this test needs it on the
    // PATH.
    tag.start(QStringLiteral("exiv2"),
              {"-Mset Exif.Image.Orientation 6", "-Mset Exif.Image.Make Canon",
               "-Mset Exif.Image.Model Canon EOS 5D", "-Mset Exif.Photo.DateTimeOriginal 2021:06:05 10:20:30",
               "-Mset Exif.Photo.ExposureTime 1/125", "-Mset Exif.Photo.FNumber 28/10", "mo",
               path("photo.jpg")});
    ASSERT_TRUE(tag.waitForFinished(60000) && tag.exitCode() == 0);

    const FileProperties p = readFileProperties(path("photo.jpg"), catalog);
    ASSERT_EQ(p.kind, FileProperties::Kind::Picture);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    // Orientation 6 means a quarter turn, so the stored 300 x 200 becomes 200 x 300.
    EXPECT_EQ(p.size, QSize(200, 300)) << "shown upright";
    // Three bytes a pixel make 600 bytes for a row of 200, and 300 rows make 180000.
    EXPECT_EQ(p.bitmapBytes, qint64(600) * 300);
    // The model already begins with the make, so Canon must appear once.
    EXPECT_EQ(p.photo.camera, QStringLiteral("Canon EOS 5D"));

    TProperties1 dialog(p);
    dialog.show();
    EXPECT_EQ(shownValues(dialog).size(), 9);
    EXPECT_EQ(dialog.Label19->text(), path("photo.jpg"));
    // The empty entry is the colour count, skipped in the loop because it is not ready yet.
    const QStringList expected = {"24", "", "6", "300", "200", "180000", "1", "300", "300"};
    for (int row = 0; row < 9; ++row) {
        if (!expected[row].isEmpty()) {
            EXPECT_EQ(dialog.Values[size_t(row)]->text(), expected[row]) << row;
        }
    }
    // The colours are counted off the dialog's thread and arrive later; JPEG
    // blurs the red dot into a few more.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Values[1]->text().toInt() > 1, 10000);
    EXPECT_TRUE(dialog.PhotoLines[0]->text().contains(QStringLiteral("2021:06:05 10:20:30")));
    EXPECT_TRUE(dialog.PhotoLines[2]->text().contains(QStringLiteral("1/125 s")));
}

TEST_F(FilePropertiesDialog, OtherFilesShowTheirSizeOrJustThePath)
{
    QFile text(path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("twelve bytes") == 12);
    text.close();
    QFile bad(path("broken.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly) && bad.write("not a picture") > 0);
    bad.close();

    TProperties1 onText(readFileProperties(path("notes.txt"), catalog));
    // A text file uses a single row, the one that holds the bitmap bytes of a picture, under
    // another caption.
    EXPECT_EQ(shownValues(onText), QStringList{"Label15"});
    EXPECT_EQ(onText.Values[5]->text(), QStringLiteral("12"));
    EXPECT_EQ(onText.Captions[5]->text(), QStringLiteral("File Disk Size:"));

    // README is never created: without an extension there is no kind to describe, and the path
    // alone is shown.
    TProperties1 bare(readFileProperties(path("README"), catalog));
    EXPECT_TRUE(shownValues(bare).isEmpty());
    EXPECT_EQ(bare.Label19->text(), path("README"));

    TProperties1 broken(readFileProperties(path("broken.png"), catalog));
    // The name says picture but the content does not decode, so the rows stay hidden and the first
    // photo line carries the error.
    EXPECT_TRUE(shownValues(broken).isEmpty());
    EXPECT_TRUE(broken.PhotoLines[0]->text().startsWith(QStringLiteral("This picture could not be read")));
}

} // namespace
