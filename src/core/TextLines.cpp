/*
 * Loads and saves UTF-8 text as a list of lines, accepting LF or CR LF on reading and writing CR
 * LF.
 */
#include "TextLines.h"

#include <QFile>
#include <QSaveFile>

bool readTextLines(const QString &path, QStringList &lines)
{
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    // Without this check a read that broke off midway would pass for a shorter file.
    if (f.error() != QFile::NoError)
        return false;
    QString text = QString::fromUtf8(data);
    if (text.isEmpty())
        return true;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool writeTextLines(const QString &path, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an early
    // return leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString &line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    if (f.write(data) != data.size())
        return false;
    return f.commit();
}
