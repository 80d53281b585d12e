#pragma once
// File names on Linux are bytes, not text. Qt 6 decodes them as UTF-8 and
// turns every invalid byte into U+FFFD, so QFile::decodeName followed by
// QFile::encodeName does not give back a name that is not valid UTF-8, and
// such a file could be listed but never opened again. These two functions
// are a lossless pair instead: valid UTF-8 decodes exactly as
// QFile::decodeName does, and each byte of an invalid sequence becomes a lone
// low surrogate U+DC80..U+DCFF (which valid UTF-8 can never produce), which
// encodeNativePath turns back into the same byte.
//
// Everything here is reentrant and may be called from any thread.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string_view>

namespace NativePath {

QString decode(std::string_view bytes);
QByteArray encode(const QString &path);

// True when the path holds an escaped byte, i.e. QFile would open the wrong
// name (or none) if given the QString directly.
bool hasEscapedBytes(const QString &path);

// Opens a path obtained from decode() with QFile, going through the exact
// bytes; works for every name, escaped or not.
bool open(QFile &file, const QString &path, QIODevice::OpenMode mode);

} // namespace NativePath
