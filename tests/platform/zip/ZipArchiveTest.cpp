// Zip archives: the item list, the extraction folder, archives written here
// and checked with the independent unzip tool, and hostile archives (made
// here with libzip or zip) that must write nothing outside the destination.

#include "ZipArchive.h"
#include "ArchiveFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

// Shows QStrings as text in failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// ---- Item list and folder rule ----------------------------------------

struct ItemListCase
{
    // Also used as the gtest parameter name, so it may hold only letters, digits and underscores.
    const char *label;
    QStringList paths;
    QString list;
};

// gtest finds this by the namespace of the type, so it has to stay in the same namespace as the
// struct.
void PrintTo(const ItemListCase &c, std::ostream *os)
{
    *os << c.label;
}

class ZipItemList : public ::testing::TestWithParam<ItemListCase>
{
};

// Checking both directions against one table keeps the writer and the parser in step: a change of
// quoting in one of them alone fails here.
TEST_P(ZipItemList, BuildsAndParsesBack)
{
    EXPECT_EQ(BuildItemList(GetParam().paths), GetParam().list);
    EXPECT_EQ(ParseItemList(GetParam().list), GetParam().paths);
}

// Only a blank brings quotes; a tab, a newline or a quote in the path does not. In "/y/a "b"c.txt"
// the inner quotes are followed by b and c, not by a blank or the end of the list, which sets them
// apart from the closing quote.
const ItemListCase kItemLists[] = {
    {"Empty", {}, ""},
    {"OnePlain", {"/pics/a.jpg"}, "/pics/a.jpg"},
    {"OneWithBlankHasNoTrailingBlank", {"/pics/my pic.jpg"}, "\"/pics/my pic.jpg\""},
    {"MixedInOrder", {"/pics/a.jpg", "/my pics/b.png", "/c.bmp"}, "/pics/a.jpg \"/my pics/b.png\" /c.bmp"},
    {"LeadingBlankStaysInsideQuotes", {" a.jpg", "b.jpg "}, "\" a.jpg\" \"b.jpg \""},
    {"TabIsNoBlankAndNotTrimmed", {"a\tb.jpg", "c.jpg\n"}, "a\tb.jpg c.jpg\n"},
    {"QuoteInsideAPath", {"/x/say\"hi\".txt", "/y/a \"b\"c.txt"}, "/x/say\"hi\".txt \"/y/a \"b\"c.txt\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZipItemList, ::testing::ValuesIn(kItemLists),
                         [](const auto &c) { return std::string(c.param.label); });

TEST(ZipItemListParse, ToleratesRunsOfBlanksAndAnOpenQuote)
{
    // These lists are never produced by BuildItemList, so only the parser is checked.
    EXPECT_EQ(ParseItemList("  a.jpg   b.jpg "), QStringList({"a.jpg", "b.jpg"}));
    // With no closing quote the opening one counts as an ordinary character, and the text is split
    // at its blank like any unquoted path.
    EXPECT_EQ(ParseItemList("\"open a.jpg"), QStringList({"\"open", "a.jpg"}));
}

TEST(ZipFolderRule, DestinationIsTheNameUpToItsFirstDot)
{
    // The cut is at the first dot, not the last: "holiday.2013.zip" gives "holiday" and not
    // "holiday.2013".
    EXPECT_EQ(ExtractionFolderFor("/pics/holiday.2013.zip"), "/pics/holiday");
    EXPECT_EQ(ExtractionFolderFor("/pics/Trip.ZIP"), "/pics/Trip");
    EXPECT_EQ(ExtractionFolderFor("/a.zip"), "/a");
    EXPECT_EQ(ExtractionFolderFor("/pics/plain"), "/pics/plain");
    EXPECT_TRUE(IsZipArchiveName("/p/a.ZIP"));
    EXPECT_TRUE(IsZipArchiveName("/p/a.Zip"));
    EXPECT_FALSE(IsZipArchiveName("/p/a.zipx"));
    // The extension needs its dot; a file merely called "zip" is no archive.
    EXPECT_FALSE(IsZipArchiveName("/p/zip"));
}

// ---- Real archives ---------------------------------------------------

class ZipArchiveFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &rel) const { return m_dir.path() + '/' + rel; }

    // Creates missing parent folders and returns the absolute path, so a call can stand directly
    // in a list of paths to pack.
    QString write(const QString &rel, const QByteArray &bytes) const
    {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }

    static QByteArray read(const QString &p)
    {
        QFile f(p);
        // The marker keeps an absent file from comparing equal to an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Runs an outside tool and returns what it printed; a failure fails the test.
    static QByteArray run(const QString &program, const QStringList &args, const QString &dir = {})
    {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(program, args);
        // -1 waits without a time limit. A program that cannot be started makes this return false,
        // so a missing tool also fails the test.
        EXPECT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }

    // Entry names as zipinfo lists them, in archive order.
    static QStringList entryNames(const QString &archive)
    {
        // -Z1 prints one name per line, so the output ends in a newline; skipping empty parts
        // drops the empty last item.
        const QString out = QString::fromUtf8(run("unzip", {"-Z1", archive}));
        return out.split('\n', Qt::SkipEmptyParts);
    }

    // What the program's callers do: flags, item list, path, action 4, read back.
    static QString build(const QString &archive, const QStringList &paths, ZipResult *result = nullptr)
    {
        Tdzactxctrl ZipCtrl1;
        ZipCtrl1.NoDirectoryEntriesFlag = true;
        ZipCtrl1.NoDirectoryNamesFlag = true;
        ZipCtrl1.ItemList = BuildItemList(paths);
        ZipCtrl1.ZIPFile = archive;
        // The call does the work from the properties set so far, so they must all be filled in
        // before it, and lastResult() is read only after it.
        ZipCtrl1.setActionDZ(4);
        if (result)
            *result = ZipCtrl1.lastResult();
        // Returned from the control and not from the parameter, so tests can check that the run
        // left the path as it was.
        return ZipCtrl1.ZIPFile;
    }

    static ZipResult extract(const QString &archive, const QString &destination)
    {
        Tduzactxctrl UnZipCtrl1;
        UnZipCtrl1.ZipFile = archive;
        UnZipCtrl1.Destination = destination;
        UnZipCtrl1.Filespec = "*.*";
        UnZipCtrl1.setActionDZ(8);
        return UnZipCtrl1.lastResult();
    }

    static QStringList tree(const QString &folder) { return folderTree(folder); }

    QTemporaryDir m_dir;
};

TEST_F(ZipArchiveFiles, WrittenArchiveHoldsBareNamesAndTheFilesBytes)
{
    const QString a = write("one/a.txt", "alpha");
    const QString b = write("two words/b c.txt", "bravo");
    // The length is passed because the data begins with a NUL byte, which would otherwise end the
    // string at once. Repeated, it makes 4 x 5000 = 20000 bytes.
    const QString c = write("c.bin", QByteArray("\0\1\2\3", 4).repeated(5000));
    const QString archive = path("out/set.zip");
    // The archive gets a folder of its own, so the listing at the end shows anything left beside
    // it.
    QDir().mkpath(path("out"));
    ZipResult result;

    EXPECT_EQ(build(archive, {a, b, c}, &result), archive);

    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    EXPECT_EQ(entryNames(archive), QStringList({"a.txt", "b c.txt", "c.bin"}));
    // unzip recomputes the checksum of each entry and exits with an error on a mismatch, which
    // run() turns into a failure.
    run("unzip", {"-tq", archive});
    EXPECT_EQ(run("unzip", {"-p", archive, "b c.txt"}), "bravo");
    EXPECT_EQ(run("unzip", {"-p", archive, "c.bin"}), read(c));
    // No stray temporary file is left beside the archive.
    EXPECT_EQ(tree(path("out")), QStringList({"set.zip"}));
}

TEST_F(ZipArchiveFiles, ExistingArchiveIsReplacedNotAppendedTo)
{
    const QString archive = path("same.zip");
    build(archive, {write("first.txt", "1")});
    build(archive, {write("second.txt", "2")});
    EXPECT_EQ(entryNames(archive), QStringList({"second.txt"}));
}

TEST_F(ZipArchiveFiles, NothingStorableLeavesTheOldArchive)
{
    const QString archive = path("keep.zip");
    build(archive, {write("kept.txt", "k")});
    const QByteArray before = read(archive);
    ZipResult result;

    // The first path does not exist, and path("") is the temporary folder itself, so neither is a
    // file to store and both count as skipped.
    EXPECT_EQ(build(archive, {path("missing.txt"), path("")}, &result), archive);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.skipped.size(), 2);
    // Comparing all bytes, not just the names, shows that the old archive was not rewritten.
    EXPECT_EQ(read(archive), before);
}

TEST_F(ZipArchiveFiles, SameBareNameTwiceGivesTwoEntries)
{
    // The non-ASCII pair makes sure that duplicates are also handled where the name takes more
    // bytes than characters.
    const QStringList paths = {write("x/same.txt", "from x"), write("y/same.txt", "from y"),
                               write("z/same.txt", "from z"), write("x/Bild ä.txt", "umlaut 1"),
                               write("y/Bild ä.txt", "umlaut 2")};
    const QString archive = path("dupes.zip");
    ZipResult result;

    build(archive, paths, &result);

    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    EXPECT_EQ(entryNames(archive),
              QStringList({"same.txt", "same.txt", "same.txt", "Bild ä.txt", "Bild ä.txt"}));
    run("unzip", {"-tq", archive});
    // The stand-in names libzip wrote under are gone from the bytes too.
    const QByteArray bytes = read(archive);
    EXPECT_EQ(bytes.count("same.txt"), 6); // three local headers, three directory records
    // Reading it back, each entry holds its own file's bytes in order.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    ASSERT_NE(zip, nullptr);
    const QStringList expected = {"from x", "from y", "from z", "umlaut 1", "umlaut 2"};
    for (int i = 0; i < 5; ++i) {
        // Opened by index, because a lookup by name could not tell the entries that share one
        // apart.
        zip_file_t *f = zip_fopen_index(zip, i, 0);
        ASSERT_NE(f, nullptr);
        // The longest content, "umlaut 1", has 8 bytes, so a single read into 32 gets all of it.
        char buf[32] = {};
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        zip_fclose(f);
        EXPECT_EQ(QByteArray(buf, int(n)), expected[i].toUtf8());
    }
    // The archive was only read, so it is closed without writing anything back.
    zip_discard(zip);
}

TEST_F(ZipArchiveFiles, HolidayArchiveExtractsIntoFolderNamedUpToTheFirstDot)
{
    const QString archive = path("pics/holiday.2013.zip");
    QDir().mkpath(path("pics"));
    // "my hut.jpg" has a blank, so this also takes a quoted path through the item list.
    build(archive, {write("src/beach.jpg", "sand"), write("src/my hut.jpg", "roof")});

    const QString destination = ExtractionFolderFor(archive);
    const ZipResult result = extract(archive, destination);

    EXPECT_EQ(destination, path("pics/holiday"));
    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    EXPECT_EQ(tree(destination), QStringList({"beach.jpg", "my hut.jpg"}));
    EXPECT_EQ(read(destination + "/my hut.jpg"), "roof");
}

TEST_F(ZipArchiveFiles, SubFoldersAreRecreatedInsideTheDestination)
{
    write("src/top.txt", "t");
    write("src/a/b/deep.txt", "d");
    QDir().mkpath(path("src/empty"));
    // Run inside src with "." so that the stored names are relative to it. zip -r also stores
    // folder entries, which is the only way the empty folder can get into the archive.
    run("zip", {"-qr", path("made.zip"), "."}, path("src"));

    const ZipResult result = extract(path("made.zip"), path("out"));

    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    EXPECT_EQ(tree(path("out")), QStringList({"a", "a/b", "a/b/deep.txt", "empty", "top.txt"}));
    EXPECT_EQ(read(path("out/a/b/deep.txt")), "d");
}

// ---- Hostile archives ------------------------------------------------

struct RawEntry
{
    QByteArray name;
    // For a link entry this is the target path, which is how zip stores symbolic links.
    QByteArray data;
    bool symlink = false;
};

// Writes entries exactly as named (libzip stores any name it is given).
void writeRawArchive(const QString &archive, const std::vector<RawEntry> &entries)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // ASSERT leaves only this helper; the calling test carries on with whatever archive is there.
    ASSERT_NE(zip, nullptr) << error;
    for (const RawEntry &e : entries) {
        // The buffers live until zip_close, as libzip reads them only then.
        zip_source_t *src = zip_source_buffer(zip, e.data.constData(), e.data.size(), 0);
        // The raw flag keeps the name bytes as given, with no guess at their encoding. Once added,
        // the source belongs to the archive and must not be freed here.
        const zip_int64_t i = zip_file_add(zip, e.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << zip_strerror(zip);
        // The upper 16 bits of the attributes hold the Unix file mode, hence the shift. S_IFLNK in
        // that mode is what marks the entry as a link.
        if (e.symlink)
            zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

struct HostileCase
{
    const char *label;
    // "@" in a name stands for the absolute path of the outside folder.
    std::vector<RawEntry> entries;
    // Names expected in the skipped list, in archive order and spelled as stored.
    QStringList skipped;
};

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.label;
}

class ZipHostileArchive : public ZipArchiveFiles, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(ZipHostileArchive, WritesNothingOutsideTheDestination)
{
    const QString outside = path("outside");
    QDir().mkpath(outside);
    // Two levels deep on purpose: "../evil.txt" and "sub/../../evil.txt" would land in "work",
    // which is searched below. "a/b/../../../../evil.txt" would climb one folder further, so its
    // row rests on the skipped list.
    const QString dest = path("work/dest");
    std::vector<RawEntry> entries = GetParam().entries;
    // The temporary folder is known only at run time, so "@" is filled in on a copy; the parameter
    // itself is const.
    for (RawEntry &e : entries) {
        e.name.replace("@", QFile::encodeName(outside));
        e.data.replace("@", QFile::encodeName(outside));
    }
    // Added last, so that it comes out only if the refused entries before it did not stop the run.
    entries.push_back({"good.txt", "fine"});
    writeRawArchive(path("hostile.zip"), entries);

    const ZipResult result = extract(path("hostile.zip"), dest);

    // Skipped entries do not make an extraction fail; they are reported in "skipped" while "ok"
    // stays true.
    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    EXPECT_EQ(tree(outside), QStringList());
    EXPECT_EQ(tree(path("work")).filter("evil"), QStringList());
    EXPECT_EQ(read(dest + "/good.txt"), "fine");
    for (const QString &made : tree(dest))
        EXPECT_FALSE(QFileInfo(dest + '/' + made).isSymLink()) << made.toStdString();
    QStringList skipped;
    for (const ZipEntryIssue &issue : result.skipped)
        skipped << issue.name;
    QStringList expected = GetParam().skipped;
    // Gets the same replacement as the entry names, so that absolute names compare equal.
    expected.replaceInStrings("@", outside);
    EXPECT_EQ(skipped, expected);
}

// Backslashes and "C:" are ordinary name characters on Unix, yet those rows expect a refusal and
// not a file with an odd name.
const HostileCase kHostile[] = {
    {"ParentFolder", {{"../evil.txt", "x"}}, {"../evil.txt"}},
    {"DeepParentFolder",
     {{"sub/../../evil.txt", "x"}, {"a/b/../../../../evil.txt", "x"}},
     {"sub/../../evil.txt", "a/b/../../../../evil.txt"}},
    {"Backslashes", {{"..\\evil.txt", "x"}, {"\\tmp\\evil.txt", "x"}}, {"..\\evil.txt", "\\tmp\\evil.txt"}},
    {"Absolute", {{"@/evil.txt", "x"}}, {"@/evil.txt"}},
    {"DriveLetter", {{"C:/evil.txt", "x"}}, {"C:/evil.txt"}},
    // A link entry, then a file written "through" it: the link is never
    // made, so the file lands in an ordinary folder inside the destination.
    {"SymlinkThenThroughIt", {{"escape", "@", true}, {"escape/inside.txt", "in"}}, {"escape"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZipHostileArchive, ::testing::ValuesIn(kHostile),
                         [](const auto &c) { return std::string(c.param.label); });

TEST_F(ZipArchiveFiles, SymlinkMadeByZipIsNotRecreated)
{
    const QString outside = path("outside");
    QDir().mkpath(outside);
    write("src/real.txt", "r");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path("src/escape")).constData()),
        0);
    // --symlinks stores the link itself instead of what it points to.
    run("zip", {"-q", "--symlinks", path("links.zip"), "real.txt", "escape"}, path("src"));

    const ZipResult result = extract(path("links.zip"), path("dest"));

    EXPECT_EQ(tree(path("dest")), QStringList({"real.txt"}));
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped[0].name, "escape");
}

TEST_F(ZipArchiveFiles, LinksAlreadyInTheDestinationAreNotFollowed)
{
    const QString outside = path("outside");
    write("outside/victim.txt", "untouched");
    QDir().mkpath(path("dest"));
    // Two links are planted: "pre" stands where a parent folder is needed, "victim.txt" at the
    // name of an extracted file. The two are treated differently.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path("dest/pre")).constData()),
        0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside + "/victim.txt").constData(),
                        QFile::encodeName(path("dest/victim.txt")).constData()),
              0);
    writeRawArchive(path("a.zip"), {{"pre/evil.txt", "x"}, {"victim.txt", "replaced"}});

    const ZipResult result = extract(path("a.zip"), path("dest"));

    EXPECT_EQ(tree(outside), QStringList({"victim.txt"}));
    // Opening the link for writing would have emptied this outside file, so its old content shows
    // that the link was not written through.
    EXPECT_EQ(read(outside + "/victim.txt"), "untouched");
    // The link at the file's own name is replaced by the extracted file.
    EXPECT_FALSE(QFileInfo(path("dest/victim.txt")).isSymLink());
    EXPECT_EQ(read(path("dest/victim.txt")), "replaced");
    // Only the entry below the linked folder is refused; "victim.txt" counts as extracted, since
    // replacing a link touches nothing outside.
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped[0].name, "pre/evil.txt");
}

TEST_F(ZipArchiveFiles, BombIsStoppedBeforeAnythingIsWritten)
{
    // 16 MiB of zeros deflate to a few KiB, far past 200:1.
    writeRawArchive(path("bomb.zip"), {{"first.txt", "small"}, {"zeros.bin", QByteArray(16 << 20, '\0')}});

    const ZipResult result = extract(path("bomb.zip"), path("dest"));

    // "first.txt" is harmless and comes first in the archive, so the empty destination shows that
    // the sizes are judged before extraction starts.
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.stopReason.isEmpty());
    EXPECT_EQ(tree(path("dest")), QStringList());
}

TEST_F(ZipArchiveFiles, EntryBiggerThanItDeclaresIsNotKept)
{
    // One entry of 200 KB whose headers are edited to claim 1000 bytes, so
    // the checks made before extracting pass and only the data tells.
    writeRawArchive(path("liar.zip"), {{"liar.txt", QByteArray(200000, 'a')}});
    QByteArray bytes = read(path("liar.zip"));
    // 1000 is 0x03E8, and zip stores numbers with the low byte first: E8 03 00 00.
    const char claimed[4] = {char(0xE8), char(0x03), 0, 0};
    ASSERT_TRUE(bytes.startsWith("PK\3\4"));
    // The uncompressed size sits at offset 22 of the local header, and at offset 24 of the
    // directory record, which has one more two-byte field before it. Four bytes replace four, so
    // all other offsets in the archive stay valid.
    bytes.replace(22, 4, claimed, 4);
    const qsizetype central = bytes.indexOf("PK\1\2");
    ASSERT_GT(central, 0);
    bytes.replace(central + 24, 4, claimed, 4);
    QFile f(path("liar.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the edited bytes to disk before the extractor opens the file.
    f.close();

    const ZipResult result = extract(path("liar.zip"), path("dest"));

    EXPECT_FALSE(result.ok);
    // The surplus shows up only while data is being unpacked, so a partly written file must be
    // removed and not listed as done.
    EXPECT_TRUE(result.done.isEmpty());
    EXPECT_EQ(tree(path("dest")), QStringList());
}

TEST_F(ZipArchiveFiles, SizeLimitStopsTheWholeArchive)
{
    // Each file is below the limit of 1000 and only their sum, 1200, exceeds it. "a.txt" would fit
    // alone, so its absence shows that the total is checked first.
    writeRawArchive(path("big.zip"), {{"a.txt", QByteArray(600, 'a')}, {"b.txt", QByteArray(600, 'b')}});
    // The control is used directly because extract() has no way to pass a limit.
    Tduzactxctrl UnZipCtrl1;
    UnZipCtrl1.Limits.maxTotalBytes = 1000;
    UnZipCtrl1.ZipFile = path("big.zip");
    UnZipCtrl1.Destination = path("dest");
    UnZipCtrl1.Filespec = "*.*";

    UnZipCtrl1.setActionDZ(8);

    EXPECT_FALSE(UnZipCtrl1.lastResult().ok);
    EXPECT_EQ(tree(path("dest")), QStringList());
}

} // namespace
