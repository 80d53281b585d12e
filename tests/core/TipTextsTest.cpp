// The tip files: which lines each window's group shows and in what order,
// the screen lines of a tip, a missing file, and the shipped files.
#include "core/TipTexts.h"
#include "ScratchHome.h"
#include "core/TextLines.h"

#include <QFile>
#include <QSet>

namespace {

class TipFiles : public ScratchHome
{
protected:
    // "tip 1" ... "tip n" in StartTip.Txt.
    void writeNumbered(int n)
    {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("tip %1").arg(i);
        writeFile(QStringLiteral("StartTip.Txt"), lines);
    }
    // The first line of each of the next `count` tips.
    static QStringList shown(TipTexts &tips, int count)
    {
        QStringList firstLines;
        for (int i = 0; i < count; ++i)
            firstLines << tips.nextTip().value(0);
        return firstLines;
    }
};

TEST_F(TipFiles, EachGroupShowsItsLinesInTurnAndStartsAgain)
{
    writeNumbered(31);
    struct Case
    {
        int mode;
        QStringList expected;
    };
    const Case cases[] = {
        // Pictures: lines 1 to 9, then 1 again.
        {80, {"tip 1", "tip 2", "tip 3", "tip 4", "tip 5", "tip 6", "tip 7", "tip 8", "tip 9", "tip 1"}},
        // Thumbnails: a group of one line shows it every time.
        {66, {"tip 10", "tip 10", "tip 10"}},
        {77, {"tip 11", "tip 11"}},
        {79, {"tip 22", "tip 23", "tip 22"}},
        {84, {"tip 24", "tip 24"}},
        {67, {"tip 25", "tip 26", "tip 27", "tip 28", "tip 29", "tip 30", "tip 31", "tip 25"}},
    };
    for (const Case &c : cases) {
        TipTexts tips;
        tips.load(c.mode, home());
        EXPECT_EQ(shown(tips, static_cast<int>(c.expected.size())), c.expected) << c.mode;
        EXPECT_EQ(tips.title(), QString::fromLatin1(TipTexts::groupFor(c.mode)->title)) << c.mode;
    }
    // Slide shows: lines 12 to 21; the eleventh tip is line 12 again.
    TipTexts shows;
    shows.load(83, home());
    EXPECT_EQ(shown(shows, 11).mid(9), (QStringList{"tip 21", "tip 12"}));
}

TEST_F(TipFiles, ABarStartsANewLineAndQuickTipsComeAfterTwoEmptyLines)
{
    writeFile(QStringLiteral("StartTip.Txt"), {QStringLiteral("Open a file.|Then save it.")});
    writeFile(QStringLiteral("TipHelp.Txt"), {QStringLiteral("Press F1.|Or the Help button.")});
    TipTexts tips;
    tips.load(80, home());
    EXPECT_EQ(tips.nextTip(), (QStringList{"Open a file.", "Then save it."}));
    tips.load(TipTexts::QuickTipsMode, home());
    ASSERT_TRUE(tips.quick());
    EXPECT_EQ(tips.nextTip(), (QStringList{"", "", "Press F1.", "", "", "Or the Help button."}));
}

TEST_F(TipFiles, QuickTipsAreChosenAmongAllLines)
{
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("quick %1").arg(i);
    writeFile(QStringLiteral("TipHelp.Txt"), lines);
    TipTexts tips;
    tips.load(TipTexts::QuickTipsMode, home());
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(tips.nextTip().value(2));
    EXPECT_EQ(seen, QSet<QString>(lines.begin(), lines.end()));
}

TEST_F(TipFiles, AMissingFileLeavesTheTipsFromBeforeAndKeepsTheTitle)
{
    TipTexts tips;
    tips.load(66, home());
    EXPECT_EQ(tips.count(), 0);
    EXPECT_TRUE(tips.nextTip().isEmpty());
    EXPECT_EQ(tips.title(), "Getting Started with Viewing ThumbNails.");

    writeNumbered(31);
    tips.load(84, home());
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("StartTip.Txt"))));
    tips.load(66, home());
    EXPECT_EQ(tips.count(), 31);
    EXPECT_EQ(tips.nextTip().value(0), "tip 10");
}

TEST_F(TipFiles, OnlyTheFirstSeventyLinesAreKept)
{
    writeNumbered(75);
    TipTexts tips;
    tips.load(80, home());
    EXPECT_EQ(tips.count(), TipTexts::MaxTips);
}

TEST_F(TipFiles, AModeWithoutAGroupKeepsTheGroupBefore)
{
    writeNumbered(31);
    TipTexts tips;
    tips.load(66, home());
    tips.load(69, home()); // the e-mail window has no group of its own
    EXPECT_EQ(tips.nextTip().value(0), "tip 10");
}

// The files the program ships: every group has tips, none is empty, none
// longer than the table holds.
TEST(ShippedTips, EveryGroupHasItsTips)
{
    const QString data = QStringLiteral(LUMORA_DATA_DIR);
    QStringList start, quick;
    ASSERT_TRUE(readTextLines(data + QStringLiteral("/StartTip.Txt"), start));
    ASSERT_TRUE(readTextLines(data + QStringLiteral("/TipHelp.Txt"), quick));
    EXPECT_GE(start.size(), 31);
    EXPECT_LE(start.size(), TipTexts::MaxTips);
    EXPECT_GE(quick.size(), 1);
    EXPECT_LE(quick.size(), TipTexts::MaxTips);
    for (const QStringList *lines : {&start, &quick})
        for (const QString &line : *lines)
            EXPECT_FALSE(line.trimmed().isEmpty() || line.split(QLatin1Char('|')).contains(QString()))
                << line.toStdString();
}

} // namespace
