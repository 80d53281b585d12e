/*
 * Saves a picture's morph lines as text and reads them back. Writing puts the signature first,
 * then one row of four numbers per segment; reading checks that signature before it parses the
 * rest. A missing file, a wrong signature and a file without segments all come back as an empty
 * list, so the caller cannot tell them apart.
 */
#include "MorphLines.h"

#include "core/TextLines.h"

#include <QRegularExpression>

#include <cmath>

namespace lumora::imaging {
namespace {

const QLatin1StringView kSignature("LumoraLines 1");

QString number(double v)
{
    // Enough digits to give the same double back.
    return QString::number(v, 'g', 17);
}

} // namespace

QString morphLinesPath(const QString &picturePath)
{
    return picturePath + QStringLiteral(".iev");
}

MorphLines readMorphLines(const QString &path)
{
    QStringList text;
    if (!readTextLines(path, text) || text.isEmpty())
        return {};
    QString first = text.first().trimmed();
    if (first.startsWith(QChar(0xFEFF))) // a byte-order mark some editors put first
        first.remove(0, 1);
    if (first != kSignature)
        return {};
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    MorphLines lines;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QStringList fields = text[i].trimmed().split(blanks, Qt::SkipEmptyParts);
        if (fields.size() != 4)
            continue;
        double v[4];
        bool all = true;
        for (int k = 0; k < 4 && all; ++k) {
            bool ok = false;
            v[k] = fields[k].toDouble(&ok);
            all = ok && std::isfinite(v[k]);
        }
        if (all)
            lines.append(QLineF(v[0], v[1], v[2], v[3]));
    }
    return lines;
}

bool writeMorphLines(const QString &path, const MorphLines &lines)
{
    QStringList text{kSignature};
    for (const QLineF &l : lines)
        text << QStringList{number(l.x1()), number(l.y1()), number(l.x2()), number(l.y2())}.join(
            QLatin1Char(' '));
    return writeTextLines(path, text);
}

} // namespace lumora::imaging
