#pragma once
// Turns and mirrors of a JPEG done on its compressed blocks (libjpeg-turbo's
// transform): nothing is decoded and encoded again, so a photo turned any
// number of times keeps every bit of its quality.
//
// Threads: any; reentrant.
#include <QByteArray>
#include <QString>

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

} // namespace lumora::codecs
