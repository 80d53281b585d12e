/*
 * Checks the undo history that keeps each state of a picture as a numbered file in a folder. Tests
 * push pictures, wait for the writes to finish, then step back and forth and compare what comes
 * back pixel by pixel. The wait matters wherever a test looks at the files or wants a picture read
 * from disk. Further tests cover file naming, two stores on one folder, the upper limit and the
 * final clean-up.
 */
#include "picture/SnapshotStore.h"
#include "CaseName.h"
#include "ScratchHome.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

class Snapshots : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        QDir().mkpath(path("Temp"));
    }
    // Ends in a slash, so a snapshot's name can be appended directly.
    QString folder() const { return path("Temp") + QLatin1Char('/'); }

    // A picture no lossy writer gives back unchanged.
    static QImage noise(int seed, QSize size = QSize(37, 23))
    {
        QImage img(size, QImage::Format_RGB32);
        // The generator is seeded from the argument, so equal seeds give equal pictures and
        // different seeds tell the states apart.
        QRandomGenerator rng(quint32(seed + 1));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, 0xff000000u | (rng.generate() & 0xffffffu));
        return img;
    }
};

struct NameCase
{
    const char *picture;
    const char *first;
    const char *second;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.picture << " -> " << c.first << ", " << c.second;
}

class SnapshotNames : public Snapshots, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(SnapshotNames, AreStemAtNumberAndExtension)
{
    TSnapshotStore store(folder(), QString::fromLatin1(GetParam().picture));
    EXPECT_EQ(store.nameFor(1), GetParam().first);
    EXPECT_EQ(store.nameFor(2), GetParam().second);
}

// Formats that lose pixels keep their snapshots as PNG beside the own name.
INSTANTIATE_TEST_SUITE_P(Pictures, SnapshotNames,
                         ::testing::Values(NameCase{"a.b.png", "a.b@1.png", "a.b@2.png"},
                                           NameCase{"Scan.TIF", "Scan@1.TIF.png", "Scan@2.TIF.png"},
                                           NameCase{"Beach.jpg", "Beach@1.jpg.png", "Beach@2.jpg.png"},
                                           NameCase{"noextension", "@1.png", "@2.png"}),
                         [](const auto &p) { return lumora::testing::caseName(p.param.picture); });

TEST_F(Snapshots, TwoWindowsWithPicturesOfOneNameKeepApart)
{
    TSnapshotStore first(folder(), QStringLiteral("Beach.png"));
    TSnapshotStore second(folder(), QStringLiteral("Beach.png"));
    // Equal names would let one window overwrite the other's snapshots, or delete them when it
    // closes.
    EXPECT_NE(first.nameFor(1), second.nameFor(1));
    first.push(noise(1));
    second.push(noise(2));
    // Both stores must have finished writing before the removal, or the check below could run
    // before the first file exists.
    first.waitForWrites();
    second.waitForWrites();
    second.removeFiles();
    EXPECT_TRUE(QFile::exists(folder() + first.nameFor(1)));
}

TEST_F(Snapshots, UndoAndRedoWalkTheHistoryWithExactPixels)
{
    TSnapshotStore store(folder(), QStringLiteral("Beach.jpg"));
    const QImage states[] = {noise(1), noise(2), noise(3)};
    for (const QImage &s : states)
        ASSERT_TRUE(store.push(s));
    store.waitForWrites(); // read back from the files, not from memory
    EXPECT_EQ(store.index(), 3);

    // Numbers start at 1 and the index stands on the newest, 3, so the first undo gives snapshot
    // 2, which is states[1].
    EXPECT_EQ(store.undo(), states[1]);
    EXPECT_EQ(store.undo(), states[0]);
    EXPECT_EQ(store.undo(), states[0]) << "undo at the first snapshot reloads it";
    EXPECT_EQ(store.index(), 1);
    EXPECT_EQ(store.redo(), states[1]);
    EXPECT_EQ(store.redo(), states[2]);
    EXPECT_EQ(store.redo(), states[2]) << "redo at the newest reloads it";

    // A change after an undo takes the next number; the total keeps counting.
    store.undo();
    store.undo();
    const QImage branch = noise(9);
    store.push(branch);
    // The two undos moved the index from 3 to 1, so the branch becomes snapshot 2 in place of the
    // old one, while the total goes from 3 to 4.
    EXPECT_EQ(store.index(), 2);
    EXPECT_EQ(store.total(), 4);
    EXPECT_EQ(store.undo(), states[0]);
    EXPECT_EQ(store.redo(), branch);
}

TEST_F(Snapshots, KeepThePixelFormatOfIndexedPictures)
{
    QImage indexed = noise(4).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    TSnapshotStore store(folder(), QStringLiteral("palette.gif"));
    store.push(indexed);
    // A second snapshot is needed so that undo steps back to the indexed one.
    store.push(noise(5));
    store.waitForWrites();
    const QImage back = store.undo();
    EXPECT_EQ(back.format(), QImage::Format_Indexed8);
    // Compared as plain colours, so a colour table that comes back in another order still passes.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), indexed.convertToFormat(QImage::Format_RGB32));
}

TEST_F(Snapshots, HistoryStopsAt301AndFilesGoWithTheStore)
{
    TSnapshotStore store(folder(), QStringLiteral("x.png"));
    QImage tiny(2, 2, QImage::Format_RGB32);
    for (int i = 1; i <= TSnapshotStore::kMaxSnapshots; ++i) {
        // The colour encodes the snapshot's number: 301 gives red 45 and green 1, so neighbours
        // differ even past 255.
        tiny.fill(QColor::fromRgb(i % 256, i / 256, 7));
        ASSERT_TRUE(store.push(tiny)) << i;
    }
    // A refused push leaves index and total as they were, and the undo below therefore lands on
    // number 300, with red 44 and green 1.
    EXPECT_FALSE(store.push(tiny));
    EXPECT_EQ(store.index(), 301);
    EXPECT_EQ(store.total(), 301);
    store.waitForWrites();
    EXPECT_TRUE(QFile::exists(folder() + "x@301.png"));
    EXPECT_FALSE(QFile::exists(folder() + "x@302.png"));
    EXPECT_EQ(store.undo().pixelColor(0, 0), QColor::fromRgb(300 % 256, 1, 7));

    store.removeFiles();
    EXPECT_TRUE(QDir(path("Temp")).isEmpty());
}

} // namespace
