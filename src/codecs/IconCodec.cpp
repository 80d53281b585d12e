// Windows icons (.ICO), cursors (.CUR, with a hotspot) and the first frame
// of animated cursors (.ANI), written from Microsoft's published layouts.
// Nobody packaged writes a true cursor, and nobody reads .ANI.
#include "Coders.h"
#include "DecodeGuard.h"
#include "Dib.h"
#include "imaging/Resample.h"

namespace lumora::codecs {
namespace {

constexpr int maxIconSide = 256;

QByteArray writeIconFile(const QImage &source, int type)
{
    // An icon directory stores each side in one byte (0 meaning 256): larger
    // pictures are scaled down to fit, keeping their proportions.
    QImage image = source;
    if (image.width() > maxIconSide || image.height() > maxIconSide) {
        const QSize fit = imaging::fitSize(image.size(), QSize(maxIconSide, maxIconSide));
        image = imaging::resample(source, {fit, imaging::ResampleFilter::Lanczos3});
    }
    const DibParts dib = writeDib(image, DibKind::Icon);
    const int colours =
        image.format() == QImage::Format_Indexed8 && image.colorCount() < 256 ? image.colorCount() : 0;
    ByteWriter w;
    w.u16le(0);
    w.u16le(quint32(type));
    w.u16le(1);
    w.u8(quint32(image.width() & 0xFF));
    w.u8(quint32(image.height() & 0xFF));
    w.u8(quint32(colours));
    w.u8(0);
    // Icons: planes and bit count; cursors: the hotspot, here the top-left.
    w.u16le(type == 1 ? 1 : 0);
    w.u16le(type == 1 ? quint32(image.depth()) : 0);
    w.u32le(quint32(dib.header.size() + dib.bits.size()));
    w.u32le(6 + 16);
    w.append(dib.header);
    w.append(dib.bits);
    return w.data;
}

} // namespace

DecodeResult decodeIcon(ByteView data, const DecodeRequest &request)
{
    ByteReader r(data);
    const int reserved = r.u16le(), type = r.u16le(), count = r.u16le();
    if (!r.ok() || reserved != 0 || (type != 1 && type != 2) || count == 0)
        return DecodeResult::failure(QStringLiteral("Not a Windows icon or cursor file."));
    // The largest picture of the directory, the deepest among equals.
    qint64 bestArea = -1;
    int bestBits = -1;
    quint32 bestSize = 0, bestOffset = 0;
    for (int i = 0; i < count; ++i) {
        const int w = r.u8(), h = r.u8();
        r.skip(4); // colour count, reserved, planes (or the cursor's hotspot x)
        const int bitCount = r.u16le();
        const int bits = type == 1 ? bitCount : 0; // cursors keep the hotspot y there
        const quint32 size = r.u32le(), offset = r.u32le();
        if (!r.ok())
            return DecodeResult::failure(QStringLiteral("The icon directory is cut short."));
        const qint64 area = qint64(w ? w : 256) * (h ? h : 256);
        if (offset >= data.size() || size > data.size() - offset)
            continue;
        if (area > bestArea || (area == bestArea && bits > bestBits)) {
            bestArea = area;
            bestBits = bits;
            bestSize = size;
            bestOffset = offset;
        }
    }
    if (bestArea < 0)
        return DecodeResult::failure(QStringLiteral("The icon file holds no readable picture."));
    const ByteView entry = data.subspan(bestOffset, bestSize);
    DecodeResult result;
    if (entry.size() >= 8 && memcmp(entry.data(), "\x89PNG", 4) == 0) {
        result = decodePng(entry, request);
    } else {
        result.image = readDib(entry, DibKind::Icon, request.limits, &result.error);
        if (result.image.isNull())
            return DecodeResult::failure(result.error);
        result.facts.size = result.image.size();
        result.facts.bitsPerPixel = ByteReader(entry, 14).u16le();
    }
    return result;
}

EncodeResult encodeIco(const QImage &image, const EncodeOptions &)
{
    EncodeResult r;
    r.data = writeIconFile(image, 1);
    return r;
}

EncodeResult encodeCur(const QImage &image, const EncodeOptions &)
{
    EncodeResult r;
    r.data = writeIconFile(image, 2);
    return r;
}

DecodeResult decodeAni(ByteView data, const DecodeRequest &request)
{
    ByteReader r(data);
    if (r.u32be() != 0x52494646 /* RIFF */)
        return DecodeResult::failure(QStringLiteral("Not an animated cursor file."));
    r.u32le();
    if (r.u32be() != 0x41434F4E /* ACON */)
        return DecodeResult::failure(QStringLiteral("Not an animated cursor file."));
    // Walk the chunks to the first "icon" inside LIST "fram".
    while (r.ok() && r.remaining() >= 8) {
        const quint32 id = r.u32be(), size = r.u32le();
        if (!r.ok() || size > r.remaining())
            break;
        if (id == 0x4C495354 /* LIST */ && size >= 4) {
            ByteReader list(data.subspan(r.pos(), size));
            if (list.u32be() == 0x6672616D /* fram */) {
                while (list.ok() && list.remaining() >= 8) {
                    const quint32 sub = list.u32be(), subSize = list.u32le();
                    if (!list.ok() || subSize > list.remaining())
                        break;
                    if (sub == 0x69636F6E /* icon */)
                        return decodeIcon(list.bytes(subSize), request);
                    list.skip(subSize + (subSize & 1));
                }
            }
        }
        r.skip(size + (size & 1));
    }
    return DecodeResult::failure(QStringLiteral("The animated cursor holds no frame."));
}

} // namespace lumora::codecs
