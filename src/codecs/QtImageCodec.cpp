// Formats Qt's own image readers handle well: the portable any-maps. Qt's
// reader is several times faster than GraphicsMagick's for large PPM files,
// which matters because PPM is the usual interchange format of tools.
#include "Coders.h"
#include "DecodeGuard.h"

#include <QBuffer>
#include <QImageReader>
#include <mutex>

namespace lumora::codecs {

DecodeResult decodeWithQt(ByteView data, const char *format, const DecodeRequest &request)
{
    static std::once_flag once;
    // Qt's own allocation guard (128 MB by default) would refuse pictures our
    // limits allow; ours are checked below, before reading.
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(DecodeLimits{}.maxBytes >> 20)); });
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return DecodeResult::failure(
            QStringLiteral("Not a readable %1 file.").arg(QString::fromLatin1(format).toUpper()));
    DecodeResult r;
    r.error = checkDimensions(size.width(), size.height(), 4, request.limits);
    // Qt allocates the whole picture before reading a sample: the file must
    // hold data enough for it. The densest any-map is the bitmap, binary
    // (8 pixels a byte); ASCII ones take at least a byte a pixel.
    if (r.error.isEmpty())
        r.error = checkDataHolds(size.width(), size.height(), qint64(size.width()) * size.height(),
                                 qint64(data.size()), 8, "PNM");
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);
    if (!reader.read(&r.image))
        return DecodeResult::failure(QStringLiteral("Damaged %1 file: %2")
                                         .arg(QString::fromLatin1(format).toUpper(), reader.errorString()));
    r.facts.size = r.image.size();
    r.facts.bitsPerPixel =
        r.image.format() == QImage::Format_Mono || r.image.format() == QImage::Format_MonoLSB ? 1
        : r.image.isGrayscale()                                                               ? 8
                                                                                              : 24;
    return r;
}

} // namespace lumora::codecs
