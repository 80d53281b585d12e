/*
 * Empties a folder of its files, finds a character's last position and measures a file.
 */
#include "FileUtils.h"

#include <QDir>
#include <QFile>

void DeleteTempFiles(const QString &folder)
{
    QDir dir(folder);
    // Hidden files count too; symbolic links are removed, never followed.
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : files)
        QFile::remove(fi.absoluteFilePath());
}

int LastCharPos(const QString &text, QChar ch)
{
    const qsizetype i = text.lastIndexOf(ch);
    // The found index is 0-based, hence the added one: the last "/" in "a/b/c" gives 4.
    return i < 0 ? -1 : static_cast<int>(i) + 1;
}

qint64 FileSizeOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // An empty file also gives 0, so callers cannot tell it from one that failed to open.
    return f.size();
}
