#include "Thumbnailer.h"

#include "CodecRegistry.h"
#include "Coders.h"
#include "ColourProfile.h"
#include "ExifOrientation.h"
#include "imaging/Geometry.h"

#include <QFile>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <cmath>

namespace lumora::codecs {

QImage shrinkToBox(const QImage &image, const ThumbnailRequest &request)
{
    const QSize target = imaging::fitSize(image.size(), request.box, request.allowEnlarge);
    if (target.isEmpty() || target == image.size())
        return image;
    QImage source = image;
    // A long filter over a much larger picture costs more than it gives:
    // area-average down to twice the target first, then filter properly.
    if (request.filter != imaging::ResampleFilter::None && image.width() > 3 * target.width() &&
        image.height() > 3 * target.height())
        source = image.scaled(target * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return imaging::resample(source, {target, request.filter});
}

namespace {

bool isJpegName(const QString &path)
{
    const QString ext = extensionOf(path);
    return ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG") || ext == QLatin1String(".JPE");
}

// The preview a camera stored in the photo's EXIF block, when it is large
// enough for the box and shows the same frame (some cameras pad it with
// bars): decoding it costs a fraction of even a reduced decode of the photo,
// which matters most for the first screenful of a large folder.
bool fromEmbeddedPreview(const QString &path, const ThumbnailRequest &request, Thumbnail &t)
{
    QFile file;
    qint64 size = 0;
    // The EXIF block sits in the first 64 KiB of a JPEG file.
    if (!openPictureFile(path, file, &size).isEmpty())
        return false;
    const QByteArray head = file.read(64 * 1024 + 16);
    const JpegHeader h =
        scanJpegHeader(ByteView(reinterpret_cast<const uchar *>(head.constData()), size_t(head.size())));
    if (h.exif.empty() || h.size.isEmpty() || h.iccIncomplete)
        return false;
    const QByteArray preview = exifThumbnail(h.exif);
    if (preview.isEmpty())
        return false;
    DecodeRequest decode;
    decode.autoOrient = false;
    decode.readMetadata = false;
    decode.limits.maxPixels = 4'000'000;
    DecodeResult r =
        decodeData(ByteView(reinterpret_cast<const uchar *>(preview.constData()), size_t(preview.size())),
                   QStringLiteral(".JPG"), decode);
    if (!r.ok())
        return false;
    const QSize stored = r.image.size();
    const double aspect = double(h.size.width()) / h.size.height();
    const double previewAspect = double(stored.width()) / stored.height();
    if (std::abs(aspect / previewAspect - 1.0) > 0.02)
        return false;
    const int orientation = exifOrientation(h.exif);
    const bool turned = orientation >= 5;
    const QSize upright = turned ? stored.transposed() : stored;
    const QSize wanted =
        imaging::fitSize(turned ? h.size.transposed() : h.size, request.box, request.allowEnlarge);
    if (upright.width() < wanted.width() || upright.height() < wanted.height())
        return false;
    t.facts.size = h.size;
    t.facts.bitsPerPixel = 24;
    t.facts.orientation = orientation;
    // The preview is in the photo's colour space, which only the photo's
    // profile names.
    if (!h.icc.isEmpty())
        convertToSrgb(r.image, h.icc);
    t.image = shrinkToBox(imaging::orientUpright(r.image, {orientation}), request);
    return !t.image.isNull();
}

} // namespace

Thumbnail makeThumbnail(const QString &path, const ThumbnailRequest &request)
{
    Thumbnail t;
    t.path = path;
    if (isJpegName(path) && fromEmbeddedPreview(path, request, t))
        return t;
    t = Thumbnail();
    t.path = path;
    DecodeRequest decode;
    decode.limits = request.limits;
    decode.readMetadata = false; // thumbnails are never saved
    // The orientation is known only after decoding, so ask for a square that
    // covers the box either way round.
    const int side = qMax(request.box.width(), request.box.height());
    decode.minimumSize = QSize(side, side);
    DecodeResult r = decodeFile(path, decode);
    if (!r.ok()) {
        t.error = r.error;
        return t;
    }
    t.facts = r.facts;
    t.warning = r.warning;
    t.image = shrinkToBox(r.image, request);
    if (t.image.isNull())
        t.error = QStringLiteral("Not enough memory for the thumbnail.");
    return t;
}

QFuture<Thumbnail> makeThumbnails(const QStringList &paths, const ThumbnailRequest &request,
                                  QThreadPool *pool)
{
    return QtConcurrent::mapped(pool ? pool : QThreadPool::globalInstance(), paths,
                                [request](const QString &path) { return makeThumbnail(path, request); });
}

} // namespace lumora::codecs
