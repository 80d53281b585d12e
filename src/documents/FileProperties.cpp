/*
 * Gathers a file's facts in stages, returning as soon as the rest does not apply: no extension, a
 * document, another kind, or a picture that fails to decode. The catalog classifies the extension
 * and keeps the answer in its own flags, so the caller's catalog is changed by the call. Counting
 * colours is a separate function because it needs every pixel, not the reduced decode.
 */
#include "FileProperties.h"

#include "codecs/CodecRegistry.h"
#include "core/FileCatalog.h"
#include "imaging/ColorDepth.h"

#include <QFileInfo>
#include <cmath>

FileProperties readFileProperties(const QString &path, TFileCatalog &catalog)
{
    FileProperties p;
    p.path = path;
    const QString extension = TFileCatalog::UpperExtension(path);
    if (extension.isEmpty())
        return p;
    const QFileInfo info(path);
    p.diskSize = info.isFile() ? info.size() : -1;
    catalog.ClassifyExtension(extension);
    if (catalog.IsText || catalog.IsDocument) {
        p.kind = FileProperties::Kind::Document;
        return p;
    }
    if (!catalog.IsPicture) {
        p.kind = FileProperties::Kind::Other;
        return p;
    }
    p.kind = FileProperties::Kind::Picture;
    // The smallest decode the codec offers: the header's facts are the same.
    lumora::codecs::DecodeRequest request;
    request.minimumSize = QSize(1, 1);
    request.toSrgb = false;
    const lumora::codecs::DecodeResult r = lumora::codecs::decodeFile(path, request);
    if (!r.ok()) {
        p.error = r.error.isEmpty() ? QStringLiteral("the file holds no picture") : r.error;
        return p;
    }
    const lumora::codecs::ImageFacts &f = r.facts;
    p.bitsPerPixel = f.bitsPerPixel > 0 ? f.bitsPerPixel : r.image.depth();
    p.orientation = f.orientation;
    p.size = f.size.isValid() ? f.size : r.image.size();
    // Orientations 5 to 8 include a quarter turn, so a stored 4000 x 3000 is reported as 3000 x
    // 4000. This must come before the row size, which uses the upright width.
    if (p.orientation >= 5 && p.orientation <= 8)
        p.size.transpose();
    // Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 units, 16 bytes. The 64-bit width keeps the product from overflowing.
    const qint64 row = (qint64(p.size.width()) * p.bitsPerPixel + 31) / 32 * 4;
    p.bitmapBytes = row * p.size.height();
    p.pages = f.pageCount;
    p.dpiX = int(std::lround(f.dpiX));
    p.dpiY = int(std::lround(f.dpiY));
    p.photo = lumora::codecs::photoFacts(r.metadata);
    return p;
}

qint64 countPictureColours(const QString &path)
{
    lumora::codecs::DecodeRequest request;
    // Without the conversion to sRGB the colours counted are those the file holds; converting
    // could merge or shift some.
    request.toSrgb = false;
    request.readMetadata = false;
    const lumora::codecs::DecodeResult r = lumora::codecs::decodeFile(path, request);
    return r.ok() ? lumora::imaging::uniqueColorCount(r.image) : -1;
}
