#pragma once
// Thumbnails: a reduced-size decode (JPEG DCT scaling, JPEG 2000 levels,
// RAW previews, WebP scaled decode), turned upright, resampled into a box.
//
// Threads: makeThumbnail() is reentrant and runs on the calling thread;
// makeThumbnails() runs one task per file on the given pool (the global
// pool by default, one thread per core) and delivers results in input order
// through the returned future. Neither touches a widget.
#include "CodecTypes.h"
#include "imaging/Resample.h"

#include <QFuture>
#include <QStringList>

class QThreadPool;

namespace lumora::codecs {

struct ThumbnailRequest
{
    QSize box{160, 120};
    bool allowEnlarge = false; // small pictures keep their size unless set
    imaging::ResampleFilter filter = imaging::ResampleFilter::Lanczos3;
    DecodeLimits limits;
};

struct Thumbnail
{
    QString path;
    QImage image;     // fits the box, upright
    ImageFacts facts; // of the file, as decoded
    QString error;    // empty on success
    QString warning;  // DecodeResult::warning: the file was read only in part
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

Thumbnail makeThumbnail(const QString &path, const ThumbnailRequest &request);
// The picture already in memory, shrunk the same way (used after a full decode).
QImage shrinkToBox(const QImage &image, const ThumbnailRequest &request);

QFuture<Thumbnail> makeThumbnails(const QStringList &paths, const ThumbnailRequest &request,
                                  QThreadPool *pool = nullptr);

} // namespace lumora::codecs
