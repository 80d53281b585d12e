// Windows metafiles holding one bitmap: WMF with a StretchDIB record behind
// an Aldus placeable header, EMF with a StretchDIBits record. Written from
// Microsoft's published MS-WMF and MS-EMF layouts. Nothing packaged writes
// either format or reads EMF; GraphicsMagick (libwmf) reads WMF, vectors too.
#include "Coders.h"
#include "DecodeGuard.h"
#include "Dib.h"

namespace lumora::codecs {
namespace {

constexpr quint32 srcCopy = 0x00CC0020;
constexpr int screenDpi = 96;

QString tooLarge(int w, int h)
{
    return QStringLiteral("A %1 x %2 picture does not fit a Windows metafile (at most 32767 pixels a side).")
        .arg(w)
        .arg(h);
}

} // namespace

EncodeResult encodeWmf(const QImage &image, const EncodeOptions &)
{
    const int w = image.width(), h = image.height();
    if (w > 32767 || h > 32767)
        return EncodeResult::failure(tooLarge(w, h));
    const DibParts dib = writeDib(image, DibKind::Plain);
    const quint32 dibWords = quint32((dib.header.size() + dib.bits.size()) / 2);
    const quint32 stretchWords = 3 + 2 + 9 + dibWords;
    const quint32 windowWords = 5; // SetWindowOrg and SetWindowExt
    const quint32 totalWords = 9 + windowWords * 2 + stretchWords + 3;

    ByteWriter out;
    // Aldus placeable header: the bounding box in logical units per inch.
    const quint16 placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, quint16(w), quint16(h), screenDpi, 0, 0};
    quint16 checksum = 0;
    for (quint16 v : placeable) {
        out.u16le(v);
        checksum ^= v;
    }
    out.u16le(checksum);
    // METAHEADER
    out.u16le(1);
    out.u16le(9);
    out.u16le(0x0300);
    out.u32le(totalWords);
    out.u16le(0);
    out.u32le(stretchWords);
    out.u16le(0);
    // META_SETWINDOWORG (0x020B) and META_SETWINDOWEXT (0x020C): y before x
    out.u32le(windowWords);
    out.u16le(0x020B);
    out.u16le(0);
    out.u16le(0);
    out.u32le(windowWords);
    out.u16le(0x020C);
    out.u16le(quint32(h));
    out.u16le(quint32(w));
    // META_STRETCHDIB (0x0F43)
    out.u32le(stretchWords);
    out.u16le(0x0F43);
    out.u32le(srcCopy);
    out.u16le(0);                          // DIB_RGB_COLORS
    for (int v : {h, w, 0, 0, h, w, 0, 0}) // source h, w, y, x; destination h, w, y, x
        out.u16le(quint32(v));
    out.append(dib.header);
    out.append(dib.bits);
    // META_EOF
    out.u32le(3);
    out.u16le(0);
    EncodeResult r;
    r.data = out.data;
    return r;
}

EncodeResult encodeEmf(const QImage &image, const EncodeOptions &)
{
    const int w = image.width(), h = image.height();
    if (w > 32767 || h > 32767)
        return EncodeResult::failure(tooLarge(w, h));
    const DibParts dib = writeDib(image, DibKind::Plain);
    constexpr quint32 headerSize = 88, stretchFixed = 80, eofSize = 20;
    const quint32 stretchSize = stretchFixed + quint32(dib.header.size() + dib.bits.size());
    const quint32 total = headerSize + stretchSize + eofSize;
    // Reference device: 96 dpi, so the frame in 0.01 mm follows from pixels.
    const auto hundredthsMm = [](int px) { return quint32(qRound(px * 2540.0 / screenDpi)); };
    ByteWriter out;
    out.u32le(1); // EMR_HEADER
    out.u32le(headerSize);
    for (quint32 v : {0u, 0u, quint32(w - 1), quint32(h - 1)}) // bounds
        out.u32le(v);
    for (quint32 v : {0u, 0u, hundredthsMm(w) - 1, hundredthsMm(h) - 1}) // frame
        out.u32le(v);
    out.u32le(0x464D4520); // " EMF"
    out.u32le(0x00010000);
    out.u32le(total);
    out.u32le(3); // records
    out.u16le(1); // handles (the zeroth is reserved)
    out.u16le(0);
    out.u32le(0); // description length and offset
    out.u32le(0);
    out.u32le(0);    // palette entries
    out.u32le(1024); // reference device in pixels and millimetres (96 dpi)
    out.u32le(768);
    out.u32le(271);
    out.u32le(203);

    out.u32le(81); // EMR_STRETCHDIBITS
    out.u32le(stretchSize);
    for (quint32 v : {0u, 0u, quint32(w - 1), quint32(h - 1)})
        out.u32le(v);
    for (quint32 v : {0u, 0u, 0u, 0u, quint32(w), quint32(h)}) // dest x, y; src x, y, cx, cy
        out.u32le(v);
    out.u32le(stretchFixed);
    out.u32le(quint32(dib.header.size()));
    out.u32le(stretchFixed + quint32(dib.header.size()));
    out.u32le(quint32(dib.bits.size()));
    out.u32le(0); // DIB_RGB_COLORS
    out.u32le(srcCopy);
    out.u32le(quint32(w));
    out.u32le(quint32(h));
    out.append(dib.header);
    out.append(dib.bits);

    out.u32le(14); // EMR_EOF
    out.u32le(eofSize);
    out.u32le(0);
    out.u32le(16);
    out.u32le(eofSize);
    EncodeResult r;
    r.data = out.data;
    return r;
}

DecodeResult decodeEmf(ByteView data, const DecodeRequest &request)
{
    ByteReader r(data);
    const quint32 type = r.u32le(), headerSize = r.u32le();
    r.seek(40);
    const quint32 signature = r.u32le();
    if (!r.ok() || type != 1 || signature != 0x464D4520 || headerSize < 88 || headerSize > data.size())
        return DecodeResult::failure(QStringLiteral("Not an enhanced metafile."));
    // Only bitmap records are drawn; a metafile of vector drawing commands
    // gets a clear refusal instead of an empty picture.
    size_t pos = headerSize;
    while (pos + 8 <= data.size()) {
        ByteReader rec(data, pos);
        const quint32 recType = rec.u32le(), size = rec.u32le();
        if (size < 8 || size % 4 || size > data.size() - pos)
            break;
        if (recType == 81 && size >= 80) { // EMR_STRETCHDIBITS
            ByteReader f(data, pos + 48);
            const quint32 offBmi = f.u32le(), cbBmi = f.u32le(), offBits = f.u32le(), cbBits = f.u32le();
            if (!f.ok() || offBmi > size || cbBmi > size - offBmi || offBits > size ||
                cbBits > size - offBits)
                break;
            const ByteView record = data.subspan(pos, size);
            DecodeResult result;
            result.image = readDib(record.subspan(offBmi, cbBmi), DibKind::Plain, request.limits,
                                   &result.error, record.subspan(offBits, cbBits));
            if (result.image.isNull())
                return DecodeResult::failure(result.error);
            result.facts.size = result.image.size();
            result.facts.bitsPerPixel = ByteReader(record, offBmi + 14).u16le();
            return result;
        }
        if (recType == 14) // EMR_EOF
            break;
        pos += size;
    }
    return DecodeResult::failure(
        QStringLiteral("This enhanced metafile holds vector drawing, which Lumora cannot show; only bitmap "
                       "metafiles are read."));
}

} // namespace lumora::codecs
