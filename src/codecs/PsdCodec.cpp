// Photoshop .PSD, written from Adobe's published file format description.
// GraphicsMagick here has no PSD coder. We read the merged picture at the
// end of the file (raw or PackBits, 1/8/16 bits, bitmap, grey, indexed, RGB
// and CMYK) and write flat 8-bit grey, indexed or RGB(A) files.
#include "ByteIO.h"
#include "Coders.h"
#include "DecodeGuard.h"

#include <vector>

namespace lumora::codecs {
namespace {

enum Mode
{
    Bitmap = 0,
    Grey = 1,
    Indexed = 2,
    Rgb = 3,
    Cmyk = 4
};

// PackBits: n >= 0 copies n+1 bytes, n < 0 repeats the next byte 1-n times.
bool unpackBits(ByteView in, uchar *out, size_t outLen)
{
    size_t i = 0, o = 0;
    while (o < outLen && i < in.size()) {
        const int n = qint8(in[i++]);
        if (n >= 0) {
            const size_t count = size_t(n) + 1;
            if (i + count > in.size() || o + count > outLen)
                return false;
            memcpy(out + o, in.data() + i, count);
            i += count;
            o += count;
        } else if (n != -128) {
            const size_t count = size_t(1 - n);
            if (i >= in.size() || o + count > outLen)
                return false;
            memset(out + o, in[i++], count);
            o += count;
        }
    }
    return o == outLen;
}

} // namespace

DecodeResult decodePsd(ByteView data, const DecodeRequest &request)
{
    ByteReader r(data);
    if (r.u32be() != 0x38425053 /* 8BPS */ || r.u16be() != 1)
        return DecodeResult::failure(QStringLiteral("Not a Photoshop file (or a large-document PSB)."));
    r.skip(6);
    const int channels = r.u16be();
    const quint32 height = r.u32be(), width = r.u32be();
    const int depth = r.u16be(), mode = r.u16be();
    if (!r.ok() || channels < 1 || channels > 56 || !(depth == 1 || depth == 8 || depth == 16))
        return DecodeResult::failure(QStringLiteral("Damaged Photoshop header."));
    const bool known = (mode == Bitmap && depth == 1) || (mode == Grey && depth != 1) ||
                       (mode == Indexed && depth == 8) || ((mode == Rgb || mode == Cmyk) && depth != 1);
    const int needChannels = mode == Rgb ? 3 : mode == Cmyk ? 4 : 1;
    if (!known || channels < needChannels)
        return DecodeResult::failure(
            QStringLiteral("Unsupported Photoshop colour mode %1 at %2 bits.").arg(mode).arg(depth));
    // Only the channels the mode needs (plus alpha for RGB) are decoded.
    const bool alpha = mode == Rgb && channels >= 4;
    const int used = needChannels + (alpha ? 1 : 0);
    const size_t rowBytes = depth == 1 ? (width + 7) / 8 : size_t(width) * size_t(depth / 8);
    // Memory: the decoded planes (two bytes a sample at 16 bits, one bit at
    // 1) and the 4-byte picture made from them.
    DecodeResult result;
    result.error = checkDimensions(width, height, 4, request.limits);
    if (result.error.isEmpty() &&
        qint64(rowBytes) * height * used + qint64(width) * height * 4 > request.limits.maxBytes)
        result.error = QStringLiteral("The picture would need more than %1 MB of memory.")
                           .arg(request.limits.maxBytes >> 20);
    if (!result.error.isEmpty())
        return DecodeResult::failure(result.error);
    result.facts.size = QSize(int(width), int(height));
    result.facts.bitsPerPixel = channels * depth;

    const ByteView colourData = r.bytes(r.u32be());
    r.skip(r.u32be()); // image resources
    r.skip(r.u32be()); // layers and masks
    const int compression = r.u16be();
    if (!r.ok() || (compression != 0 && compression != 1))
        return DecodeResult::failure(QStringLiteral("Unsupported or damaged Photoshop picture data."));

    // The file must hold the data before any of it is decoded: raw planes
    // are exactly rowBytes a row; a PackBits row takes at least two bytes
    // for every 128 it gives, after a table of two bytes a row per channel.
    // The planes are laid out one after another, so a file cut short lacks
    // whole colour planes: that is an error, not a partial picture.
    const qint64 rows = qint64(height);
    const qint64 needed = compression == 0
                              ? qint64(rowBytes) * rows * used
                              : 2 * rows * channels + qint64((rowBytes + 127) / 128) * 2 * rows * used;
    if (needed > qint64(r.remaining()))
        return DecodeResult::failure(
            QStringLiteral(
                "The Photoshop picture is cut short: its %1 x %2 picture needs %3 bytes of data, the "
                "file holds %4.")
                .arg(width)
                .arg(height)
                .arg(needed)
                .arg(r.remaining()));

    // Raw planes are used where they lie in the file; packed ones are
    // allocated as they are unpacked, never ahead of their data.
    std::vector<ByteView> planes(static_cast<size_t>(used));
    std::vector<std::vector<uchar>> unpacked(static_cast<size_t>(used));
    if (compression == 0) {
        for (int c = 0; c < used; ++c) {
            planes[size_t(c)] = r.bytes(rowBytes * height);
            if (!r.ok())
                return DecodeResult::failure(QStringLiteral("The Photoshop picture is cut short."));
        }
    } else {
        std::vector<quint16> counts(size_t(channels) * height);
        for (auto &n : counts)
            n = r.u16be();
        for (int c = 0; c < used && r.ok(); ++c) {
            std::vector<uchar> &plane = unpacked[size_t(c)];
            plane.resize(rowBytes * height);
            for (quint32 y = 0; y < height; ++y) {
                const ByteView packed = r.bytes(counts[size_t(c) * height + y]);
                if (!r.ok() || !unpackBits(packed, plane.data() + y * rowBytes, rowBytes))
                    return DecodeResult::failure(QStringLiteral("Damaged Photoshop picture data."));
            }
            planes[size_t(c)] = ByteView(plane.data(), plane.size());
        }
        if (!r.ok())
            return DecodeResult::failure(QStringLiteral("The Photoshop picture is cut short."));
    }

    result.image = allocateImage(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                                 request.limits, &result.error);
    if (result.image.isNull())
        return DecodeResult::failure(result.error);
    const auto sample = [&](int c, quint32 x, quint32 y) -> int {
        const uchar *row = planes[size_t(c)].data() + y * rowBytes;
        return depth == 16 ? row[x * 2] : row[x];
    };
    for (quint32 y = 0; y < height; ++y) {
        QRgb *out = reinterpret_cast<QRgb *>(result.image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            switch (mode) {
            case Bitmap: {
                const bool black = (planes[0][y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                out[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                break;
            }
            case Grey: {
                const int v = sample(0, x, y);
                out[x] = qRgb(v, v, v);
                break;
            }
            case Indexed: {
                const size_t i = size_t(sample(0, x, y));
                out[x] = colourData.size() >= 768
                             ? qRgb(colourData[i], colourData[256 + i], colourData[512 + i])
                             : qRgb(int(i), int(i), int(i));
                break;
            }
            case Rgb:
                out[x] =
                    qRgba(sample(0, x, y), sample(1, x, y), sample(2, x, y), alpha ? sample(3, x, y) : 255);
                break;
            default: { // CMYK is stored inverted: 255 means no ink
                const int k = sample(3, x, y);
                out[x] =
                    qRgb(sample(0, x, y) * k / 255, sample(1, x, y) * k / 255, sample(2, x, y) * k / 255);
            }
            }
        }
    }
    return result;
}

EncodeResult encodePsd(const QImage &source, const EncodeOptions &)
{
    const bool indexed = source.format() == QImage::Format_Indexed8 ||
                         source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB;
    const bool grey = source.format() == QImage::Format_Grayscale8;
    const bool alpha = !indexed && !grey && source.hasAlphaChannel();
    const QImage image = source.convertToFormat(indexed ? QImage::Format_Indexed8
                                                : grey  ? QImage::Format_Grayscale8
                                                        : QImage::Format_ARGB32);
    const int channels = indexed || grey ? 1 : alpha ? 4 : 3;
    ByteWriter out;
    out.u32be(0x38425053);
    out.u16be(1);
    out.append(QByteArray(6, '\0'));
    out.u16be(quint32(channels));
    out.u32be(quint32(image.height()));
    out.u32be(quint32(image.width()));
    out.u16be(8);
    out.u16be(indexed ? Indexed : grey ? Grey : Rgb);
    if (indexed) {
        QByteArray table(768, '\0');
        const QList<QRgb> colours = image.colorTable();
        for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
            table[i] = char(qRed(colours[i]));
            table[256 + i] = char(qGreen(colours[i]));
            table[512 + i] = char(qBlue(colours[i]));
        }
        out.u32be(768);
        out.append(table);
    } else {
        out.u32be(0);
    }
    out.u32be(0); // image resources
    out.u32be(0); // layers: the merged picture is the whole document
    out.u16be(0); // raw planes
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < image.height(); ++y) {
            const uchar *row = image.constScanLine(y);
            if (channels == 1) {
                out.append(ByteView(row, size_t(image.width())));
                continue;
            }
            const QRgb *px = reinterpret_cast<const QRgb *>(row);
            for (int x = 0; x < image.width(); ++x)
                out.u8(quint32(c == 0   ? qRed(px[x])
                               : c == 1 ? qGreen(px[x])
                               : c == 2 ? qBlue(px[x])
                                        : qAlpha(px[x])));
        }
    EncodeResult r;
    r.data = out.data;
    return r;
}

} // namespace lumora::codecs
