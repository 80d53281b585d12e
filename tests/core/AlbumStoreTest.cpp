#include "core/AlbumStore.h"
#include "ScratchHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class AlbumStoreFiles : public ScratchHome
{
protected:
    QByteArray raw(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AlbumStoreFiles, ReadsOddLinesAndWritesTreeOrder)
{
    writeFile("Organizer.Ini", {
                                   "Jazz|@| |@|Evening|@|M",
                                   "Holiday|@|/icons/sun.bmp|@|Summer 2012|@|A|@|extra",
                                   "",
                                   "Clips|@| |@|Short ones|@|V",
                                   "Nameless kind|@| |@|x|@|Q",
                                   "Bare",
                               });
    writeFile("OrganizerD.Ini", {
                                    "holiday|@|a.jpg|@|/p/a.jpg|@|a.jpg Description Entry|@|A",
                                    "Jazz|@|b.mp3|@|/m/b.mp3|@|Blue|@|M",
                                    "Holiday|@|c.jpg|@|/p/c.jpg",
                                    "Lost list|@|d.jpg|@|/p/d.jpg|@|d|@|A",
                                    "",
                                });
    int skipped = 0;
    TAlbumStore store = albumstore::read(home(), &skipped);
    ASSERT_EQ(store.lists.size(), 3);
    // Category order, file order within a category.
    EXPECT_EQ(store.lists[0].rec, (TORRec{"Holiday", "/icons/sun.bmp", "Summer 2012", "A"}));
    EXPECT_EQ(store.lists[1].rec.Name, "Clips");
    EXPECT_EQ(store.lists[2].rec.Name, "Jazz");
    // List names match without regard to case; a short line leaves its trailing fields empty.
    ASSERT_EQ(store.lists[0].entries.size(), 1);
    EXPECT_EQ(store.lists[0].entries[0].Name, "a.jpg");
    ASSERT_EQ(store.lists[2].entries.size(), 1);
    EXPECT_EQ(store.lists[2].entries[0].Description, "Blue");
    // Unknown kind, blank and bare list lines, the entry without kind, the
    // entry of a missing list and the blank entry line.
    EXPECT_EQ(skipped, 6);

    ASSERT_TRUE(albumstore::write(home(), store));
    EXPECT_EQ(raw("Organizer.Ini"), "Holiday|@|/icons/sun.bmp|@|Summer 2012|@|A\r\n"
                                    "Clips|@| |@|Short ones|@|V\r\n"
                                    "Jazz|@| |@|Evening|@|M\r\n");
    EXPECT_EQ(raw("OrganizerD.Ini"), "Holiday|@|a.jpg|@|/p/a.jpg|@|a.jpg Description Entry|@|A\r\n"
                                     "Jazz|@|b.mp3|@|/m/b.mp3|@|Blue|@|M\r\n");
    EXPECT_EQ(albumstore::read(home()).lists, store.lists);
}

TEST_F(AlbumStoreFiles, EmptyOrMissingStoreReadsEmpty)
{
    EXPECT_TRUE(albumstore::read(home()).lists.isEmpty());
    ASSERT_TRUE(albumstore::write(home(), {}));
    EXPECT_EQ(raw("Organizer.Ini"), "");
    EXPECT_TRUE(QFileInfo::exists(path("OrganizerD.Ini")));
}

// A write cut off before its commit mark leaves the old pair; one cut off
// after it is finished by the next read, so the pair never mixes.
TEST_F(AlbumStoreFiles, InterruptedPairWriteNeverMixes)
{
    writeFile("Organizer.Ini", {"Old|@| |@|o|@|A"});
    writeFile("OrganizerD.Ini", {"Old|@|o.jpg|@|/o.jpg|@|o|@|A"});

    writeFile("Organizer.Ini.new", {"New|@| |@|n|@|A"});
    EXPECT_EQ(albumstore::read(home()).lists[0].rec.Name, "Old");
    EXPECT_FALSE(QFileInfo::exists(path("Organizer.Ini.new")));

    // Cut off between the two renames: the lists file is new already.
    writeFile("Organizer.Ini", {"New|@| |@|n|@|A"});
    writeFile("OrganizerD.Ini.new", {"New|@|n.jpg|@|/n.jpg|@|n|@|A"});
    writeFile("Organizer.commit", {});
    TAlbumStore store = albumstore::read(home());
    ASSERT_EQ(store.lists.size(), 1);
    ASSERT_EQ(store.lists[0].entries.size(), 1);
    EXPECT_EQ(store.lists[0].entries[0].Name, "n.jpg");
    EXPECT_FALSE(QFileInfo::exists(path("Organizer.commit")));
}

TEST_F(AlbumStoreFiles, FailedWriteKeepsOldPair)
{
    writeFile("Organizer.Ini", {"Old|@| |@|o|@|A"});
    TAlbumStore store;
    store.lists.append({TORRec{"New", " ", "n", "A"}, {}});
    // A folder where the entries' new file should go makes its write fail.
    ASSERT_TRUE(QDir(home()).mkdir("OrganizerD.Ini.new"));
    QString error;
    EXPECT_FALSE(albumstore::write(home(), store, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(raw("Organizer.Ini"), "Old|@| |@|o|@|A\r\n");
    EXPECT_FALSE(QFileInfo::exists(path("Organizer.Ini.new")));
}

TEST(AlbumStoreNames, FieldsAndNames)
{
    EXPECT_EQ(albumstore::splitFields("a|@|b", 4), (QStringList{"a", "b", "", ""}));
    EXPECT_EQ(albumstore::splitFields("a|@||@|c|@|d|@|e", 3), (QStringList{"a", "", "c"}));
    EXPECT_TRUE(albumstore::checkName("Summer 2012").isEmpty());
    for (const char *bad : {"", "  ", "Summer - 2012", "a|@|b"})
        EXPECT_FALSE(albumstore::checkName(bad).isEmpty()) << bad;
    EXPECT_EQ(albumCategoryOfKind("m"), 2);
    EXPECT_EQ(albumCategoryOfText("photo albums"), 0);
}

} // namespace
