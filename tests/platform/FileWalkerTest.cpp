// The file walker on real folder trees.

#include "FileWalker.h"
#include "NativePath.h"
#include "platform/FixtureTree.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::string>;

class FileWalkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(tree.make(kBaseTree));
        walker.setStartFolder(QString::fromStdString(tree.root()));
    }

    std::string rel(std::string_view path) const
    {
        const std::string prefix = tree.root() + '/';
        return path.substr(0, prefix.size()) == prefix ? std::string(path.substr(prefix.size()))
                                                       : std::string(path);
    }

    // Every match until the walk wraps (bounded, so a walker that never
    // wraps fails instead of hanging).
    Paths onePass()
    {
        Paths found;
        for (int i = 0; i < 1000; ++i) {
            if (!walker.next()) {
                EXPECT_TRUE(walker.wrapped());
                return found;
            }
            found.push_back(rel(walker.currentPathBytes()));
        }
        ADD_FAILURE() << "the walk never came to its end";
        return found;
    }

    FixtureTree tree;
    FileWalker walker;
};

struct MaskCase
{
    const char *name;
    QStringList masks;
    bool recursive;
    Paths expected;
};

// Shows the case by its name in test output instead of as raw bytes.
void PrintTo(const MaskCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileWalkerMasks : public FileWalkerTest, public ::testing::WithParamInterface<MaskCase>
{
};

TEST_P(FileWalkerMasks, OnePassInWalkOrderThenTheSameAgain)
{
    walker.setMasks(GetParam().masks);
    walker.setRecursive(GetParam().recursive);
    const Paths first = onePass();
    EXPECT_EQ(first, GetParam().expected);
    // At the end the walk starts again at the start folder.
    EXPECT_EQ(onePass(), first);
}

const MaskCase kMaskCases[] = {
    {"JpegKind", {"*.JPG", "*.JPE", "*.JPEG", "*.J2K", "*.JP2"}, true, kJpegInWalkOrder},
    {"NoMasksIsEveryFile", {}, true, kAllFilesInWalkOrder},
    {"StarDotStarIsEveryFile", {"*.*"}, true, kAllFilesInWalkOrder},
    {"StarDotStarBesideOthers", {"*.PNG", "*.*"}, true, kAllFilesInWalkOrder},
    // A typed prefix becomes "*/" + prefix: folders and files named so.
    {"NamePrefix", {"*/holi*"}, true, {"Holiday/x.jpg", "Holiday/sub/deep.JPEG", "photos/holiday-1.png"}},
    {"NonAsciiMaskFoldsCase", {"*/ÉTÉ.JPG"}, true, {"photos/été.jpg"}},
    // '?' is one character, also when it takes two bytes.
    {"QuestionMarkIsOneCharacter", {"*/???.jpg"}, true, {"photos/été.jpg"}},
    {"QuestionMarkNotTwo", {"*/?.jpg"}, true, {"a.JPG", "Holiday/x.jpg"}},
    // Masks see the full path, so a bare name matches nothing.
    {"BareNameMatchesNoPath", {"b.txt"}, true, {}},
    {"RecursionOff", {}, false, {"a.JPG", "b.txt", "zeta.jpeg"}},
};

INSTANTIATE_TEST_SUITE_P(Walk, FileWalkerMasks, ::testing::ValuesIn(kMaskCases),
                         [](const auto &testParam) { return std::string(testParam.param.name); });

// Find Next: a match, then leave the folder; each folder holding matches
// comes once per walk, and after the last one the first comes again.
TEST_F(FileWalkerTest, NextFolderVisitsEachMatchingFolderOnceAndWraps)
{
    walker.setMasks({"*.JPG", "*.JPEG"});
    Paths folders;
    int wraps = 0;
    for (int i = 0; i < 100 && wraps < 2; ++i) {
        if (!walker.next()) {
            ASSERT_TRUE(walker.wrapped());
            ++wraps;
            continue;
        }
        const std::string path = rel(walker.currentPathBytes());
        folders.push_back(path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/')));
        walker.leaveFolder();
    }
    const Paths once = {".", "Holiday", "Holiday/sub", "photos", "photos/2020"};
    Paths twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(folders, twice);
}

struct PassCase
{
    const char *name;
    QStringList masks;
    int stepsBefore;      // where the walk stands when the pass begins
    const char *deleteAt; // the file whose visit deletes the pass's first match
    Paths expected;
};

void PrintTo(const PassCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileWalkerPass : public FileWalkerTest, public ::testing::WithParamInterface<PassCase>
{
};

// The organizer's pass: from where the walk stands, round to where it began.
TEST_P(FileWalkerPass, EndsWhereItBegan)
{
    walker.setMasks(GetParam().masks);
    for (int i = 0; i < GetParam().stepsBefore; ++i)
        ASSERT_TRUE(walker.next());
    std::string first;
    if (GetParam().deleteAt) {
        walker.setProgress([&first](FileWalker &w) {
            if (w.currentName() == QLatin1String(GetParam().deleteAt))
                ::unlink(first.c_str());
        });
    }
    Paths found;
    const long count = walker.onePass([&](std::string_view path) {
        if (first.empty())
            first = path;
        found.push_back(rel(path));
    });
    EXPECT_EQ(found, GetParam().expected);
    EXPECT_EQ(count, long(found.size()));
}

const PassCase kPassCases[] = {
    {"FromTheStart", {"*.JPG", "*.JPEG"}, 0, nullptr, kJpegInWalkOrder},
    {"FromTheMiddle",
     {"*.JPG", "*.JPEG"},
     2,
     nullptr,
     {"Holiday/x.jpg", "Holiday/sub/deep.JPEG", "photos/été.jpg", "photos/2020/img1.jpg",
      "photos/2020/img2.Jpg", "a.JPG", "zeta.jpeg"}},
    {"NothingToFind", {"*.ZIP"}, 0, nullptr, {}},
    {"FirstMatchVanishes", {"*.JPG", "*.JPEG"}, 0, "img1.jpg", kJpegInWalkOrder},
};

INSTANTIATE_TEST_SUITE_P(Organize, FileWalkerPass, ::testing::ValuesIn(kPassCases),
                         [](const auto &testParam) { return std::string(testParam.param.name); });

// A typed name without '*': every file is visited ("*.*") and compared by
// name without regard to case, as the search does.
TEST_F(FileWalkerTest, TypedNameFoundInAnyCase)
{
    for (const QString &typed : {QStringLiteral("REPORT.DOC"), QStringLiteral("report.doc")}) {
        walker.setStartFolder(QString::fromStdString(tree.root()));
        walker.setMasks({typed, QStringLiteral("*.*")});
        bool found = false;
        for (int i = 0; i < 100 && !found; ++i)
            found = walker.next() && walker.currentName().compare(typed, Qt::CaseInsensitive) == 0;
        ASSERT_TRUE(found) << typed.toStdString();
        EXPECT_EQ(rel(walker.currentPathBytes()), "music/Report.DOC");
        EXPECT_EQ(walker.currentName(), QStringLiteral("Report.DOC"));
    }
}

TEST_F(FileWalkerTest, SettingTheStartFolderRestartsTheWalk)
{
    walker.setMasks({"*.JPG"});
    ASSERT_TRUE(walker.next());
    ASSERT_TRUE(walker.next());
    EXPECT_EQ(rel(walker.currentPathBytes()), "Holiday/x.jpg");
    walker.setStartFolder(QString::fromStdString(tree.abs("photos/")));
    EXPECT_TRUE(walker.currentPath().isEmpty());
    EXPECT_EQ(onePass(), (Paths{"photos/été.jpg", "photos/2020/img1.jpg", "photos/2020/img2.Jpg"}));
}

// The stop flag ends a step at once and keeps the place: the matches with a
// stop in the middle are the matches of an undisturbed walk.
TEST_F(FileWalkerTest, StopFlagEndsTheStepAndKeepsThePlace)
{
    std::atomic<bool> stop{false};
    walker.setStopFlag(&stop);
    walker.setProgress([&stop](FileWalker &w) {
        if (w.currentName() == QLatin1String("Holiday"))
            stop = true;
    });
    Paths found;
    int stops = 0;
    for (int i = 0; i < 100; ++i) {
        if (walker.next()) {
            found.push_back(rel(walker.currentPathBytes()));
        } else if (walker.stopped()) {
            ++stops;
            stop = false;
            walker.setProgress({});
        } else {
            break;
        }
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(found, kAllFilesInWalkOrder);
}

// The search's way to stop: its callback switches recursion off, and the
// walk comes to its end without descending any further.
TEST_F(FileWalkerTest, RecursionSwitchedOffByTheCallbackEndsTheWalk)
{
    std::atomic<bool> stopRequested{false};
    walker.setProgress([&stopRequested](FileWalker &w) {
        if (w.currentName() == QLatin1String("x.jpg"))
            stopRequested = true;
        if (stopRequested)
            w.setRecursive(false);
    });
    EXPECT_EQ(onePass(), (Paths{"a.JPG", "b.txt", "zeta.jpeg", "Holiday/x.jpg"}));
}

TEST_F(FileWalkerTest, FoldersAndFilesThatVanishArePassedOver)
{
    walker.setRecheckAfter(std::chrono::milliseconds(0));
    const std::string photos = tree.abs("photos"), zeta = tree.abs("zeta.jpeg");
    walker.setProgress([&](FileWalker &w) {
        if (w.currentName() == QLatin1String("a.JPG")) {
            ::unlink(zeta.c_str());
            QDir(QString::fromStdString(photos)).removeRecursively();
        }
    });
    EXPECT_EQ(onePass(), (Paths{"a.JPG", "b.txt", "Holiday/x.jpg", "Holiday/sub/deep.JPEG", "music/README",
                                "music/Report.DOC", "music/song.mp3"}));
}

// A folder swapped for a link to the top between being listed and being
// entered must not lead the walk round again.
TEST_F(FileWalkerTest, FolderTurnedIntoALinkIsNotEntered)
{
    const std::string music = tree.abs("music");
    walker.setProgress([&](FileWalker &w) {
        if (w.currentName() == QLatin1String("music")) {
            ASSERT_EQ(::rename(music.c_str(), (music + ".old").c_str()), 0);
            ASSERT_EQ(::symlink(tree.root().c_str(), music.c_str()), 0);
        }
    });
    walker.setMasks({"*.JPG", "*.JPEG"});
    EXPECT_EQ(onePass(), kJpegInWalkOrder);
}

TEST_F(FileWalkerTest, UnreadableFolderIsSkipped)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a mode-000 folder; BatchFind.UnreadableFolderAsAnotherUser covers it";
    const std::string locked = tree.abs("photos/2020");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    walker.setMasks({"*.JPG"});
    const Paths found = onePass();
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(found, (Paths{"a.JPG", "Holiday/x.jpg", "photos/été.jpg"}));
}

// Links to folders are not followed (a loop would never end); a link to a
// file is found like the file, a dangling link is not.
TEST_F(FileWalkerTest, SymlinkLoopIsNotFollowed)
{
    ASSERT_TRUE(tree.link("../..", "Holiday/sub/loop"));
    ASSERT_TRUE(tree.link(tree.root(), "music/root"));
    ASSERT_TRUE(tree.link("../a.JPG", "music/link.jpg"));
    ASSERT_TRUE(tree.link("nowhere.jpg", "music/dangling.jpg"));
    walker.setMasks({"*.JPG", "*.JPEG"});
    Paths expected = kJpegInWalkOrder;
    expected.insert(expected.begin() + 4, "music/link.jpg");
    EXPECT_EQ(onePass(), expected);
}

TEST_F(FileWalkerTest, NameThatIsNotUtf8IsFoundAndOpensAgain)
{
    const std::string bad = "music/bad\xff\xfe name.JPG";
    ASSERT_TRUE(tree.make({bad}));
    walker.setMasks({"*.jpg"});
    Paths found;
    QString badPath;
    while (walker.next()) {
        found.push_back(rel(walker.currentPathBytes()));
        if (found.back() == bad)
            badPath = walker.currentPath();
    }
    EXPECT_EQ(found, (Paths{"a.JPG", "Holiday/x.jpg", bad, "photos/été.jpg", "photos/2020/img1.jpg",
                            "photos/2020/img2.Jpg"}));
    ASSERT_FALSE(badPath.isEmpty());
    // Qt's own decoding would have lost the two bytes.
    EXPECT_NE(QFile::encodeName(badPath), QByteArray::fromStdString(tree.abs(bad)));
    EXPECT_EQ(NativePath::encode(badPath), QByteArray::fromStdString(tree.abs(bad)));
    QFile file;
    ASSERT_TRUE(NativePath::open(file, badPath, QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), bad);
}

TEST_F(FileWalkerTest, PseudoFileSystemsAreNeverEntered)
{
    for (const char *folder : {"/proc", "/sys", "/dev", "/run", "/proc/self", "/dev/shm"}) {
        int visited = 0;
        walker.setProgress([&visited](FileWalker &) { ++visited; });
        walker.setStartFolder(QString::fromLatin1(folder));
        EXPECT_FALSE(walker.next()) << folder;
        EXPECT_TRUE(walker.wrapped()) << folder;
        EXPECT_EQ(visited, 0) << folder;
    }
    EXPECT_FALSE(walker.isExcludedFolder("/tmp"));
    EXPECT_FALSE(walker.isExcludedFolder("/procedures"));
}

TEST_F(FileWalkerTest, MissingStartFolderEndsEveryStep)
{
    walker.setStartFolder(QString::fromStdString(tree.abs("no such folder")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(walker.next());
        EXPECT_TRUE(walker.wrapped());
        EXPECT_TRUE(walker.currentPath().isEmpty());
    }
}

} // namespace
