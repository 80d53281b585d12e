/*
 * Saves and loads the options and colour files in a scratch home and checks what survives. The
 * options are split between a TMainState and the shared TGlobals, and both are filled from one
 * file read line by line in a fixed order. GetPath returns the file's path on success and an empty
 * string otherwise, while LoadColors returns a bool. A load that fails midway keeps the values
 * read so far, so the tests set telltale values first and look at them afterwards.
 */
#include "ScratchHome.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "core/OptionsFile.h"

#include <QFile>

namespace {

class SettingsFiles : public ScratchHome
{
};

TEST_F(SettingsFiles, OptionsRoundTripKeepsEveryLine)
{
    TGlobals &g = Globals();
    TMainState m;
    m.LastFolder = "/photos/2012 - summer";
    m.StartFile = "/photos/a.jpg";
    m.MainLeft = -4;
    m.FilterIndex = -1;
    g.ThumbHeight = 0.5;
    g.ThumbWidth = 4.75;
    g.ThumbBits = 24;
    g.FromAddress = "me@example.org";
    g.ToAddresses[9] = "last@example.org";
    g.TextFontName = "DejaVu Sans";
    g.GridLines = true;
    g.ShowImageToolbar = false;
    g.ShowStartTips = true;
    ASSERT_TRUE(MakePath(path("Options.INI"), m, g));

    const QStringList lines = readFile("Options.INI");
    ASSERT_EQ(lines.size(), OptionsLineCount);
    EXPECT_EQ(lines[28], "last@example.org");
    EXPECT_EQ(lines[31], "TRUE");
    QFile raw(path("Options.INI"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().endsWith("TRUE\r\n"));

    // fresh is the same object as g, so the defaults must be set before loading. Otherwise the
    // checks below would see the values left from saving, not those read from the file.
    TGlobals &fresh = g;
    fresh.SetDefaultOptions();
    // The opposite of the saved FALSE, so the check below proves that the line was read.
    fresh.ShowImageToolbar = true;
    TMainState back;
    EXPECT_EQ(GetPath(path("Options.INI"), back, fresh), path("Options.INI"));
    EXPECT_EQ(back.LastFolder, m.LastFolder);
    EXPECT_EQ(back.StartFile, m.StartFile);
    EXPECT_EQ(back.MainLeft, -4);
    EXPECT_EQ(back.FilterIndex, -1);
    EXPECT_DOUBLE_EQ(fresh.ThumbHeight, 0.5);
    EXPECT_DOUBLE_EQ(fresh.ThumbWidth, 4.75);
    EXPECT_EQ(fresh.ThumbBits, 24);
    EXPECT_EQ(fresh.ToAddresses[9], "last@example.org");
    EXPECT_EQ(fresh.TextFontName, "DejaVu Sans");
    EXPECT_TRUE(fresh.GridLines);
    EXPECT_FALSE(fresh.ShowImageToolbar);
    EXPECT_TRUE(fresh.ShowStartTips);
}

QStringList defaultOptionLines()
{
    return ScratchHome::optionLines("/data", "/data/x.jpg");
}

TEST_F(SettingsFiles, RealsInScientificNotationAndBooleanSpellings)
{
    QStringList l = defaultOptionLines();
    // A leading blank and a four-digit exponent must be accepted: 2.5 times ten to the power 0 is
    // 2.5.
    l[7] = " 2.50000000000000E+0000";
    l[8] = "3";
    l[30] = "true"; // BoldText
    l[31] = "True"; // GridLines
    // Only the word TRUE, in any case, counts as true. YES and 1 load as false without making
    // GetPath fail.
    l[32] = "YES";  // ShowSource
    l[33] = "1";    // MaximizeWindows
    writeFile("Options.INI", l);
    TMainState m;
    ASSERT_FALSE(GetPath(path("Options.INI"), m, Globals()).isEmpty());
    EXPECT_DOUBLE_EQ(Globals().ThumbHeight, 2.5);
    EXPECT_DOUBLE_EQ(Globals().ThumbWidth, 3.0);
    EXPECT_TRUE(Globals().BoldText);
    EXPECT_TRUE(Globals().GridLines);
    EXPECT_FALSE(Globals().ShowSource);
    EXPECT_FALSE(Globals().MaximizeWindows);
}

TEST_F(SettingsFiles, DamagedLineStopsReadingAndKeepsEarlierValues)
{
    QStringList l = defaultOptionLines();
    l[4] = "700";  // MainHeight, read
    l[9] = "lots"; // ThumbBits: damaged
    l[10] = "900"; // HelpLeft: never reached
    writeFile("Options.INI", l);
    TMainState m;
    // Differs from the 900 in the file, so reading on past the damaged line would show.
    Globals().HelpLeft = 500;
    EXPECT_TRUE(GetPath(path("Options.INI"), m, Globals()).isEmpty());
    EXPECT_EQ(m.MainHeight, 700);
    EXPECT_EQ(Globals().ThumbBits, 8);
    EXPECT_EQ(Globals().HelpLeft, 500);
}

TEST_F(SettingsFiles, ShortOrMissingOptionsFile)
{
    TMainState m;
    m.StartFile = "stale";
    EXPECT_TRUE(GetPath(path("Options.INI"), m, Globals()).isEmpty());
    EXPECT_TRUE(m.StartFile.isEmpty()); // cleared even when the file is missing

    // Keeps indexes 0 to 30, so GridLines at index 31 is the first line missing. GetPath reports
    // failure, yet StartFile from an earlier line is filled in.
    writeFile("Options.INI", defaultOptionLines().mid(0, 31)); // ends after BoldText
    Globals().ShowImageToolbar = true;
    EXPECT_TRUE(GetPath(path("Options.INI"), m, Globals()).isEmpty());
    EXPECT_EQ(m.StartFile, "/data/x.jpg");
    EXPECT_TRUE(Globals().ShowImageToolbar); // lines never read keep their values
}

TEST_F(SettingsFiles, ColorsRoundTripAndShortFile)
{
    TColorScheme s;
    s.ThumbColor = 0x123456;
    s.HotKeyTextColor = SysColor::WindowText;
    ASSERT_TRUE(SaveColors(path("Colors.Ini"), s));
    EXPECT_EQ(readFile("Colors.Ini").size(), TColorScheme::Count);
    TColorScheme back;
    // Moved off its default so that the comparison can pass only if the file supplied the value.
    back.ThumbColor = 0;
    ASSERT_TRUE(LoadColors(path("Colors.Ini"), back));
    EXPECT_EQ(back, s);

    QStringList ten;
    // The lines hold 1 to 10, so the tenth field, EntryTextColor, gets 10 and the fields after it
    // keep their defaults.
    for (int i = 0; i < 10; ++i)
        ten << QString::number(i + 1);
    writeFile("Colors.Ini", ten);
    TColorScheme partial;
    EXPECT_FALSE(LoadColors(path("Colors.Ini"), partial));
    EXPECT_EQ(partial.MainColorStart, 1);
    EXPECT_EQ(partial.EntryTextColor, 10);
    EXPECT_EQ(partial.DisplayColor, TColorScheme().DisplayColor);
    EXPECT_EQ(partial.HotKeyTextColor, TColorScheme().HotKeyTextColor);
}

TEST(ColorNumbers, StoredEncodingIsBlueGreenRed)
{
    // Red sits in the lowest byte, so red 0x12, green 0x34 and blue 0x56 are stored as 0x563412.
    EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_TRUE(toQColor(SysColor::Window).isValid());
}

} // namespace
