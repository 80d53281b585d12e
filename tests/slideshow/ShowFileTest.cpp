// The .Sls file: the settings line of a new show, paths under the right
// list, reserved fields written back as read, and how flags are read.
#include "ScratchHome.h"
#include "slideshow/SlideShowFile.h"

#include <QFile>

using namespace lumora::slideshow;

namespace {

// Adds nothing to ScratchHome; TEST_F needs a class of this name to call the suite by.
class ShowFile : public ScratchHome
{
};

// What a default SlideShow must write. Field 10, counted from 0, is the number of pictures plus
// one, here 1.
const QString kNewShowLine =
    QStringLiteral("1,1000,5,10,10,0,2,0,0,256,1,32768,32768,0,255,16711680,255,16711680,255,"
                   "32768,16711680,8421504,16777215,0,0,0,0,FALSE,FALSE,FALSE,TRUE");

TEST_F(ShowFile, NewShowIsTheSettingsLineAloneWithCrLf)
{
    ASSERT_TRUE(writeSlideShow(path("New.Sls"), SlideShow{}));
    QFile f(path("New.Sls"));
    // Opened without QIODevice::Text, so the line ending is compared byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (kNewShowLine + QStringLiteral("\r\n")).toLatin1());
}

TEST_F(ShowFile, PathLinesGoBackToTheirListsByAudioStart)
{
    SlideShow show;
    show.pictures = {"/p/a.jpg", "/p/b.png", "/p/c.gif"};
    show.audio = {"/m/one.mp3", "/m/two.wav"};
    ASSERT_TRUE(writeSlideShow(path("Five.Sls"), show));
    const QStringList lines = readFile("Five.Sls");
    ASSERT_EQ(lines.size(), 6);
    // Three pictures take paths 1 to 3, so audio starts at 4. Reading back has nothing but this
    // number to split the five paths by.
    EXPECT_EQ(lines[0].split(',')[10], "4"); // AudioStart

    SlideShow back;
    ASSERT_TRUE(readSlideShow(path("Five.Sls"), back));
    EXPECT_EQ(back.pictures, show.pictures);
    EXPECT_EQ(back.audio, show.audio);
}

TEST_F(ShowFile, ReservedFieldsSurviveARewrite)
{
    // Every reserved place differs from a new show's value; 6, 8 and 9 are
    // always written 0, and AudioStart is counted afresh.
    const QString line =
        "3,17,9,11,12,99,4,98,97,300,2,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,2,TRUE,TRUE,FALSE,TRUE";
    // The line says audio starts at path 2, after one picture. With b.jpg added it must say 3, and
    // b.jpg must be written ahead of the audio file. The 99, 98 and 97 are the values that turn
    // into 0.
    writeFile("Old.Sls", {line, "/p/a.jpg", "/m/one.mp3"});
    SlideShow show;
    ASSERT_TRUE(readSlideShow(path("Old.Sls"), show));
    show.pictures << "/p/b.jpg";
    ASSERT_TRUE(writeSlideShow(path("Old.Sls"), show));
    EXPECT_EQ(
        readFile("Old.Sls"),
        QStringList({"3,17,9,11,12,0,4,0,0,300,3,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,2,TRUE,TRUE,FALSE,TRUE",
                     "/p/a.jpg", "/p/b.jpg", "/m/one.mp3"}));
}

TEST_F(ShowFile, FlagsAreTrueOnlyForTrueInAnyCase)
{
    const std::pair<const char *, bool> cases[] = {{"TRUE", true}, {"true", true}, {"True", true},
                                                   {"YES", false}, {"1", false},   {"", false}};
    for (const auto &[text, expected] : cases) {
        ShowSettings s;
        // Starts as the opposite of what is expected, so the check passes only if the line really
        // sets the flag.
        s.CenterWindow = !expected;
        // The text fills both %1 places, the first and the last of the four flags.
        readSettingsLine(
            QStringLiteral("1,1000,5,10,10,0,2,0,0,256,1,32768,32768,0,255,16711680,255,16711680,"
                           "255,32768,16711680,8421504,16777215,0,0,0,0,%1,FALSE,FALSE,%1")
                .arg(QLatin1String(text)),
            s);
        EXPECT_EQ(s.OmitFrame, expected) << text;
        EXPECT_EQ(s.CenterWindow, expected) << text;
    }
}

TEST_F(ShowFile, ValuesAShortOrGarbledLineLacksKeepTheirStartingValues)
{
    ShowSettings s = playerDefaults();
    // The unreadable "x" costs its own field alone: the 7 after it is still taken as the
    // transition time, and the fields past the end of the line keep the player's defaults.
    EXPECT_EQ(readSettingsLine("2,x,7", s), 1);
    EXPECT_EQ(s.EffectMode, 2);
    EXPECT_EQ(s.TransitionNo, playerDefaults().TransitionNo);
    EXPECT_EQ(s.TransitionSecs, 7);
    EXPECT_EQ(s.FrameWidth, playerDefaults().FrameWidth);
    // A file that is not there gives false.
    EXPECT_FALSE(readSlideShow(path("Missing.Sls"), *std::make_unique<SlideShow>()));
}

} // namespace
