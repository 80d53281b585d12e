#pragma once
// Which picture format a file's first bytes say it is, for files whose
// extension lies (a PNG saved as .jpg by a web browser) or that have none.
#include <QString>
#include <span>

namespace lumora::codecs {

// Enough of the file's start for every signature below and for Qt's MIME
// database, which looks a little further for some text formats.
inline constexpr qsizetype kSniffBytes = 4096;

// The registry's extension (".PNG") of the format the bytes start with, empty
// when nothing is recognised. PostScript, EPS and PDF are never named: they
// are read through Ghostscript, which only their own extensions may reach.
QString sniffExtension(std::span<const unsigned char> head);

} // namespace lumora::codecs
