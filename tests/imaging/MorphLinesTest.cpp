// The line files kept beside pictures: what is written is read back, and a
// damaged file gives what it still holds.
#include "imaging/MorphLines.h"
#include "ScratchHome.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumora::imaging;

namespace {

class MorphLinesFile : public ScratchHome
{
protected:
    // Writes bytes as they are, without writeMorphLines, so that the reader can be given content
    // the writer would not produce. The file is closed when `f` goes out of scope, before the test
    // reads it.
    void writeRaw(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(MorphLinesFile, LinesComeBackAsWritten)
{
    EXPECT_EQ(morphLinesPath(QStringLiteral("/p/Beach.jpg")), QStringLiteral("/p/Beach.jpg.iev"));
    const QString file = path("Beach.jpg.iev");
    // 1/3 has no finite decimal form, so it comes back equal only if enough digits are written.
    const MorphLines lines{QLineF(0, 0, 639, 479), QLineF(10.25, 20.5, 1.0 / 3, 1e4 + 0.125)};
    ASSERT_TRUE(writeMorphLines(file, lines));
    EXPECT_EQ(readMorphLines(file), lines);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("LumoraLines 1\r\n0 0 639 479\r\n"));
    // An empty list replaces the earlier content and counts as a success.
    ASSERT_TRUE(writeMorphLines(file, {}));
    EXPECT_TRUE(readMorphLines(file).isEmpty());
}

TEST_F(MorphLinesFile, BadLinesAreSkipped)
{
    const QString file = path("x.iev");
    // The byte order mark before the signature is accepted, as are tabs and repeated spaces. Wrong
    // counts, text, nan and a decimal comma drop just their own line.
    writeRaw(file, "\xEF\xBB\xBFLumoraLines 1\n"
                   "1 2 3 4\n"
                   "1 2 3\n"
                   "a b c d\n"
                   "1 2 3 4 5\n"
                   "nan 1 2 3\n"
                   "\n"
                   "  5\t6   7 8.5  \r\n"
                   "1,5 2 3 4\n");
    EXPECT_EQ(readMorphLines(file), (MorphLines{QLineF(1, 2, 3, 4), QLineF(5, 6, 7, 8.5)}));
}

TEST_F(MorphLinesFile, NoSignatureNoLines)
{
    const QString file = path("y.iev");
    for (const QByteArray &bytes :
         {QByteArray("1 2 3 4\r\n5 6 7 8\r\n"), QByteArray("LumoraLines 2\n1 2 3 4\n"), QByteArray()}) {
        writeRaw(file, bytes);
        EXPECT_TRUE(readMorphLines(file).isEmpty()) << bytes.constData();
    }
    // A missing file gives the same empty list as an unusable one.
    EXPECT_TRUE(readMorphLines(path("missing.iev")).isEmpty());
}

} // namespace
