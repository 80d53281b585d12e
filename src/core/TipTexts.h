#pragma once
// The tips the tips window shows, without the window. Two shipped files hold
// one tip per line: "StartTip.Txt" the getting-started tips, in fixed groups
// of lines, one group per kind of window; "TipHelp.Txt" the quick tips,
// shown in random order. The mode (TGlobals::TipsMode, a character code)
// names the group; QuickTipsMode the quick tips.
//
// Lines are numbered from 1 and at most MaxTips are kept: the table of tips
// has no room for more. A "|" inside a tip starts a new line on screen.

#include <QString>
#include <QStringList>

class TipTexts
{
public:
    static constexpr int QuickTipsMode = 88; // "X"
    static constexpr int MaxTips = 70;

    struct Group
    {
        int mode;
        int first; // line numbers, from 1
        int last;
        const char *title;
    };
    // The getting-started group of a mode; nullptr for the quick tips and
    // for a mode no group has.
    static const Group *groupFor(int mode);
    // The file a mode reads its tips from.
    static QString fileFor(int mode);

    // Reads the mode's file, found among the shipped files of appFolder,
    // and goes to the first tip of its group. A file that cannot be read
    // leaves the tips from before (or none); a mode without a group keeps
    // the group from before.
    void load(int mode, const QString &appFolder);
    // The same from a file given by path (tests, other tip files).
    void loadFile(int mode, const QString &path);

    bool quick() const { return m_mode == QuickTipsMode; }
    // The title of the current group.
    QString title() const { return QString::fromLatin1(m_group->title); }
    int count() const { return static_cast<int>(m_lines.size()); }

    // The screen lines of the next tip, then one step on: in the quick tips
    // a tip chosen at random, else the group's next tip, back to its first
    // after its last.
    QStringList nextTip();
    // A tip's screen lines: split at each "|"; in the quick tips every piece
    // comes after two empty lines.
    static QStringList screenLines(const QString &tip, bool quick);

private:
    QString line(int number) const;

    QStringList m_lines; // line n at index n - 1
    int m_mode = 80;
    const Group *m_group = groupFor(80);
    int m_position = 1;
};
