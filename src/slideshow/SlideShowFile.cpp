/*
 * Converts a show between its text file and a SlideShow. The first line is handled by place:
 * kNamedNumbers links places to ShowSettings fields in both directions, and the numbers array
 * carries the places that have no field. The audio start in that line divides the entries below it
 * into pictures and audio; reading splits by it, and writing works it out again from the picture
 * count.
 */
#include "SlideShowFile.h"

#include "core/TextLines.h"

namespace lumora::slideshow {
namespace {

// Places (from 0) of the fields in the settings line.
enum Number
{
    kEffectMode = 0,
    kTransitionNo = 1,
    kTransitionSecs = 2,
    kPictureSecs = 6,
    kAudioStart = 10,
    kFrameColor = 18,
    kBackFromColor = 19,
    kBackToColor = 21,
    kBorderColor = 22,
    kBorderWidth = 23,
    kFrameWidth = 25,
    kScreenPercent = 26,
};
// Places within the flags, which follow the numbers: kCenterWindow is value 27 + 3 = 30 of the
// whole line, counted from 0.
enum Flag
{
    kOmitFrame = 0,
    kCenterWindow = 3,
};
// Places that are always written 0 and never read.
constexpr int kWrittenZero[] = {5, 7, 8};

// Ties a place to its field. A new named number needs a place above and a row in the table below,
// or it is neither read nor written.
struct NamedNumber
{
    Number place;
    int ShowSettings::*field;
};
constexpr NamedNumber kNamedNumbers[] = {
    {kEffectMode, &ShowSettings::EffectMode},         {kTransitionNo, &ShowSettings::TransitionNo},
    {kTransitionSecs, &ShowSettings::TransitionSecs}, {kPictureSecs, &ShowSettings::PictureSecs},
    {kFrameColor, &ShowSettings::FrameColor},         {kBackFromColor, &ShowSettings::BackFromColor},
    {kBackToColor, &ShowSettings::BackToColor},       {kBorderColor, &ShowSettings::BorderColor},
    {kBorderWidth, &ShowSettings::BorderWidth},       {kFrameWidth, &ShowSettings::FrameWidth},
    {kScreenPercent, &ShowSettings::ScreenPercent},
};

} // namespace

ShowSettings playerDefaults()
{
    // Only the named fields change; the numbers array keeps its own defaults until a line is read.
    ShowSettings s;
    s.TransitionNo = 10;
    s.BackFromColor = 16777215;
    s.BorderColor = 0;
    s.BorderWidth = 2;
    s.FrameWidth = 3;
    return s;
}

bool isTrueText(const QString &text)
{
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

QString settingsLine(const ShowSettings &settings, int audioStart)
{
    std::array<int, NumberCount> numbers = settings.numbers;
    // The fields win over the array, which may hold older values.
    for (const NamedNumber &n : kNamedNumbers)
        numbers[n.place] = settings.*n.field;
    // Whatever was read into these places is dropped here.
    for (int place : kWrittenZero)
        numbers[static_cast<size_t>(place)] = 0;
    numbers[kAudioStart] = audioStart;
    std::array<bool, FlagCount> flags = settings.flags;
    flags[kOmitFrame] = settings.OmitFrame;
    flags[kCenterWindow] = settings.CenterWindow;

    QString line;
    // The last number gets its comma too, so the flags need commas only between themselves.
    for (int n : numbers)
        line += QString::number(n) + QLatin1Char(',');
    for (size_t i = 0; i < flags.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += flags[i] ? QLatin1String("TRUE") : QLatin1String("FALSE");
    }
    return line;
}

int readSettingsLine(const QString &line, ShowSettings &settings)
{
    // A value the line lacks leaves its field as it was.
    for (const NamedNumber &n : kNamedNumbers)
        settings.numbers[n.place] = settings.*n.field;
    settings.flags[kOmitFrame] = settings.OmitFrame;
    settings.flags[kCenterWindow] = settings.CenterWindow;

    const QStringList values = line.split(QLatin1Char(','));
    int audioStart = 1;
    for (int i = 0; i < values.size() && i < NumberCount + FlagCount; ++i) {
        const QString value = values[i].trimmed();
        if (i >= NumberCount) {
            // Unlike a number, a flag with unreadable text does not keep its value but becomes
            // false.
            settings.flags[static_cast<size_t>(i - NumberCount)] = isTrueText(value);
            continue;
        }
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            continue;
        if (i == kAudioStart)
            audioStart = number;
        settings.numbers[static_cast<size_t>(i)] = number;
    }
    for (const NamedNumber &n : kNamedNumbers)
        settings.*n.field = settings.numbers[n.place];
    settings.OmitFrame = settings.flags[kOmitFrame];
    settings.CenterWindow = settings.flags[kCenterWindow];
    return audioStart;
}

bool readSlideShow(const QString &path, SlideShow &show)
{
    QStringList lines;
    // On failure `show` is left untouched.
    if (!readTextLines(path, lines) || lines.isEmpty())
        return false;
    const int audioStart = readSettingsLine(lines.first(), show.settings);
    show.pictures.clear();
    show.audio.clear();
    for (int number = 1; number < lines.size(); ++number) {
        const QString &entry = lines[number];
        if (entry.trimmed().isEmpty())
            continue;
        (number < audioStart ? show.pictures : show.audio) << entry;
    }
    return true;
}

bool writeSlideShow(const QString &path, const SlideShow &show)
{
    QStringList lines;
    // Three pictures give 4, the line index of the first audio file.
    lines << settingsLine(show.settings, static_cast<int>(show.pictures.size()) + 1);
    lines << show.pictures << show.audio;
    return writeTextLines(path, lines);
}

} // namespace lumora::slideshow
