/*
 * Turns a mode into the tips to show: a fixed table gives the mode's range of lines, and a shipped
 * text file gives the lines themselves. Loading fills the line table, the group and the position;
 * nextTip then draws a line and cuts it into screen lines. Load before asking for a tip: until
 * then the table is empty and nextTip gives an empty list.
 */
#include "TipTexts.h"

#include "AppPaths.h"
#include "TextLines.h"

#include <QRandomGenerator>

namespace {

constexpr TipTexts::Group kGroups[] = {
    {80, 1, 9, "Getting Started with Viewing and Editing Pictures."},
    {66, 10, 10, "Getting Started with Viewing ThumbNails."},
    {77, 11, 11, "Getting Started with Playing Multimedia Files."},
    {83, 12, 21, "Getting Started with Creating and Playing Slide Shows."},
    {79, 22, 23, "Getting Started with Organizing Pictures and Multimedia Files."},
    {84, 24, 24, "Getting Started with Viewing Text Files."},
    {67, 25, 31, "Getting Started with Distibuting Pictures and Multimedia Files."},
};

} // namespace

const TipTexts::Group *TipTexts::groupFor(int mode)
{
    for (const Group &g : kGroups)
        if (g.mode == mode)
            return &g;
    return nullptr;
}

QString TipTexts::fileFor(int mode)
{
    return mode == QuickTipsMode ? QStringLiteral("TipHelp.Txt") : QStringLiteral("StartTip.Txt");
}

void TipTexts::load(int mode, const QString &appFolder)
{
    loadFile(mode, AppPaths::findShipped(appFolder, fileFor(mode)));
}

void TipTexts::loadFile(int mode, const QString &path)
{
    m_mode = mode;
    // Read into a local list first, so a failed read leaves m_lines untouched.
    if (QStringList lines; !path.isEmpty() && readTextLines(path, lines))
        m_lines = lines.mid(0, MaxTips);
    // Only a group that was found replaces m_group, so it is never null and the next line and
    // title() can use it unchecked.
    if (const Group *g = groupFor(mode))
        m_group = g;
    m_position = m_group->first;
}

QString TipTexts::line(int number) const
{
    return number >= 1 && number <= count() ? m_lines[number - 1] : QString();
}

QStringList TipTexts::nextTip()
{
    if (quick()) {
        // bounded(n) gives 0 to n - 1, hence the 1 added; with no tips the number is 0, which
        // line() answers with an empty string.
        const int chosen = count() > 0 ? 1 + QRandomGenerator::global()->bounded(count()) : 0;
        return screenLines(line(chosen), true);
    }
    const QStringList shown = screenLines(line(m_position), false);
    // Mode 67 runs 25 to 31 and then returns to 25; a group of one line, such as 77, repeats it.
    if (++m_position > m_group->last)
        m_position = m_group->first;
    return shown;
}

QStringList TipTexts::screenLines(const QString &tip, bool quick)
{
    if (tip.isEmpty())
        return {};
    QStringList out;
    for (const QString &piece : tip.split(QLatin1Char('|'))) {
        if (quick)
            out << QString() << QString();
        out << piece;
    }
    return out;
}
