#pragma once
// The one wildcard matcher of the program: '*' matches any run of characters
// (separators included), '?' exactly one character, and every other
// character only itself, without regard to case. Special meanings callers
// give to whole patterns ("*.*" for every file) stay with those callers.
//
// Two forms over the same algorithm: one over a file name's bytes, as the
// file walker reads them, and one over text, for names that were decoded
// (zip entries) or patterns that are not plain ASCII.
//
// Everything here is reentrant and may be called from any thread.

#include <QString>
#include <QStringView>
#include <string_view>

namespace Wildcards {

// ASCII letters to lower case; every other byte as it is.
unsigned char foldByte(char c);

// Bytes: ASCII letters compare without regard to case, every other byte
// exactly (names need not be valid UTF-8); '?' takes one UTF-8 character,
// so "?.jpg" counts characters, not bytes.
bool matchBytes(std::string_view name, std::string_view pattern);

// Text that is already case-folded on both sides (QString::toCaseFolded);
// '?' takes one character, a surrogate pair included. For callers that
// match one name against several patterns and fold it once.
bool matchFolded(QStringView foldedName, QStringView foldedPattern);

// Text, folding both sides first.
bool matchText(const QString &name, const QString &pattern);

} // namespace Wildcards
