/*
 * Holds the rules that turn a kind into walk masks and a path into an icon number, both taken from
 * the file catalog.
 */
#include "OrganizerPass.h"

#include "core/FileCatalog.h"
#include "core/Globals.h"

QStringList OrganizerMasks(const TFileCatalog &catalog, int kind)
{
    QStringList masks = TFileCatalog::SplitPatterns(catalog.PatternAt(kind));
    if (kind == TFileCatalog::KindAllFiles)
        masks << QStringLiteral("*.*");
    return masks;
}

int OrganizerIcon(TFileCatalog &catalog, const QString &path)
{
    const QString ext = TFileCatalog::UpperExtension(path);
    if (ext.trimmed().isEmpty())
        return 0;
    // The answer is read from flags on the catalog itself, so this call must precede the tests.
    catalog.ClassifyExtension(ext);
    if (catalog.IsPicture)
        return 1;
    if (catalog.IsMedia) {
        // mid(1) drops the leading dot. The icon follows from the position in MediaExts, so
        // reordering that list changes icons; an extension not found gives -1 and ends at 0.
        const int i = static_cast<int>(catalog.MediaExts.indexOf(ext.mid(1)));
        if (i >= 0 && i <= 5)
            return 7;
        if ((i >= 6 && i <= 9) || i == 17)
            return 3;
        if ((i >= 10 && i <= 16) || (i >= 18 && i <= 21))
            return 2;
        return 0;
    }
    if (catalog.IsText)
        return 4;
    if (catalog.IsDatabase)
        return 6;
    return 0;
}

QString OrganizerListPath()
{
    return Globals().AppFolder + QStringLiteral("/OrgnFile.Txt");
}
