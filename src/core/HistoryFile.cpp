/*
 * Converts between the history list and its text lines, with the "## " prefix alone carrying
 * isDate, so an entry label that began with it would be read back as a date.
 */
#include "HistoryFile.h"

#include "TextLines.h"

#include <QStringList>

bool ReadHistoryFile(const QString &path, QList<THistoryLine> &lines)
{
    lines.clear();
    QStringList text;
    if (!readTextLines(path, text))
        return false;
    for (const QString &line : text) {
        if (line.startsWith(QLatin1String("## ")))
            lines.append({true, line.mid(3)});
        else
            lines.append({false, line});
    }
    return true;
}

bool WriteHistoryFile(const QString &path, const QList<THistoryLine> &lines)
{
    QStringList text;
    for (const THistoryLine &l : lines)
        text << (l.isDate ? QStringLiteral("## ") + l.label : l.label);
    return writeTextLines(path, text);
}

QString HistoryEntryPath(const QString &label)
{
    // A label without the separator, such as a bare path, is returned whole.
    const qsizetype cut = label.indexOf(QLatin1String(" - "));
    return cut < 0 ? label : label.left(cut);
}
