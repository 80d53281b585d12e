/*
 * Turns a JPEG by rearranging its compressed blocks, and works out which single turn leads from
 * one picture to another. Saving joins the two: the source file is decoded afresh and compared
 * with the shown picture, and the turn found is applied to the file's bytes after the one its EXIF
 * orientation asks for. Where this does not apply, the caller gets no value and the target is not
 * touched. No state is kept between calls.
 */
#include "LosslessJpeg.h"

#include "CodecRegistry.h"
#include "ExifOrientation.h"
#include "Metadata.h"

#include <QFile>
#include <QSaveFile>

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

// Where the pixel (x, y) of a w x h picture given `turn` comes from.
QPoint sourceOf(JpegTurn turn, int x, int y, int w, int h)
{
    switch (turn) {
    case JpegTurn::None:
        return {x, y};
    case JpegTurn::Mirror:
        return {w - 1 - x, y};
    case JpegTurn::Flip:
        return {x, h - 1 - y};
    case JpegTurn::Turn180:
        return {w - 1 - x, h - 1 - y};
    // With w = 3 and h = 2 the result is 2 wide and 3 high, and its (0, 0) comes from (0, 1): the
    // bottom-left corner moves to the top left, a clockwise turn.
    case JpegTurn::Turn90:
        return {y, h - 1 - x};
    case JpegTurn::Turn270:
        return {w - 1 - y, x};
    case JpegTurn::Transpose:
        return {y, x};
    case JpegTurn::Transverse:
        return {w - 1 - y, h - 1 - x};
    }
    return {x, y};
}

bool swapsSides(JpegTurn turn)
{
    return turn == JpegTurn::Turn90 || turn == JpegTurn::Turn270 || turn == JpegTurn::Transpose ||
           turn == JpegTurn::Transverse;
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
    // The orientation's turn goes first because the steps are meant for the upright picture:
    // orientation 6 with a Turn180 step runs ROT90, then ROT180.
    std::vector<JpegTurn> all{turnForOrientation(exifOrientation(header.exif))};
    all.insert(all.end(), steps.begin(), steps.end());

    // A transform handle can also decompress, so it serves for reading the header below too;
    // tjDestroy runs on every return.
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
        // Null with size 0 makes the library allocate the output, which must go back through
        // tjFree, also after a failure.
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
        // Copies the output, so the library's buffer can be freed and the next turn starts from
        // this result.
        current = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
        tjFree(out);
    }

    // The size is read back because trimming may have changed it: a 4:2:0 JPEG 100 pixels wide is
    // built of 16-pixel units and is 96 wide after a mirror.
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

// Tries the turns in a fixed order and returns the first that fits. None comes first, so a
// symmetrical picture turned onto itself counts as unchanged.
std::optional<JpegTurn> turnBetween(const QImage &from, const QImage &to)
{
    if (from.isNull() || to.isNull() || from.hasAlphaChannel() != to.hasAlphaChannel())
        return std::nullopt;
    const QImage::Format format = from.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage a = from.convertToFormat(format), b = to.convertToFormat(format);
    const int w = a.width(), h = a.height();
    // The top byte of RGB32 carries no colour, so it is left out of the comparison.
    const QRgb mask = from.hasAlphaChannel() ? 0xffffffffu : 0x00ffffffu;
    const auto same = [&](JpegTurn turn, int x, int y) {
        const QPoint s = sourceOf(turn, x, y, w, h);
        return ((reinterpret_cast<const QRgb *>(a.constScanLine(s.y()))[s.x()] ^
                 reinterpret_cast<const QRgb *>(b.constScanLine(y))[x]) &
                mask) == 0;
    };
    for (const JpegTurn turn :
         {JpegTurn::None, JpegTurn::Turn90, JpegTurn::Turn180, JpegTurn::Turn270, JpegTurn::Mirror,
          JpegTurn::Flip, JpegTurn::Transpose, JpegTurn::Transverse}) {
        // This test also keeps same() inside both pictures: a 4 x 3 source needs a 3 x 4 result
        // for Turn90.
        const QSize size = swapsSides(turn) ? QSize(h, w) : QSize(w, h);
        if (b.size() != size)
            continue;
        // A few hundred pixels rule most steps out before every one is compared.
        bool candidate = true;
        // The grid includes both edges: at width 100 its columns are 0, 3, 6 and so on to 99.
        for (int i = 0; i < 32 && candidate; ++i)
            for (int j = 0; j < 32 && candidate; ++j)
                candidate = same(turn, i * (size.width() - 1) / 31, j * (size.height() - 1) / 31);
        // The grid can miss a small retouch, so a match needs every pixel.
        for (int y = 0; y < size.height() && candidate; ++y)
            for (int x = 0; x < size.width() && candidate; ++x)
                candidate = same(turn, x, y);
        if (candidate)
            return turn;
    }
    return std::nullopt;
}

std::optional<QString> saveTurnedJpeg(const QString &source, const QImage &shown, const QString &target)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray jpeg = file.readAll();
    // The whole file is in memory by now, so target may be the same path as source.
    file.close();
    if (!jpeg.startsWith("\xFF\xD8\xFF"))
        return std::nullopt;
    // The file as the window reads it: its picture, made upright.
    const DecodeResult read = decodeData(viewOf(jpeg), extensionOf(source));
    if (!read.ok())
        return std::nullopt;
    const std::optional<JpegTurn> turn = turnBetween(read.image, shown);
    if (!turn)
        return std::nullopt;
    // turnJpegLosslessly applies the orientation itself, so only the extra turn is passed. For
    // None the span is empty and the file is still made upright.
    const JpegTurn steps[] = {*turn};
    const LosslessJpeg turned = turnJpegLosslessly(jpeg, std::span(steps, *turn == JpegTurn::None ? 0 : 1));
    if (!turned.ok())
        return std::nullopt; // encoded the ordinary way instead
    // QSaveFile replaces target only in commit(), so a failed write leaves an existing file as it
    // was. From here a failure is returned as text, not as no value.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(turned.data) != turned.data.size() || !out.commit())
        return QStringLiteral("%1: %2").arg(target, out.errorString());
    return QString();
}

} // namespace lumora::codecs
