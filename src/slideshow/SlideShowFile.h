#pragma once
// The .Sls show file: one settings line of 27 numbers and 4 flags, then the
// pictures, then the audio files, one full path a line. The numbers the
// program does not use are kept as read and written back unchanged, so a
// show made elsewhere loses nothing when it is saved here.

#include <QString>
#include <QStringList>
#include <array>

namespace lumora::slideshow {

constexpr int NumberCount = 27;
constexpr int FlagCount = 4;

struct ShowSettings
{
    int EffectMode = 1;      // 0 none, 1 transition, 2 rotation, 3 rotation once and transition
    int TransitionNo = 1000; // list position of the transition; 1000 none chosen
    int TransitionSecs = 5;
    int PictureSecs = 2;
    int FrameColor = 255; // colours are stored numbers, red in the lowest byte
    int BackFromColor = 32768;
    int BackToColor = 8421504;
    int BorderColor = 16777215;
    int BorderWidth = 0;
    int FrameWidth = 0;
    int ScreenPercent = 0; // 0..3 = 100, 75, 50, 25 per cent of the screen
    bool OmitFrame = false;
    bool CenterWindow = true;

    // The settings line as last read; the named fields above take their
    // places when it is written, every other place is written back as is.
    std::array<int, NumberCount> numbers{
        1,   1000,     5,   10,       10,  0,     2,        0,       0,        256, 1, 32768, 32768, 0,
        255, 16711680, 255, 16711680, 255, 32768, 16711680, 8421504, 16777215, 0,   0, 0,     0};
    std::array<bool, FlagCount> flags{false, false, false, true};
};

// What the player starts from before it reads a show.
ShowSettings playerDefaults();

struct SlideShow
{
    ShowSettings settings;
    QStringList pictures; // in show order
    QStringList audio;    // in play order
};

// A flag's text is true only when it reads "TRUE" in any letter case.
bool isTrueText(const QString &text);

// The settings line; audioStart is the number of pictures + 1.
QString settingsLine(const ShowSettings &settings, int audioStart);
// Reads the line into settings: values that are missing or not numbers
// leave their field as it was. Returns the line's AudioStart (1 when
// missing).
int readSettingsLine(const QString &line, ShowSettings &settings);

// False when the file cannot be read or has no settings line; settings the
// line lacks keep the values `show` held.
bool readSlideShow(const QString &path, SlideShow &show);
// Rewrites the file whole (atomically, CR LF).
bool writeSlideShow(const QString &path, const SlideShow &show);

} // namespace lumora::slideshow
