// Windows clipboard files (.CLP): a directory of clipboard formats, of which
// the device-independent bitmap (CF_DIB) carries the picture. Written from
// the published file layout; no packaged library reads or writes it.
#include "Coders.h"
#include "Dib.h"

namespace lumora::codecs {
namespace {

constexpr quint32 cfDib = 8;
constexpr quint32 cfDibV5 = 17;

} // namespace

DecodeResult decodeClp(ByteView data, const DecodeRequest &request)
{
    ByteReader r(data);
    const quint32 id = r.u16le();
    const quint32 count = r.u16le();
    // 0xC350: Windows 3.x (16-bit format ids, ANSI names); 0xC351/0xC352:
    // Windows NT (32-bit ids, wide-character names).
    const bool nt = id == 0xC351 || id == 0xC352;
    if (!r.ok() || (id != 0xC350 && !nt))
        return DecodeResult::failure(QStringLiteral("Not a Windows clipboard file."));
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        const quint32 format = nt ? r.u32le() : r.u16le();
        const quint32 length = r.u32le(), offset = r.u32le();
        r.skip(nt ? 79 * 2 : 79);
        if (!r.ok())
            break;
        if ((format == cfDib || format == cfDibV5) && offset < data.size() &&
            length <= data.size() - offset) {
            DecodeResult result;
            result.image =
                readDib(data.subspan(offset, length), DibKind::Plain, request.limits, &result.error);
            if (result.image.isNull())
                return DecodeResult::failure(result.error);
            result.facts.size = result.image.size();
            result.facts.bitsPerPixel = ByteReader(data, offset + 14).u16le();
            return result;
        }
    }
    return DecodeResult::failure(QStringLiteral("The clipboard file holds no bitmap."));
}

EncodeResult encodeClp(const QImage &image, const EncodeOptions &)
{
    const DibParts dib = writeDib(image, DibKind::Plain);
    constexpr quint32 headerSize = 4 + 89;
    ByteWriter w;
    w.u16le(0xC350);
    w.u16le(1);
    w.u16le(cfDib);
    w.u32le(quint32(dib.header.size() + dib.bits.size()));
    w.u32le(headerSize);
    w.append(QByteArray(79, '\0')); // standard formats carry no name
    w.append(dib.header);
    w.append(dib.bits);
    EncodeResult r;
    r.data = w.data;
    return r;
}

} // namespace lumora::codecs
