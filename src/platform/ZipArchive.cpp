// The item list, the extraction folder rule and the two controls; the
// archive work itself is in ZipWriter.cpp and ZipExtract.cpp.

#include "ZipArchive.h"

namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kQuote = QLatin1Char('"');

} // namespace

QString BuildItemList(const QStringList &paths)
{
    QString list;
    for (const QString &path : paths) {
        if (path.contains(kBlank))
            list += kQuote + path + kQuote;
        else
            list += path;
        list += kBlank;
    }
    // Only blanks are trimmed: QString::trimmed() would also eat a tab or a
    // line feed that ends an unquoted (blank-free) file name.
    qsizetype first = 0;
    qsizetype last = list.size();
    while (first < last && list.at(first) == kBlank)
        ++first;
    while (last > first && list.at(last - 1) == kBlank)
        --last;
    return list.mid(first, last - first);
}

QStringList ParseItemList(const QString &itemList)
{
    QStringList paths;
    const qsizetype n = itemList.size();
    qsizetype i = 0;
    while (i < n) {
        if (itemList.at(i) == kBlank) {
            ++i;
            continue;
        }
        qsizetype end = i;
        if (itemList.at(i) == kQuote) {
            // The closing quote is the first one that ends the item; a quote
            // inside the path that is not followed by a blank stays part of it.
            qsizetype close = i + 1;
            while (close < n &&
                   !(itemList.at(close) == kQuote && (close + 1 == n || itemList.at(close + 1) == kBlank)))
                ++close;
            if (close < n) {
                paths << itemList.mid(i + 1, close - i - 1);
                i = close + 1;
                continue;
            }
            // No closing quote: take the rest as an unquoted item.
        }
        while (end < n && itemList.at(end) != kBlank)
            ++end;
        paths << itemList.mid(i, end - i);
        i = end;
    }
    return paths;
}

bool IsZipArchiveName(const QString &path)
{
    return path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

QString VisibleEntryName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            shown += QLatin1String("\\n");
        else if (u == u'\t')
            shown += QLatin1String("\\t");
        else if (u == u'\r')
            shown += QLatin1String("\\r");
        else if (u < 0x20 || u == 0x7F)
            shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u >= 0x80 && u <= 0x9F)
            shown += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString ExtractionFolderFor(const QString &archivePath)
{
    const qsizetype slash = archivePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : archivePath.left(slash);
    const QString name = archivePath.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return folder + QLatin1Char('/') + (dot < 0 ? name : name.left(dot));
}

void TZipWriter::setActionDZ(int action)
{
    m_action = action;
    if (action != kActionBuild)
        return;
    m_result =
        WriteZipArchive(ZIPFile, ParseItemList(ItemList), NoDirectoryEntriesFlag, NoDirectoryNamesFlag);
}

void TZipReader::setActionDZ(int action)
{
    m_action = action;
    if (action != kActionExtract)
        return;
    m_result = ExtractZipArchive(ZipFile, Destination, Filespec, Limits, {CancelFlag, OnProgress});
}
