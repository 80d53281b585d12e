#pragma once
// History.Ini: one line per node of the viewing history in tree order. A
// date node is written "## " + its label; an entry is written as its label
// (path + " - " + date and time).

#include <QList>
#include <QString>

struct THistoryLine
{
    bool isDate = false;
    QString label;
    bool operator==(const THistoryLine &) const = default;
};

bool ReadHistoryFile(const QString &path, QList<THistoryLine> &lines);
bool WriteHistoryFile(const QString &path, const QList<THistoryLine> &lines);

// The part of an entry label before its first " - ": the file it names.
QString HistoryEntryPath(const QString &label);
