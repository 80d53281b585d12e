// GIF through giflib. Only the first frame is decoded, placed on the
// logical screen; record by record, so an animation's later frames cost
// nothing.
#include "Coders.h"
#include "DecodeGuard.h"

#include <gif_lib.h>
#include <vector>

namespace lumora::codecs {
namespace {

// giflib reaches this through UserData. The offset stays within data, and readFrame uses it to
// tell how many bytes are left.
struct Reader
{
    ByteView data;
    size_t offset = 0;
};

// Near the end it hands over what remains; giflib takes a count shorter than it asked for as a
// read error. A negative length counts as zero.
int readFromMemory(GifFileType *gif, GifByteType *out, int length)
{
    auto *r = static_cast<Reader *>(gif->UserData);
    const size_t n = qMin(size_t(qMax(length, 0)), r->data.size() - r->offset);
    memcpy(out, r->data.data() + r->offset, n);
    r->offset += n;
    return int(n);
}

// giflib compares the returned count with the length, so returning it in full reports success.
int writeToArray(GifFileType *gif, const GifByteType *in, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(in), length);
    return length;
}

// GifErrorString gives null for codes it doesn't know.
QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QString::fromUtf8(text ? text : "unknown error");
}

// Lets the unique_ptr in decodeGif close the file on each way out.
struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int err = 0;
        DGifCloseFile(gif, &err);
    }
};

// The most pixels one byte of LZW data can give: a 12-bit code stands for a
// string of at most 4096 pixels (the size of the code table), so 8 bits give
// at most 4096 * 8 / 12 = 2730.7.
constexpr qint64 maxPixelsPerByte = 2731;

// Needs r.image already allocated at screen size. Returns false with r.error set when there is
// nothing to show, and true with r.warning set when at least one row arrived before the data
// failed.
bool readFrame(GifFileType *gif, int transparent, const DecodeRequest &request, DecodeResult &r)
{
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        r.error = QStringLiteral("Damaged GIF frame: %1").arg(gifError(gif->Error));
        return false;
    }
    const GifImageDesc &d = gif->Image;
    // A frame's own colour table goes before the file's shared one.
    const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0) {
        r.error = QStringLiteral("The GIF file has no colour table or an empty frame.");
        return false;
    }
    // The frame's size is independent of the screen's, so it gets its own checks, the second
    // against the bytes still unread.
    r.error = checkDimensions(d.Width, d.Height, 1, request.limits);
    if (r.error.isEmpty()) {
        const auto *reader = static_cast<const Reader *>(gif->UserData);
        r.error = checkDataHolds(d.Width, d.Height, qint64(d.Width) * d.Height,
                                 qint64(reader->data.size() - reader->offset), maxPixelsPerByte, "GIF");
    }
    if (!r.error.isEmpty())
        return false;
    // Starting with 256 entries lets a transparent index beyond the file's table be set before the
    // real size is settled.
    QList<QRgb> table(256, qRgb(0, 0, 0));
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        table[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256)
        table[transparent] = qRgba(0, 0, 0, 0);
    // With 4 colours and transparent index 7 the table grows to 8 entries, the ones in between
    // black.
    table.resize(qMax(map->ColorCount, transparent + 1));
    r.image.setColorTable(table);
    // Covers the screen area the frame leaves free. The value is a palette index, so the
    // background is held within the table.
    r.image.fill(
        uint(transparent >= 0 ? transparent : qBound(0, gif->SBackGroundColor, int(table.size()) - 1)));

    // Rows are decoded here and not straight into the image, since a frame can reach beyond the
    // screen.
    std::vector<GifPixelType> line(size_t(d.Width));
    // An interlaced frame of 10 rows arrives as 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9.
    static const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    int rows = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = d.Interlace ? offsets[pass] : 0; y < d.Height; y += d.Interlace ? steps[pass] : 1) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
                // A file cut short shows what arrived, as browsers do, and
                // says so; one with no pixel data at all is not a picture.
                if (rows == 0) {
                    r.error =
                        QStringLiteral("The GIF file holds no pixel data: %1").arg(gifError(gif->Error));
                    return false;
                }
                r.warning = incompleteWarning();
                return true;
            }
            ++rows;
            const int ty = d.Top + y;
            // The skip comes after DGifGetLine because the rows form one compressed stream: a row
            // off the screen must still be read to reach the next.
            if (ty < 0 || ty >= r.image.height())
                continue;
            uchar *dst = r.image.scanLine(ty);
            for (int x = 0; x < d.Width; ++x) {
                const int tx = d.Left + x;
                // Pixels off the screen are dropped, and an index past the table is lowered to its
                // last entry so that it has a colour.
                if (tx >= 0 && tx < r.image.width())
                    dst[tx] = qMin<uchar>(line[size_t(x)], uchar(table.size() - 1));
            }
        }
    }
    return true;
}

} // namespace

// Checks and allocates the logical screen first, then walks the records until the first frame is
// read.
DecodeResult decodeGif(ByteView data, const DecodeRequest &request)
{
    Reader reader{data, 0};
    int err = 0;
    // Declared after reader, so it is closed while the reader it points to still exists.
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readFromMemory, &err));
    if (!gif)
        return DecodeResult::failure(QStringLiteral("Not a readable GIF file: %1").arg(gifError(err)));
    DecodeResult r;
    r.facts.size = QSize(gif->SWidth, gif->SHeight);
    r.facts.bitsPerPixel = 8;
    // The logical screen is the picture, so the file must hold data enough
    // for it (a frame smaller than the screen leaves background, but no real
    // file has a screen thousands of times its data).
    r.error = checkDimensions(gif->SWidth, gif->SHeight, 1, request.limits);
    // At 2731 pixels a byte, a screen of 1000 by 1000 pixels takes at least 367 bytes.
    if (r.error.isEmpty())
        r.error = checkDataHolds(gif->SWidth, gif->SHeight, qint64(gif->SWidth) * gif->SHeight,
                                 qint64(data.size()), maxPixelsPerByte, "GIF");
    if (r.error.isEmpty())
        r.image = allocateImage(gif->SWidth, gif->SHeight, QImage::Format_Indexed8, request.limits, &r.error);
    // The image is also null when a check above failed, so this one test covers them all.
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    // -1 means no transparent colour. A graphics control extension comes before its frame, so the
    // value is known when readFrame needs it.
    int transparent = -1;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return DecodeResult::failure(QStringLiteral("Damaged GIF file: %1").arg(gifError(gif->Error)));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR)
                return DecodeResult::failure(
                    QStringLiteral("Damaged GIF file: %1").arg(gifError(gif->Error)));
            // ext[0] is the block's length, bit 0 of ext[1] says that a transparent index is
            // given, and ext[4] is that index; hence the minimum of 4.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1))
                transparent = ext[4];
            // The remaining sub-blocks must be read up to the null that ends them, or the next
            // record would start in the middle of this one.
            while (ext)
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR)
                    return DecodeResult::failure(
                        QStringLiteral("Damaged GIF file: %1").arg(gifError(gif->Error)));
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (!readFrame(gif.get(), transparent, request, r))
                return DecodeResult::failure(r.error);
            // Set after the frame is read, since its descriptor is what tells whether it has its
            // own table.
            r.facts.bitsPerPixel = gif->Image.ColorMap ? gif->Image.ColorMap->BitsPerPixel
                                   : gif->SColorMap    ? gif->SColorMap->BitsPerPixel
                                                       : 8;
            return r;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return DecodeResult::failure(QStringLiteral("The GIF file holds no picture."));
}

EncodeResult encodeGif(const QImage &source, const EncodeOptions &)
{
    // The registry hands GIF a palette picture (it reduces deeper ones first).
    const QImage image = source.convertToFormat(QImage::Format_Indexed8);
    if (image.isNull() || image.colorCount() > 256)
        return EncodeResult::failure(QStringLiteral("GIF needs a picture of at most 256 colours."));
    const QList<QRgb> table = image.colorTable();
    int bits = 1;
    // GIF tables hold a power of two entries: 5 colours give 3 bits and 8 entries, the spare ones
    // black.
    while ((1 << bits) < table.size())
        ++bits;
    int transparent = -1;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i) {
        colours[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                              GifByteType(qBlue(table[i]))};
        // GIF can mark a single index as transparent. The first colour under half opacity gets it;
        // later ones are written as opaque colours.
        if (qAlpha(table[i]) < 128 && transparent < 0)
            transparent = int(i);
    }
    QByteArray out;
    int err = 0;
    GifFileType *gif = EGifOpen(&out, writeToArray, &err);
    if (!gif)
        return EncodeResult::failure(QStringLiteral("GIF encoding failed: %1").arg(gifError(err)));
    ColorMapObject *map = GifMakeMapObject(1 << bits, colours.data());
    // From here a failure clears ok instead of returning, because map and gif must still be
    // released below.
    bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) != GIF_ERROR;
    if (ok && transparent >= 0) {
        EGifSetGifVersion(gif, true);
        // The flag for a transparent index, two bytes of zero delay, and the index itself.
        const GifByteType gce[4] = {1, 0, 0, GifByteType(transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(image.constScanLine(y)), image.width()) != GIF_ERROR;
    // Saved now because EGifCloseFile frees gif.
    const int code = gif->Error;
    GifFreeMapObject(map);
    // Closing writes the end of the file into out, so it can fail too, and out is complete only
    // afterwards. With ok already false, the earlier error is reported instead.
    if (EGifCloseFile(gif, &err) == GIF_ERROR && ok)
        return EncodeResult::failure(QStringLiteral("GIF encoding failed: %1").arg(gifError(err)));
    if (!ok)
        return EncodeResult::failure(QStringLiteral("GIF encoding failed: %1").arg(gifError(code)));
    EncodeResult r;
    r.data = std::move(out);
    return r;
}

} // namespace lumora::codecs
