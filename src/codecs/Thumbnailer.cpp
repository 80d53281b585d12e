#include "Thumbnailer.h"

#include "CodecRegistry.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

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

Thumbnail makeThumbnail(const QString &path, const ThumbnailRequest &request)
{
    Thumbnail t;
    t.path = path;
    DecodeRequest decode;
    decode.limits = request.limits;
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
