/*
 * Checks that the table loads .bmp and .ico files through a callback that returns the new image's
 * index, remembers that index per path, and answers -1 for files it cannot take.
 */
#include "albums/AlbumIconTable.h"
#include "ScratchHome.h"

#include <QImage>

namespace {

class AlbumIcons : public ScratchHome
{
};

TEST_F(AlbumIcons, EachFileLoadsOnceAndOnlyPicturesCount)
{
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("sun.bmp"), "BMP"));
    ASSERT_TRUE(red.save(path("sun.png"), "PNG"));
    writeFile("broken.ico", {"not an icon"});

    int appended = 3; // the stock images come first
    // The callback stands in for an image list: the first icon gets index 4. clear() does not
    // touch this counter, so loading sun.bmp again yields 5.
    TAlbumIconTable table([&](const QIcon &) { return ++appended; });
    EXPECT_EQ(table.SetOrganizerIcon(path("sun.bmp")), 4);
    EXPECT_EQ(table.SetOrganizerIcon(path("sun.bmp")), 4); // loaded once
    EXPECT_EQ(table.ChkDupIcon(path("sun.bmp")), 1);
    EXPECT_EQ(table.SetOrganizerIcon(path("sun.png")), -1);    // neither .Bmp nor .Ico
    EXPECT_EQ(table.SetOrganizerIcon(path("broken.ico")), -1); // does not load
    EXPECT_EQ(table.SetOrganizerIcon(path("missing.bmp")), -1);
    EXPECT_EQ(appended, 4);
    table.clear();
    EXPECT_EQ(table.ChkDupIcon(path("sun.bmp")), -1);
    EXPECT_EQ(table.SetOrganizerIcon(path("sun.bmp")), 5);
}

} // namespace
