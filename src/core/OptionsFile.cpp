/*
 * Reads and writes the options as bare lines whose position gives their meaning. Both directions
 * walk the same list of typed pointers from optionLines, so the order cannot differ between them.
 * The pointer's type selects how a line is parsed or formatted, through LineReader and LineWriter.
 * Adding, removing or moving a slot changes the meaning of later lines in files already saved.
 */
#include "OptionsFile.h"

#include "Globals.h"
#include "TextLines.h"

#include <QStringList>
#include <variant>
#include <vector>

namespace {

using Slot = std::variant<QString *, int *, double *, bool *>;

// The 38 lines in file order. Built over non-const objects; MakePath only reads.
std::vector<Slot> optionLines(TMainState &m, TGlobals &g)
{
    // These 19 slots, the ten addresses and the nine in tail make up the 38 lines. The pointers
    // refer straight into m and g, which must outlive the list.
    std::vector<Slot> lines = {
        &m.LastFolder,   &m.StartFile,    &m.MainLeft,      &m.MainTop,     &m.MainHeight,
        &m.MainWidth,    &m.FilterIndex,  &g.ThumbHeight,   &g.ThumbWidth,  &g.ThumbBits,
        &g.HelpLeft,     &g.HelpTop,      &g.HelpHeight,    &g.HelpWidth,   &g.JpegQuality,
        &g.PlayerVolume, &g.TextFontSize, &g.TextFontColor, &g.FromAddress,
    };
    for (QString &to : g.ToAddresses)
        lines.push_back(&to);
    const std::vector<Slot> tail = {
        &g.TextFontName,   &g.BoldText,         &g.GridLines,         &g.ShowSource,    &g.MaximizeWindows,
        &g.TwainNewWindow, &g.ShowImageToolbar, &g.CaptureNoMinimize, &g.ShowStartTips,
    };
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

// Each overload stores one line and returns false only when a number cannot be parsed, leaving the
// old value in place. Strings are taken unchanged, blanks included.
struct LineReader
{
    const QString &text;
    bool operator()(QString *v) const
    {
        *v = text;
        return true;
    }
    bool operator()(int *v) const
    {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok)
            *v = n;
        return ok;
    }
    bool operator()(double *v) const
    {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok); // plain or scientific notation
        if (ok)
            *v = d;
        return ok;
    }
    // Never fails: text other than TRUE, in either case, counts as false.
    bool operator()(bool *v) const
    {
        *v = text.toUpper() == QLatin1String("TRUE");
        return true;
    }
};

struct LineWriter
{
    QString operator()(const QString *v) const { return *v; }
    QString operator()(const int *v) const { return QString::number(*v); }
    // Fifteen digits keep 2.2 as "2.2"; seventeen would show its binary rounding.
    QString operator()(const double *v) const { return QString::number(*v, 'g', 15); }
    QString operator()(const bool *v) const { return *v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
};

} // namespace

// Values are stored as the lines are read, with no rollback: a file of 20 lines sets the first 20
// slots, up to the first address, and returns an empty string. Lines beyond the 38th are ignored.
QString GetPath(const QString &path, TMainState &main, TGlobals &g)
{
    main.StartFile.clear();
    QStringList text;
    if (!readTextLines(path, text))
        return QString();
    const std::vector<Slot> lineSlots = optionLines(main, g);
    for (size_t i = 0; i < lineSlots.size(); ++i) {
        // A missing line stops the reading like a damaged one; start-up then
        // rewrites the file whole with the values in force.
        if (static_cast<qsizetype>(i) >= text.size())
            return QString();
        if (!std::visit(LineReader{text[static_cast<qsizetype>(i)]}, lineSlots[i]))
            return QString();
    }
    return path;
}

bool MakePath(const QString &path, const TMainState &main, const TGlobals &g)
{
    // optionLines wants mutable objects to serve the reader as well; nothing
    // here writes through the pointers.
    const std::vector<Slot> lineSlots =
        optionLines(const_cast<TMainState &>(main), const_cast<TGlobals &>(g));
    QStringList text;
    for (const Slot &slot : lineSlots)
        text << std::visit(LineWriter{}, slot);
    return writeTextLines(path, text);
}
