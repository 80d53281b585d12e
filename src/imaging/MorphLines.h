#pragma once
// The morph lines of a picture, kept beside it in a file named after it:
// the picture's full path with ".iev" appended (Beach.jpg -> Beach.jpg.iev).
//
// The file is UTF-8 text, written with CR LF and read with CR LF or LF:
//
//   LumoraLines 1
//   x1 y1 x2 y2
//   ...
//
// The first line is the signature and format version; every further line
// is one line segment from (x1, y1) to (x2, y2), in pixels of the picture
// (0, 0 the centre of its top-left pixel), four decimal numbers with a
// point for the fraction, separated by blanks or tabs. Lines that do not
// hold exactly four finite numbers are skipped on reading; a file whose
// first line is not the signature holds no lines.
#include "Morph.h"

#include <QString>

namespace lumora::imaging {

// Path of the line file of the picture at picturePath.
QString morphLinesPath(const QString &picturePath);

// The lines stored in the file; none when it is missing, unreadable or not
// a line file.
MorphLines readMorphLines(const QString &path);

// Writes the lines (the file replaced atomically); false when it could not be written.
bool writeMorphLines(const QString &path, const MorphLines &lines);

} // namespace lumora::imaging
