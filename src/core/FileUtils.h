#pragma once
// Small file helpers every part of the program uses.

#include <QString>

// Deletes every ordinary file in folder (the program's Temp folder);
// sub-folders stay and errors are ignored.
void DeleteTempFiles(const QString &folder);
// 1-based position of the last occurrence of ch in text, -1 when absent.
int LastCharPos(const QString &text, QChar ch);
// Size of the file in bytes; 0 when it cannot be opened.
qint64 FileSizeOf(const QString &path);
