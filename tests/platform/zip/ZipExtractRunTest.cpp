// An extraction run as a whole: cancelling it from another thread, names
// with control characters, no empty folder left behind, and the report text
// the user reads at the end. The archives are made here with libzip.

#include "ArchiveFixtures.h"
#include "ZipArchive.h"
#include "ZipExtractJob.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Bytes that do not compress, so no size check takes them for a bomb.
QByteArray noise(int size)
{
    // The fixed start value gives the same bytes on each run, so a failing size or progress check
    // can be repeated.
    QByteArray bytes(size, '\0');
    quint32 x = 12345;
    for (char &c : bytes) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The byte is taken
        // from the top of x because the low bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return bytes;
}

// Each test gets its own temporary folder, removed again when m_dir is destroyed with the fixture.
// Names passed to path(), write() and patch() are relative to it, while read(), tree() and
// extract() take full paths.
class ZipRun : public ::testing::Test
{
public: // the archive makers of the tables below use the helpers too
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &rel) const { return m_dir.path() + '/' + rel; }

    void write(const QString &rel, const QByteArray &bytes) const
    {
        // QFile makes the file but not its parent folders, so those come first.
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray read(const QString &p)
    {
        QFile f(p);
        // The marker text keeps a missing file apart from an empty one when a test compares
        // contents.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Edits the archive's bytes in place.
    void patch(const QString &rel, const std::function<void(QByteArray &)> &edit) const
    {
        // The whole file is read, changed in memory and written back over itself. The edits in
        // these tests replace bytes by as many others, because an archive's directory refers to
        // its entries by offset.
        QByteArray bytes = read(path(rel));
        edit(bytes);
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QStringList tree(const QString &folder) { return folderTree(folder); }

    // Runs the reader as the window's worker does, with a cancel flag that
    // the progress function may raise.
    static ZipResult extract(const QString &archive, const QString &destination,
                             const std::function<bool(const ZipProgress &)> &cancelWhen = {},
                             ZipProgress *last = nullptr)
    {
        // The reader gets the address of this local flag, and the progress function captures
        // locals by reference. That holds only because the run is over when setActionDZ() returns,
        // which lastResult() below relies on too.
        std::atomic<bool> cancel{false};
        TZipReader UnZipCtrl1;
        UnZipCtrl1.ZipFile = archive;
        UnZipCtrl1.Destination = destination;
        UnZipCtrl1.CancelFlag = &cancel;
        UnZipCtrl1.OnProgress = [&](const ZipProgress &p) {
            // The report is stored before the cancel question is asked, so the report that raised
            // the flag is recorded as well. The flag is never lowered again within a run.
            if (last)
                *last = p;
            if (cancelWhen && cancelWhen(p))
                cancel = true;
        };
        // This starts the run, so the archive, destination, flag and progress function have to be
        // set before it.
        UnZipCtrl1.setActionDZ(TZipReader::kActionExtract);
        return UnZipCtrl1.lastResult();
    }

    QTemporaryDir m_dir;
};

// ---- Cancel --------------------------------------------------------------

TEST_F(ZipRun, CancelBetweenEntriesRemovesOnlyTheFilesThisRunMade)
{
    write("dest/keep.txt", "mine");
    write("dest/b.txt", "old b");
    writeArchive(path("five.zip"), {{"a.txt", "new a"},
                                    {"b.txt", "new b"},
                                    {"sub/c.txt", "new c"},
                                    {"d.txt", "new d"},
                                    {"sub2/e.txt", "new e"}});

    // The flag goes up when three entries are done. In archive order these are a.txt, b.txt and
    // sub/c.txt, so neither d.txt nor sub2/e.txt may appear.
    const ZipResult result =
        extract(path("five.zip"), path("dest"), [](const ZipProgress &p) { return p.entriesDone == 3; });

    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.removed, 2); // a.txt and sub/c.txt
    // b.txt replaced a file of the user's: it stays, with the new bytes.
    EXPECT_EQ(result.done, QStringList{path("dest/b.txt")});
    // The tree lists folders as well as files, so this also shows that sub went away with its only
    // file.
    EXPECT_EQ(tree(path("dest")), QStringList({"b.txt", "keep.txt"}));
    EXPECT_EQ(read(path("dest/keep.txt")), "mine");
    EXPECT_EQ(read(path("dest/b.txt")), "new b");
}

TEST_F(ZipRun, CancelInsideABigEntryLeavesNoPartAndNoFolder)
{
    // One MiB of data gives the reader room to report progress before the entry ends. The small
    // second entry must not be reached.
    writeArchive(path("big.zip"), {{"folder/big.bin", noise(1 << 20)}, {"after.txt", "x"}});
    ZipProgress last;

    const ZipResult result = extract(
        path("big.zip"), path("dest"), [](const ZipProgress &p) { return p.bytesDone > 0; }, &last);

    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(last.entriesDone, 0);
    EXPECT_LT(last.bytesDone, last.bytesTotal); // stopped inside the entry
    // The count covers finished files that were taken back. The unfinished big.bin is not one of
    // them, although its data had begun to arrive.
    EXPECT_EQ(result.removed, 0);
    EXPECT_TRUE(result.done.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("dest"))) << tree(path("dest")).join(' ').toStdString();
}

TEST_F(ZipRun, ProgressReachesTheTotals)
{
    // A folder entry counts as an entry but adds no bytes: 200000 + 0 + 1 gives the 200001
    // expected below, over three entries.
    writeArchive(path("p.zip"), {{"one.bin", noise(200000)}, {"empty/", ""}, {"two.txt", "2"}});
    ZipProgress last;

    const ZipResult result = extract(path("p.zip"), path("dest"), {}, &last);

    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    EXPECT_EQ(last.entriesTotal, 3);
    EXPECT_EQ(last.entriesDone, 3);
    EXPECT_EQ(last.bytesTotal, 200001u);
    EXPECT_EQ(last.bytesDone, 200001u);
}

// ---- Control characters in names ------------------------------------------

TEST_F(ZipRun, ControlCharactersAreWrittenAsUnderscoreAndReported)
{
    // One character becomes one underscore, even where UTF-8 stores it in two bytes: C2 9B gives a
    // single "_". The last case shows that folder parts of a name are treated the same way.
    const std::pair<QByteArray, QString> cases[] = {
        {"new\nline.txt", "new_line.txt"},
        {"tab\there.txt", "tab_here.txt"},
        {"cr\rreturn.txt", "cr_return.txt"},
        {"csi\xc2\x9b[31m.txt", "csi_[31m.txt"}, // U+009B, the terminal escape of C1
        {"del\x7f.txt", "del_.txt"},
        {"nel\xc2\x85.txt", "nel_.txt"}, // U+0085, a C1 control
        {"dir\nname/inner.txt", "dir_name/inner.txt"},
    };
    std::vector<ArchiveEntry> entries;
    // The list starts with what the table does not supply: the name that stays unchanged, and the
    // folder dir_name, which the tree lists beside the file in it.
    QStringList expectedTree{"Bild ä\u00a0x.txt", "dir_name"};
    for (const auto &[stored, written] : cases) {
        entries.push_back({stored, "x"});
        expectedTree << written;
    }
    // Letters beyond ASCII, a no-break space (C2 A0) included, stay as they are.
    entries.push_back({"Bild \xc3\xa4\xc2\xa0x.txt", "x"});
    writeArchive(path("names.zip"), entries);

    const ZipResult result = extract(path("names.zip"), path("dest"));

    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    expectedTree.sort();
    EXPECT_EQ(tree(path("dest")), expectedTree);
    // There is one record for each table row, in archive order, and none for the unchanged name
    // added last. The check is fatal because the loop indexes the list.
    ASSERT_EQ(result.renamed.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(result.renamed[qsizetype(i)].name, QString::fromUtf8(cases[i].first));
        // In a record of a renamed entry, reason holds the name that was written, while name keeps
        // the stored one with its control characters.
        EXPECT_EQ(result.renamed[qsizetype(i)].reason, cases[i].second);
    }
    EXPECT_TRUE(result.skipped.isEmpty());
}

// ---- No empty folder left -------------------------------------------------

struct LeftoverCase
{
    // It becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *label;
    // The archive comes as a full path, but write() and patch() want a relative one, which is why
    // the makers pass on only its file name.
    std::function<void(ZipRun *, const QString &archive)> make;
};

// GoogleTest finds this by argument lookup and shows the label in its messages instead of the
// struct's raw bytes.
void PrintTo(const LeftoverCase &c, std::ostream *os)
{
    *os << c.label;
}

// Runs the same two checks over a table of archives from which nothing can be extracted. The
// makers are static and take the fixture as an argument, so the table can name them before any
// fixture exists.
class ZipNoEmptyFolder : public ZipRun, public ::testing::WithParamInterface<LeftoverCase>
{
public:
    static void bomb(ZipRun *, const QString &a)
    {
        // Sixteen MiB of zeros are the opposite of noise(): deflate shrinks such data about a
        // thousandfold.
        writeArchive(a, {{"zeros.bin", QByteArray(16 << 20, '\0')}});
    }
    static void damaged(ZipRun *t, const QString &a)
    {
        // The text begins with the signature of a zip entry but has no central directory, so a
        // look at the first bytes alone would accept it.
        t->write(QFileInfo(a).fileName(), "PK\3\4 this is no archive at all");
    }
    static void onlyEscaping(ZipRun *, const QString &a)
    {
        // One name climbs out with "..", the other is absolute. With no entry left to write, the
        // destination itself must not remain either.
        writeArchive(a, {{"../evil.txt", "x"}, {"/abs/evil.txt", "x"}});
    }
    // A file deep in folders whose data is bigger than it declares: the run
    // is stopped after making the folders.
    static void liarInSubFolder(ZipRun *t, const QString &a)
    {
        writeArchive(a, {{"deep/er/liar.txt", QByteArray(200000, 'a')}});
        t->patch(QFileInfo(a).fileName(), [](QByteArray &bytes) {
            // Low byte first, E8 03 00 00 is 0x3E8, so the entry claims 1000 bytes while its data
            // unpacks to 200000.
            const char claimed[4] = {char(0xE8), char(0x03), 0, 0};
            // The uncompressed size stands at offset 22 of the entry's local header, which opens
            // the file, and at offset 24 of its central directory record. Both get the same claim,
            // so the two headers still agree.
            bytes.replace(22, 4, claimed, 4);
            bytes.replace(bytes.indexOf("PK\1\2") + 24, 4, claimed, 4);
        });
    }
    // Data that fails its checksum: the entry is skipped after its folder
    // was made.
    static void brokenData(ZipRun *t, const QString &a)
    {
        // The last argument keeps the data uncompressed; otherwise the patch could not find the
        // text in the archive. The replacement has the same length, so the checksum breaks but the
        // structure does not.
        writeArchive(a, {{"sub/bad.txt", "hello world", true}});
        t->patch(QFileInfo(a).fileName(),
                 [](QByteArray &bytes) { bytes.replace(bytes.indexOf("hello world"), 5, "HELLO"); });
    }
};

TEST_P(ZipNoEmptyFolder, NewDestinationGoesAgain)
{
    GetParam().make(this, path("bad.zip"));

    const ZipResult result = extract(path("bad.zip"), path("bad"));

    EXPECT_TRUE(result.done.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("bad"))) << tree(path("bad")).join(' ').toStdString();
}

TEST_P(ZipNoEmptyFolder, FolderThatWasThereStaysAsItWas)
{
    GetParam().make(this, path("bad.zip"));
    // The folder inside is empty on purpose: a cleanup that removed any empty folder, and not just
    // those the run had made, would take it too.
    QDir().mkpath(path("bad/mine"));

    extract(path("bad.zip"), path("bad"));

    EXPECT_EQ(tree(path("bad")), QStringList{"mine"});
}

const LeftoverCase kLeftovers[] = {
    {"Bomb", ZipNoEmptyFolder::bomb},
    {"Damaged", ZipNoEmptyFolder::damaged},
    {"OnlyEscapingEntries", ZipNoEmptyFolder::onlyEscaping},
    {"LiarInSubFolder", ZipNoEmptyFolder::liarInSubFolder},
    {"BrokenData", ZipNoEmptyFolder::brokenData},
};

// Each of the two tests runs once per row, with the label as the end of its name, such as
// NewDestinationGoesAgain/Bomb.
INSTANTIATE_TEST_SUITE_P(Cases, ZipNoEmptyFolder, ::testing::ValuesIn(kLeftovers),
                         [](const auto &c) { return std::string(c.param.label); });

TEST_F(ZipRun, FinishedRunKeepsFolderEntriesButNotFoldersOfSkippedFiles)
{
    // Two folders end up without files: "empty" has an entry of its own and stays, while "sub" was
    // needed only for the file that fails and must go. A skipped entry alone does not make the run
    // fail.
    writeArchive(path("mixed.zip"), {{"empty/", ""}, {"sub/bad.txt", "hello world", true}, {"ok.txt", "ok"}});
    patch("mixed.zip", [](QByteArray &bytes) { bytes.replace(bytes.indexOf("hello world"), 5, "HELLO"); });

    const ZipResult result = extract(path("mixed.zip"), path("dest"));

    EXPECT_TRUE(result.ok) << result.stopReason.toStdString();
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped[0].name, "sub/bad.txt");
    EXPECT_EQ(tree(path("dest")), QStringList({"empty", "ok.txt"}));
}

// ---- The worker job --------------------------------------------------------

TEST_F(ZipRun, JobExtractsOnItsWorkerAndReportsTheEnd)
{
    writeArchive(path("job.zip"), {{"a.txt", "a"}, {"b/c.txt", "c"}});
    QEventLoop loop;
    ZipExtractJob job(path("job.zip"), path("job"));
    bool finished = false;
    ZipProgress last;
    // Both signals are connected before start(), so no report can come too early to be seen. The
    // finished handler ends the event loop that the test waits in below.
    QObject::connect(&job, &ZipExtractJob::progress, [&](const ZipProgress &p) { last = p; });
    QObject::connect(&job, &ZipExtractJob::finished, [&] {
        finished = true;
        loop.quit();
    });

    job.start();
    loop.exec();

    EXPECT_TRUE(finished);
    EXPECT_TRUE(job.result().ok);
    EXPECT_EQ(last.entriesDone, 2);
    EXPECT_EQ(tree(path("job")), QStringList({"a.txt", "b", "b/c.txt"}));
}

// ---- What the user reads ---------------------------------------------------

TEST(ZipReport, NamesAreShownOnOneLine)
{
    // The literal is split after \x01 and \x7f because the e and f that follow are hex digits and
    // would be read as part of the escape.
    EXPECT_EQ(VisibleEntryName("a\nb\tc\rd\x01"
                               "e\x7f"
                               "f\u0085g ä"),
              "a\\nb\\tc\\rd\\x01e\\x7ff\\u0085g ä");
}

TEST(ZipReport, SaysWhatHappenedAndTrimsLongLists)
{
    ZipResult done;
    done.ok = true;
    done.done = QStringList{"/d/a", "/d/b"};
    done.renamed = {{"x\ny.txt", "x_y.txt"}};
    for (int i = 0; i < 15; ++i)
        done.skipped.append({QStringLiteral("../e%1").arg(i), "name leads out of the folder"});

    const QStringList lines = DescribeExtraction("/p/a.zip", "/p/a", done, 12).split('\n');

    EXPECT_EQ(lines[0], "Extracted 2 files into /p/a.");
    EXPECT_EQ(lines[2], "Skipped 15 entries:");
    EXPECT_EQ(lines[3], "  ../e0 - name leads out of the folder");
    EXPECT_EQ(lines[14], "  ../e11 - name leads out of the folder");
    EXPECT_EQ(lines[15], "  and 3 more");
    // The line budget is spent, so the renamed entry is only counted.
    EXPECT_EQ(lines[17], "Renamed 1 entry (control characters in the name written as \"_\"):");
    EXPECT_EQ(lines[18], "  and 1 more");

    // Neither ok nor cancelled is set and no file is done, so the text says the archive was not
    // extracted. The line break inside the reason is shown as \n to keep the report on one line.
    ZipResult refused;
    refused.stopReason = "entry z\nz expands more than 200 times";
    EXPECT_EQ(DescribeExtraction("/p/b.zip", "/p/b", refused),
              "/p/b.zip was not extracted: entry z\\nz expands more than 200 times.");

    ZipResult cancelled;
    cancelled.cancelled = true;
    cancelled.stopReason = "cancelled";
    cancelled.removed = 3;
    cancelled.done = QStringList{"/p/c/old.txt"};
    EXPECT_EQ(DescribeExtraction("/p/c.zip", "/p/c", cancelled),
              "Extracting /p/c.zip was cancelled. The 3 files it had written were removed again. 1 file that "
              "replaced files already in /p/c was kept.");

    // This differs from the refused result by one finished file, which turns the wording into "was
    // stopped" and adds what had been extracted.
    ZipResult stopped;
    stopped.stopReason = "big.bin: entry holds more data than it declares";
    stopped.done = QStringList{"/p/d/first.txt"};
    EXPECT_EQ(DescribeExtraction("/p/d.zip", "/p/d", stopped),
              "Extracting /p/d.zip was stopped: big.bin: entry holds more data than it declares. 1 file had "
              "been extracted into /p/d.");
}

} // namespace
