#pragma once
// One disk search step: walk on to the next folder that holds a file of the
// wanted kind (or a file of the typed name), with the walker keeping its
// place between searches so that "Next" visits every such folder in turn.
// Plain logic on a FileWalker; it runs on the search worker thread.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class FileWalker;

constexpr int FindKindTypedName = 37;

// The masks for a search pattern: a name prefix such as "holi*" becomes the
// single mask "*/holi*"; otherwise the pattern split at ";". A typed name
// without "*" adds "*.*": every file is visited and compared by name.
QStringList FindMasksFor(const QString &pattern, int kind);

// How far a search has come, for the window to show while it runs.
struct FindProgress
{
    QString folder;     // the folder being searched
    qint64 folders = 0; // folders passed since the search started
    qint64 files = 0;   // files passed since the search started
};
struct FindOutcome
{
    bool stopped = false; // the stop flag ended the search
    bool found = false;   // a matching folder was reached
    QString currentPath;  // the file found, or the last entry visited
    QString folder;       // currentPath up to its last separator; empty when none
    FindProgress passed;  // what the search walked past
};

using FindProgressFn = std::function<void(const FindProgress &)>;

// Walks until a match, the stop flag, or a whole pass that finds nothing.
// `progress`, when given, is called on the walking thread a few times a
// second and once more at the end.
FindOutcome RunFindSearch(FileWalker &walker, const QString &pattern, int kind, const std::atomic<bool> &stop,
                          const FindProgressFn &progress = {});

// What the window says when a search ends: where the match is, that nothing
// was found ("No Wave Files found."), or that it was stopped.
QString FindResultText(const FindOutcome &outcome, const QString &kindCaption, const QString &typedName);
