// Written from Microsoft's published BITMAPINFOHEADER description.
#include "Dib.h"

#include "DecodeGuard.h"

namespace lumora::codecs {
namespace {

// Splits a channel mask into the position of its lowest set bit and the length of the run of ones
// from there: 0x03E0 gives shift 5 and 5 bits.
struct Mask
{
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Mask(quint32 m) : mask(m)
    {
        // A zero mask has to leave here, since the search below would find no set bit and shift
        // past the width of the type.
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        // The bound keeps shift + bits at 31 or less: 0xFF000000 has shift 24 and stops at 8 bits.
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    // Stretches the field to 0..255, so 16 in a 5-bit field gives 16 * 255 / 31 = 131 and 31 gives
    // 255. The product is taken in 64 bits because a wide field times 255 overflows 32.
    int extract(quint32 v) const
    {
        // A channel with no mask reads as full, not as zero.
        if (!bits)
            return 255;
        const quint32 raw = (v & mask) >> shift;
        // Shifting a 32-bit value by 32 is undefined, hence the separate case.
        const quint32 max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return int(quint64(raw) * 255 / max);
    }
};

// Bytes in a row, padded to a multiple of four: 5 pixels of 24 bits are 120 bits, which round up
// to 4 words or 16 bytes.
qint64 strideOf(qint64 width, int bpp)
{
    return ((width * bpp + 31) / 32) * 4;
}

} // namespace

// Settles the masks or palette from the header, then turns the stored pixels into 32-bit ones. The
// pixel loops index the rows without bounds checks of their own and rely on the size tests made
// before them.
QImage readDib(ByteView dib, DibKind kind, const DecodeLimits &limits, QString *error,
               std::optional<ByteView> bitsArea)
{
    ByteReader r(dib);
    const quint32 headerSize = r.u32le();
    const qint64 width = r.s32le();
    qint64 height = r.s32le();
    r.u16le(); // planes
    const int bpp = r.u16le();
    const quint32 compression = r.u32le();
    r.skip(12); // image size, resolution
    const quint32 used = r.u32le();
    if (!r.ok() || headerSize < 40 || headerSize > dib.size()) {
        *error = QStringLiteral("Damaged bitmap header.");
        return {};
    }
    // A negative height means the top row is stored first. The sign is kept in topDown before it
    // is dropped; in 64 bits even the lowest 32-bit value can be negated.
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    // An icon of 32 rows states 64. Halving must come before the dimension check and the size
    // sums, which need the real row count.
    if (kind == DibKind::Icon)
        height /= 2;
    const bool bitfields = compression == 3 && (bpp == 16 || bpp == 32);
    if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) ||
        (compression != 0 && !bitfields)) {
        *error = QStringLiteral("Unsupported bitmap (%1 bits, compression %2).").arg(bpp).arg(compression);
        return {};
    }
    *error = checkDimensions(width, height, 4, limits);
    if (!error->isEmpty())
        return {};

    // These masks hold when the file brings none: five bits a channel at 16 bits, eight at 32.
    // Pixels of 24 bits are read by byte and don't use them.
    Mask red(bpp == 16 ? 0x7C00 : 0xFF0000), green(bpp == 16 ? 0x03E0 : 0xFF00),
        blue(bpp == 16 ? 0x1F : 0xFF);
    r.seek(headerSize);
    if (bitfields) {
        // The masks sit at offset 40 in both layouts: behind a 40-byte header, or as fields inside
        // a longer one. In the first case they lie between header and palette, so the main reader
        // has to step over them.
        ByteReader m(dib, 40);
        red = Mask(m.u32le());
        green = Mask(m.u32le());
        blue = Mask(m.u32le());
        if (headerSize == 40)
            r.skip(12);
    }
    QList<QRgb> palette;
    if (bpp <= 8) {
        // A count of 0 stands for the full table, 16 entries at 4 bits. The limit below keeps a
        // damaged count from driving the loop.
        const quint32 count = used ? used : 1u << bpp;
        if (count > 256) {
            *error = QStringLiteral("Damaged bitmap palette.");
            return {};
        }
        for (quint32 i = 0; i < count; ++i) {
            // Entries are stored blue first with a fourth, unused byte. The declarators are
            // evaluated left to right, so their order is the byte order.
            const int b = r.u8(), g = r.u8(), rd = r.u8();
            r.u8();
            palette.append(qRgb(rd, g, b));
        }
    }
    if (!r.ok()) {
        *error = QStringLiteral("The bitmap is cut short.");
        return {};
    }
    // Without a separate area the pixels start where the reader now stands, so masks and palette
    // must have been consumed by here.
    const ByteView pixels = bitsArea ? *bitsArea : dib.subspan(r.pos());
    const qint64 stride = strideOf(width, bpp), maskStride = strideOf(width, 1);
    // A 32 by 32 icon at 4 bits needs 16 * 32 = 512 bytes of colour and 4 * 32 = 128 of mask, 640
    // in all. At 32 bits the mask may be absent, so it is not demanded here.
    const qint64 needed = stride * height + (kind == DibKind::Icon && bpp != 32 ? maskStride * height : 0);
    if (qint64(pixels.size()) < needed) {
        *error = QStringLiteral("The bitmap is cut short.");
        return {};
    }
    const bool alpha = kind == DibKind::Icon;
    QImage image =
        allocateImage(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, limits, error);
    if (image.isNull())
        return image;
    bool anyAlpha = false;
    for (qint64 y = 0; y < height; ++y) {
        const uchar *row = pixels.data() + (topDown ? y : height - 1 - y) * stride;
        QRgb *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            QRgb c = 0;
            if (bpp <= 8) {
                const int perByte = 8 / bpp;
                // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x =
                // 1 by 0.
                const int index = (row[x / perByte] >> (8 - bpp * (x % perByte + 1))) & ((1 << bpp) - 1);
                // A palette may be shorter than the depth allows; indices past its end become
                // black.
                c = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            } else if (bpp == 24) {
                c = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            } else {
                const quint32 v = bpp == 16 ? quint32(row[x * 2] | row[x * 2 + 1] << 8)
                                            : quint32(row[x * 4] | row[x * 4 + 1] << 8 |
                                                      row[x * 4 + 2] << 16 | quint32(row[x * 4 + 3]) << 24);
                const int a = bpp == 32 && alpha ? int(v >> 24) : 255;
                // A 32-bit icon whose alpha bytes are all zero would come out invisible, so it is
                // treated below as having no alpha.
                anyAlpha = anyAlpha || (bpp == 32 && alpha && a != 0);
                c = qRgba(red.extract(v), green.extract(v), blue.extract(v), a);
            }
            out[x] = c;
        }
    }
    if (alpha && !anyAlpha) {
        // Icons without an alpha channel: the AND mask marks transparent pixels.
        const uchar *mask = pixels.data() + stride * height;
        // For 32 bits the earlier size test left the mask out, so its presence is tested now.
        // Without a mask all pixels become opaque.
        const bool hasMask = bpp != 32 || qint64(pixels.size()) >= needed + maskStride * height;
        for (qint64 y = 0; y < height; ++y) {
            QRgb *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
            const uchar *row = mask + (topDown ? y : height - 1 - y) * maskStride;
            for (qint64 x = 0; x < width; ++x) {
                const bool transparent = hasMask && ((row[x / 8] >> (7 - x % 8)) & 1);
                out[x] = transparent ? 0 : (out[x] | 0xFF000000u);
            }
        }
    }
    return image;
}

// Takes the depth from the source's format and writes uncompressed rows, bottom row first.
DibParts writeDib(const QImage &source, DibKind kind)
{
    QImage image = source;
    int bpp = 24;
    QList<QRgb> palette;
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
        source.format() == QImage::Format_MonoLSB) {
        // One byte per pixel for all palette formats lets the packing loop below treat them alike.
        // Three colours take 4 bits, since 1 bit holds two.
        image = source.convertToFormat(QImage::Format_Indexed8);
        palette = image.colorTable();
        bpp = palette.size() <= 2 ? 1 : palette.size() <= 16 ? 4 : 8;
    } else if (source.hasAlphaChannel()) {
        image = source.convertToFormat(QImage::Format_ARGB32);
        bpp = 32;
    } else if (source.format() == QImage::Format_RGB555) {
        bpp = 16;
    } else {
        image = source.convertToFormat(QImage::Format_RGB32);
    }
    const int w = image.width(), h = image.height();
    const qint64 stride = strideOf(w, bpp), maskStride = strideOf(w, 1);
    ByteWriter header;
    header.u32le(40);
    header.u32le(quint32(w));
    header.u32le(quint32(kind == DibKind::Icon ? 2 * h : h));
    header.u16le(1);
    header.u16le(quint32(bpp));
    header.u32le(0);
    header.u32le(0); // size of bits: may be 0 for uncompressed bitmaps
    header.u32le(quint32(qMax(0, image.dotsPerMeterX())));
    header.u32le(quint32(qMax(0, image.dotsPerMeterY())));
    header.u32le(quint32(palette.size()));
    header.u32le(0);
    for (QRgb c : palette) {
        header.u8(quint32(qBlue(c)));
        header.u8(quint32(qGreen(c)));
        header.u8(quint32(qRed(c)));
        header.u8(0);
    }
    // The zero fill matters: palette indices and mask bits are ORed in, and row padding stays
    // untouched.
    QByteArray bits(qsizetype(stride * h + (kind == DibKind::Icon ? maskStride * h : 0)), '\0');
    for (int y = 0; y < h; ++y) {
        uchar *row = reinterpret_cast<uchar *>(bits.data()) + (h - 1 - y) * stride;
        const uchar *src = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (bpp <= 8) {
                const int perByte = 8 / bpp;
                row[x / perByte] |= uchar(src[x] << (8 - bpp * (x % perByte + 1)));
            } else if (bpp == 16) {
                const quint16 v = reinterpret_cast<const quint16 *>(src)[x] & 0x7FFF;
                row[x * 2] = uchar(v);
                row[x * 2 + 1] = uchar(v >> 8);
            } else {
                const QRgb c = reinterpret_cast<const QRgb *>(src)[x];
                uchar *p = row + x * (bpp / 8);
                p[0] = uchar(qBlue(c));
                p[1] = uchar(qGreen(c));
                p[2] = uchar(qRed(c));
                if (bpp == 32)
                    p[3] = uchar(qAlpha(c));
            }
        }
    }
    // The source is asked, not the depth, because a palette picture with transparent colours keeps
    // its transparency in this mask alone.
    if (kind == DibKind::Icon && source.hasAlphaChannel()) {
        // Readers that ignore the alpha byte still get the outline.
        const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        uchar *mask = reinterpret_cast<uchar *>(bits.data()) + stride * h;
        for (int y = 0; y < h; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            // One bit per pixel forces a cut: alpha 127 is marked transparent, 128 is not.
            uchar *row = mask + (h - 1 - y) * maskStride;
            for (int x = 0; x < w; ++x)
                if (qAlpha(src[x]) < 128)
                    row[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return {header.data, bits};
}

} // namespace lumora::codecs
