#pragma once
// One whole organizer pass over a FileWalker: every match from where the walk
// stands until it returns to the first match of the pass. The organizer page
// and lumora-batch share it so that both list the same files in the same
// order. Runs on the caller's thread; the walker's own rules apply.

#include "FileWalker.h"

#include <QStringList>
#include <functional>
#include <string_view>

class TFileCatalog;

// The organizer's masks for kind index `kind`: the kind's wildcard list split
// into masks, plus "*.*" for "All Files". The empty list of "All MultiMedia
// Files" gives no masks, so every file is a match.
QStringList OrganizerMasks(const TFileCatalog &catalog, int kind);

// Calls onMatch with each match's exact path bytes, in walk order. Ends when
// the walk comes back to the first match, when a whole walk found nothing,
// when the stop flag is seen, or, should the first match vanish meanwhile,
// after the walk wrapped twice. Returns the number of matches.
long RunOrganizePass(FileWalker &walker, const std::function<void(std::string_view)> &onMatch);
