#pragma once
// Options.INI: 38 lines without sections or keys; a line's meaning is its
// position. The first seven lines belong to the main window (TMainState), the
// rest to the shared state.

#include <QString>

class TGlobals;

// The main window's values that Options.INI keeps.
struct TMainState
{
    QString LastFolder; // starts as AppFolder
    QString StartFile;
    int MainLeft = 8;
    int MainTop = 10;
    int MainHeight = 550;
    int MainWidth = 800;
    int FilterIndex = 0; // -1 after a typed pattern
};

constexpr int OptionsLineCount = 38;

// Reads Options.INI. Returns the path when all 38 values were read, else the
// empty string; values read before a damaged or missing line stay in force,
// the later ones keep what they held. StartFile is cleared first.
QString GetPath(const QString &path, TMainState &main, TGlobals &g);
// Writes the 38 values (CR LF line ends, replaced atomically).
bool MakePath(const QString &path, const TMainState &main, const TGlobals &g);
