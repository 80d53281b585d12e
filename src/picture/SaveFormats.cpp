/*
 * Turns the row chosen in the save dialog into a file extension, encoder options and an answer on
 * colour fidelity. The row index is the shared key: pictureFilters lists kFormats in order and the
 * other functions take that index back. keepsEveryColour and withExtension go through
 * defaultExtension, so they too treat an unknown index as the first row, JPEG.
 */
#include "SaveFormats.h"

#include <QFileInfo>

namespace SaveFormats {

namespace {

struct Format
{
    const char *caption;
    const char *extension;
};

constexpr Format kFormats[] = {
    {"JPEG Bitmap (JPG)", "jpg"},
    {"CompuServe Bitmap (GIF)", "gif"},
    {"TIFF Bitmap (TIF)", "tif"},
    {"PaintBrush (PCX)", "pcx"},
    {"Portable Network Graphics (PNG)", "png"},
    {"Windows Bitmap (BMP)", "bmp"},
    {"OS/2 Bitmap (BMP)", "bmp"},
    {"Targa Bitmap (TGA)", "tga"},
    {"Portable PixMap (PXM)", "pxm"},
    {"Portable PixMap (PPM)", "ppm"},
    {"Portable GreyMap (PGM)", "pgm"},
    {"Portable Bitmap (PBM)", "pbm"},
    {"JPEG2000 (JP2)", "jp2"},
    {"JPEG2000 Code Stream (J2K)", "j2k"},
    {"Multipage PCX (DCX)", "dcx"},
};
// Position of the OS/2 row in kFormats, counted from 0; it has to follow when rows above it are
// added or moved. The extension can't serve instead, as both BMP rows share it.
constexpr int kOs2Bitmap = 6;

} // namespace

QStringList pictureFilters()
{
    QStringList filters;
    for (const Format &f : kFormats)
        filters << QStringLiteral("%1 (*.%2)").arg(QLatin1String(f.caption), QLatin1String(f.extension));
    return filters;
}

QString defaultExtension(int index)
{
    if (index < 0 || index >= int(std::size(kFormats)))
        index = 0;
    return QString::fromLatin1(kFormats[index].extension);
}

lumora::codecs::EncodeOptions encodeOptions(int index, const QImage &picture)
{
    lumora::codecs::EncodeOptions options;
    options.bitsPerPixel = picture.hasAlphaChannel() ? 32 : 24;
    if (index == kOs2Bitmap)
        options.bmpFlavour = lumora::codecs::BmpFlavour::Os2;
    return options;
}

bool keepsEveryColour(int index)
{
    const QString ext = defaultExtension(index);
    for (const char *lossy : {"jpg", "gif", "pgm", "pbm", "jp2", "j2k"})
        if (ext == QLatin1String(lossy))
            return false;
    return true;
}

QString withExtension(const QString &path, int index)
{
    // Dots in folder names don't count, but one inside the file name does: "photo.v2" is returned
    // as it is.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path + QLatin1Char('.') + defaultExtension(index);
    return path;
}

} // namespace SaveFormats
