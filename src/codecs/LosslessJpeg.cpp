#include "LosslessJpeg.h"

#include "ExifOrientation.h"
#include "Metadata.h"

#include <turbojpeg.h>

#include <memory>
#include <vector>

namespace lumora::codecs {
namespace {

int transformOf(JpegTurn turn)
{
    switch (turn) {
    case JpegTurn::Mirror:
        return TJXOP_HFLIP;
    case JpegTurn::Flip:
        return TJXOP_VFLIP;
    case JpegTurn::Turn90:
        return TJXOP_ROT90;
    case JpegTurn::Turn180:
        return TJXOP_ROT180;
    case JpegTurn::Turn270:
        return TJXOP_ROT270;
    case JpegTurn::Transpose:
        return TJXOP_TRANSPOSE;
    case JpegTurn::Transverse:
        return TJXOP_TRANSVERSE;
    case JpegTurn::None:
        break;
    }
    return TJXOP_NONE;
}

ByteView viewOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size())};
}

} // namespace

JpegTurn turnForOrientation(int orientation)
{
    switch (orientation) {
    case 2:
        return JpegTurn::Mirror;
    case 3:
        return JpegTurn::Turn180;
    case 4:
        return JpegTurn::Flip;
    case 5:
        return JpegTurn::Transpose;
    case 6:
        return JpegTurn::Turn90;
    case 7:
        return JpegTurn::Transverse;
    case 8:
        return JpegTurn::Turn270;
    default:
        return JpegTurn::None;
    }
}

LosslessJpeg turnJpegLosslessly(const QByteArray &jpeg, std::span<const JpegTurn> steps)
{
    LosslessJpeg result;
    const JpegHeader header = scanJpegHeader(viewOf(jpeg));
    std::vector<JpegTurn> all{turnForOrientation(exifOrientation(header.exif))};
    all.insert(all.end(), steps.begin(), steps.end());

    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitTransform(), tjDestroy);
    if (!handle) {
        result.error = QStringLiteral("the JPEG transform could not start");
        return result;
    }
    QByteArray current = jpeg;
    for (const JpegTurn turn : all) {
        if (turn == JpegTurn::None)
            continue;
        tjtransform transform{};
        transform.op = transformOf(turn);
        // The markers (EXIF, profile, comments) are copied by default.
        transform.options = TJXOPT_TRIM;
        unsigned char *out = nullptr;
        unsigned long outSize = 0;
        const int rc =
            tjTransform(handle.get(), reinterpret_cast<const unsigned char *>(current.constData()),
                        static_cast<unsigned long>(current.size()), 1, &out, &outSize, &transform, 0);
        if (rc != 0) {
            result.error = QStringLiteral("not a JPEG that can be turned without loss (%1)")
                               .arg(QString::fromLocal8Bit(tjGetErrorStr2(handle.get())));
            tjFree(out);
            return result;
        }
        current = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
        tjFree(out);
    }

    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), reinterpret_cast<const unsigned char *>(current.constData()),
                            static_cast<unsigned long>(current.size()), &width, &height, &subsampling,
                            &colourspace) != 0) {
        result.error = QStringLiteral("the turned JPEG could not be read back");
        return result;
    }
    PictureMetadata metadata;
    readMetadataBlocks(viewOf(jpeg), metadata);
    metadata.turnedUpright = true; // the blocks were turned: the orientation is 1 now
    result.data = writeMetadataBlocks(current, metadata, QSize(width, height));
    return result;
}

} // namespace lumora::codecs
