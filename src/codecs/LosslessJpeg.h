#pragma once
// Turns and mirrors of a JPEG done on its compressed blocks (libjpeg-turbo's
// transform): nothing is decoded and encoded again, so a photo turned any
// number of times keeps every bit of its quality.
//
// Threads: any; reentrant.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <span>

namespace lumora::codecs {

enum class JpegTurn
{
    None,
    Mirror, // left to right
    Flip,   // top to bottom
    Turn90, // clockwise
    Turn180,
    Turn270,
    Transpose,  // about the top-left to bottom-right diagonal
    Transverse, // about the other diagonal
};

// What makes a picture stored with this EXIF orientation (1..8) upright.
JpegTurn turnForOrientation(int orientation);

struct LosslessJpeg
{
    QByteArray data;
    QString error; // empty when data is the turned file
    bool ok() const { return error.isEmpty(); }
};

// The JPEG made upright by its EXIF orientation, then given `steps` in order.
// Blocks at the right and bottom edges that are not whole, which a turn
// would bring inside the picture, are cut off as `jpegtran -trim` does (a
// few pixels at most, never a visible change of quality). The EXIF, IPTC
// and XMP blocks and the colour profile stay, with the orientation set to 1
// and the stored size brought in line.
LosslessJpeg turnJpegLosslessly(const QByteArray &jpeg, std::span<const JpegTurn> steps);

// The turn or mirror that makes `from` into `to` pixel for pixel (None when
// they are equal), or none when no such step does.
std::optional<JpegTurn> turnBetween(const QImage &from, const QImage &to);

// Saving a picture read from the JPEG `source` as a JPEG at `target`: when
// `shown` is the file's own picture, only turned or mirrored, the file is
// turned on its compressed blocks and written (atomically) instead of being
// encoded again. None when that road does not apply (the picture was
// changed otherwise, or the file is no longer the one read); else the error
// text, empty when the file is written.
std::optional<QString> saveTurnedJpeg(const QString &source, const QImage &shown, const QString &target);

} // namespace lumora::codecs
