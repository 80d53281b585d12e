#pragma once
// The program's line-per-value text files: UTF-8, written with CR LF, read
// with CR LF or LF. Files are always rewritten whole and replaced atomically,
// so a crash while writing leaves the old file or the new one, never a torn one.

#include <QString>
#include <QStringList>

// Reads every line (without its line end). False when the file cannot be read.
bool readTextLines(const QString &path, QStringList &lines);
// Writes each line followed by CR LF, replacing the file atomically.
bool writeTextLines(const QString &path, const QStringList &lines);
