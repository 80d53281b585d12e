// TIFF through libtiff, read and written in memory through TIFFClientOpen.
// Reading goes through TIFFRGBAImage, which knows every photometric
// interpretation and bit depth; writing stores grey, RGB, RGBA or palette
// data with LZW compression.
#include "Coders.h"
#include "DecodeGuard.h"

#include <tiffio.h>
#include <vector>

namespace lumora::codecs {
namespace {

// Carries one TIFF file through libtiff's callbacks, which receive a pointer to it as their
// handle. When decoding they serve the caller's bytes from input; when encoding they grow output,
// which encodeTiff moves into its result after closing the TIFF. Both directions share the one
// position, so each read, write or seek continues where the last call left it.
struct MemoryStream
{
    ByteView input;
    QByteArray output;
    bool writing = false;
    // While writing, this may lie past the end of output: seekProc allows it and the next
    // writeProc call grows the buffer to reach it.
    qint64 pos = 0;

    qint64 size() const { return writing ? output.size() : qint64(input.size()); }
};

// Copies what is left from the position, possibly less than asked: with 100 bytes left a request
// for 300 returns 100, and at the end 0. The lower bound of zero covers a position past the end.
// Works on output too, as libtiff can read back what it has written.
tmsize_t readProc(thandle_t h, void *buf, tmsize_t n)
{
    auto *m = static_cast<MemoryStream *>(h);
    const qint64 available = qMax<qint64>(0, m->size() - m->pos);
    const qint64 count = qMin<qint64>(n, available);
    const uchar *src = m->writing ? reinterpret_cast<const uchar *>(m->output.constData()) : m->input.data();
    if (count > 0)
        memcpy(buf, src + m->pos, size_t(count));
    m->pos += count;
    return tmsize_t(count);
}

// Overwrites in place where bytes already exist and grows output only when the write ends beyond
// it, so libtiff can go back and patch offsets. A stream opened for reading refuses with -1.
tmsize_t writeProc(thandle_t h, void *buf, tmsize_t n)
{
    auto *m = static_cast<MemoryStream *>(h);
    if (!m->writing)
        return -1;
    if (m->pos + n > m->output.size())
        m->output.resize(qsizetype(m->pos + n));
    memcpy(m->output.data() + m->pos, buf, size_t(n));
    m->pos += n;
    return n;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence)
{
    auto *m = static_cast<MemoryStream *>(h);
    qint64 base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size() : 0;
    // The offset type is unsigned, so a backward seek arrives as a huge number; the cast to qint64
    // makes it negative again.
    const qint64 target = base + qint64(offset);
    // Reading may seek up to the end but not beyond it. A refused seek leaves the position
    // unchanged.
    if (target < 0 || (!m->writing && target > m->size()))
        return toff_t(-1);
    m->pos = target;
    return toff_t(target);
}

// The stream belongs to the function that opened it, so there is nothing to release here.
int closeProc(thandle_t)
{
    return 0;
}
toff_t sizeProc(thandle_t h)
{
    return toff_t(static_cast<MemoryStream *>(h)->size());
}
// Returning 0 says that no mapping is available, which leaves libtiff to fetch its data through
// readProc.
int mapProc(thandle_t, void **, toff_t *)
{
    return 0;
}
void unmapProc(thandle_t, void *, toff_t) {}

// libtiff prints to stderr by default; keep only the last error for the
// caller. Thread-local because libtiff's handlers are process-wide.
thread_local QString lastTiffError;

// Each message replaces the one before it, and text beyond the 512-byte buffer is cut off.
void errorHandler(const char *module, const char *fmt, va_list ap)
{
    char text[512];
    vsnprintf(text, sizeof text, fmt, ap);
    lastTiffError = QString::fromUtf8(module ? module : "") + QStringLiteral(": ") + QString::fromUtf8(text);
}

void warningHandler(const char *, const char *, va_list) {}

void installHandlers()
{
    // The initialiser of a local static runs once even when several worker threads arrive
    // together, so the process-wide handlers are set a single time.
    static const bool once = [] {
        TIFFSetErrorHandler(errorHandler);
        TIFFSetWarningHandler(warningHandler);
        return true;
    }();
    Q_UNUSED(once);
}

using TiffPtr = std::unique_ptr<TIFF, void (*)(TIFF *)>;

// The stream must outlive the returned pointer, because TIFFClose can still call the callbacks.
// Both callers therefore declare the stream first, so it is destroyed last, on early returns too.
TiffPtr openStream(MemoryStream &stream, const char *mode)
{
    installHandlers();
    // Drops the message of an earlier file handled on this thread, so that an error reported now
    // belongs to this one.
    lastTiffError.clear();
    return TiffPtr(TIFFClientOpen("memory", mode, &stream, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  mapProc, unmapProc),
                   TIFFClose);
}

// Converts a resolution to dots per inch: 100 per centimetre becomes 254. A file without an
// absolute unit gives 0.
double toDpi(float value, uint16_t unit)
{
    return unit == RESUNIT_CENTIMETER ? value * 2.54 : unit == RESUNIT_INCH ? value : 0.0;
}

// RGBA rasters are R,G,B,A bytes; Qt wants 0xAARRGGBB words.
void rgbaToArgb(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *p = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t v = p[x];
            p[x] = qRgba(int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v)), int(TIFFGetA(v)));
        }
    }
}

// How much of the picture's coded data the file really holds: the bytes of
// its strips (or tiles) that lie inside the file, and how many of them are
// whole.
struct StoredData
{
    qint64 present = 0;
    quint32 pieces = 0;
    quint32 whole = 0;
};

// Without the offset or byte count table the result stays all zero, which decodeTiff rejects as a
// file with no pixel data.
StoredData storedData(TIFF *tif, qint64 fileSize)
{
    StoredData d;
    const bool tiled = TIFFIsTiled(tif);
    uint64_t *offsets = nullptr, *counts = nullptr;
    if (!TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets ||
        !counts)
        return d;
    d.pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (quint32 i = 0; i < d.pieces; ++i) {
        // Offsets and counts come from the file and can be any 64-bit value, so they are cut to
        // the file size before the signed arithmetic. In a file of 1000 bytes, a strip at 900
        // claiming 300 adds 100 to present and is not whole; one at 5000 adds nothing.
        const qint64 offset = qint64(qMin<uint64_t>(offsets[i], uint64_t(fileSize)));
        const qint64 inFile =
            qMin<qint64>(qint64(qMin<uint64_t>(counts[i], uint64_t(fileSize))), fileSize - offset);
        d.present += inFile;
        if (inFile > 0 && uint64_t(inFile) == counts[i])
            ++d.whole;
    }
    return d;
}

// The most decoded bytes one byte of coded data can give, for the
// compressions that have such a bound; 0 for the others (CCITT fax codes a
// blank row in one bit whatever its width; JPEG, zstd and the rest), which
// are left to the pixel limit.
qint64 maxBytesPerByte(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS: // 128 bytes from a run of two
        return 64;
    case COMPRESSION_LZW: // a 12-bit code stands for at most 4096 bytes
        // 4096 bytes from 12 bits is 4096 * 8 / 12 = 2730.7, rounded up so that valid data is not
        // refused.
        return 2731;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        // Deflate's longest match, 258 bytes, takes at least two bits: 258 * 8 / 2 = 1032.
        return 1032;
    default:
        return 0;
    }
}

} // namespace

// Reads the tags into the facts, checks size and stored data, then lets libtiff render the picture
// as 32-bit pixels. Any failure returns a result with an error; a picture read only in part is
// returned with a warning.
DecodeResult decodeTiff(ByteView data, const DecodeRequest &request)
{
    MemoryStream stream;
    stream.input = data;
    TiffPtr tif = openStream(stream, "rm");
    if (!tif)
        return DecodeResult::failure(QStringLiteral("Not a readable TIFF file: %1").arg(lastTiffError));
    DecodeResult r;
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1, orientation = ORIENTATION_TOPLEFT, unit = RESUNIT_INCH;
    float xres = 0, yres = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xres) &&
        TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yres)) {
        r.facts.dpiX = toDpi(xres, unit);
        r.facts.dpiY = toDpi(yres, unit);
    }
    // QSize holds signed ints, so larger values are capped here; the limit check below still gets
    // the uncapped numbers.
    r.facts.size = QSize(int(qMin<uint32_t>(width, INT32_MAX)), int(qMin<uint32_t>(height, INT32_MAX)));
    r.facts.bitsPerPixel = samples * bits;
    r.facts.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    uint32_t iccLength = 0;
    const void *icc = nullptr;
    // The profile's memory belongs to libtiff and goes when the TIFF is closed, so the bytes are
    // copied.
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength > 0)
        r.metadata.icc = QByteArray(static_cast<const char *>(icc), qsizetype(iccLength));

    // The limits, and the coded data against what the header claims, before
    // anything large is allocated; a file without any of its picture data
    // is not a picture.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    r.error = checkDimensions(width, height, 4, request.limits);
    const StoredData stored = storedData(tif.get(), qint64(data.size()));
    if (r.error.isEmpty() && stored.present == 0)
        r.error = QStringLiteral("The TIFF file holds no pixel data.");
    if (r.error.isEmpty() && maxBytesPerByte(compression) > 0) {
        // Rows are padded to whole bytes: 10 pixels of 3 samples at 1 bit are 30 bits, hence 4
        // bytes.
        const qint64 rowBytes = (qint64(width) * samples * bits + 7) / 8;
        r.error = checkDataHolds(width, height, rowBytes * height, stored.present,
                                 maxBytesPerByte(compression), "TIFF");
    }
    if (!r.error.isEmpty())
        return DecodeResult::failure(r.error);

    char message[1024] = {};
    TIFFRGBAImage reader;
    // The 0 tells libtiff to carry on after a damaged strip instead of stopping. Once Begin has
    // succeeded, TIFFRGBAImageEnd must run, so no return may come between the two.
    if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&reader, tif.get(), 0, message))
        return DecodeResult::failure(QStringLiteral("Unsupported TIFF picture: %1").arg(message));
    // Deliver the rows in stored order; the orientation is applied by the
    // caller like EXIF orientation, including the transposing values 5..8
    // that TIFFRGBAImage leaves out.
    reader.req_orientation = reader.orientation;
    // libtiff fills one unbroken block of width * height words. A 32-bit QImage format fits that,
    // as its rows have no padding.
    r.image = allocateImage(width, height, QImage::Format_ARGB32, request.limits, &r.error);
    int ok = 0;
    // Messages from reading the tags must not count as picture damage: whatever is left here after
    // the pixels are read sets the warning below.
    lastTiffError.clear();
    if (!r.image.isNull())
        ok = TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t *>(r.image.bits()), width, height);
    TIFFRGBAImageEnd(&reader);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    if (!ok)
        return DecodeResult::failure(QStringLiteral("Damaged TIFF picture: %1").arg(lastTiffError));
    // Strips missing or damaged were stepped over: the picture shows, in part.
    if (stored.whole < stored.pieces || !lastTiffError.isEmpty())
        r.warning = incompleteWarning();
    rgbaToArgb(r.image);
    // Two samples are taken as grey with alpha and four as RGBA. A four-sample CMYK picture also
    // stays ARGB32, but libtiff gives its pixels full alpha.
    const bool opaque = samples != 2 && samples != 4;
    if (opaque)
        r.image.reinterpretAsFormat(QImage::Format_RGB32);
    r.facts.pageCount = qMax<int>(1, TIFFNumberOfDirectories(tif.get()));
    setDpi(r.image, r.facts.dpiX, r.facts.dpiY);
    return r;
}

// Picks the sample layout from the QImage format, sets the tags, then writes row by row into
// memory. The tags must precede the first row, since libtiff fixes the layout when writing starts.
EncodeResult encodeTiff(const QImage &source, const EncodeOptions &options)
{
    QImage image;
    uint16_t photometric = PHOTOMETRIC_RGB, samples = 3, bits = 8;
    std::vector<uint16_t> red, green, blue;
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
        source.format() == QImage::Format_MonoLSB) {
        image = source.convertToFormat(QImage::Format_Indexed8);
        const QList<QRgb> table = image.colorTable();
        // Takes the smallest of three depths that holds the table: 2 colours need 1 bit, 5 need 4
        // bits, 17 need 8.
        bits = table.size() <= 2 ? 1 : table.size() <= 16 ? 4 : 8;
        photometric = PHOTOMETRIC_PALETTE;
        samples = 1;
        // A TIFF colour map has exactly 2^bits entries per channel, so unused ones stay black: 5
        // colours at 4 bits leave 11 zero entries.
        red.assign(size_t(1) << bits, 0);
        green = red;
        blue = red;
        for (qsizetype i = 0; i < table.size(); ++i) {
            // Multiplying by 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535.
            red[size_t(i)] = uint16_t(qRed(table[i]) * 257);
            green[size_t(i)] = uint16_t(qGreen(table[i]) * 257);
            blue[size_t(i)] = uint16_t(qBlue(table[i]) * 257);
        }
    } else if (source.format() == QImage::Format_Grayscale8) {
        image = source;
        photometric = PHOTOMETRIC_MINISBLACK;
        samples = 1;
    } else if (source.hasAlphaChannel()) {
        // This format keeps the colours unmultiplied by alpha, which is what the
        // EXTRASAMPLE_UNASSALPHA tag below declares.
        image = source.convertToFormat(QImage::Format_RGBA8888);
        samples = 4;
    } else {
        image = source.convertToFormat(QImage::Format_RGB888);
    }
    if (image.isNull())
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode the picture."));

    MemoryStream stream;
    stream.writing = true;
    TiffPtr tif = openStream(stream, "w");
    if (!tif)
        return EncodeResult::failure(QStringLiteral("TIFF encoding failed: %1").arg(lastTiffError));
    TIFF *t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag exists only once the compression is chosen, so it must follow that call.
    // Packed 1-bit and 4-bit indexes go without it.
    if (bits == 8)
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (samples == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // libtiff takes the length of the three arrays from the bits per sample, which must already be
    // set.
    if (photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    if (const QByteArray &icc = options.metadata.icc; !icc.isEmpty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData());
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(image.dotsPerMeterX() * 0.0254));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(image.dotsPerMeterY() * 0.0254));
    }
    // The default strip height is worked out from the row size, so width, samples and bits have to
    // be set before this.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    std::vector<uchar> packed(size_t(TIFFScanlineSize(t)));
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        if (bits < 8) {
            // The indexes are merged in with OR, so bits of the previous row have to be cleared
            // first.
            std::fill(packed.begin(), packed.end(), 0);
            const int perByte = 8 / bits;
            // The leftmost pixel takes the highest bits. At 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 0; at 1 bit, pixel 0 is shifted by 7.
            for (int x = 0; x < image.width(); ++x)
                packed[size_t(x / perByte)] |= uchar(row[x] << (8 - bits * (x % perByte + 1)));
            row = packed.data();
        }
        if (TIFFWriteScanline(t, const_cast<uchar *>(row), uint32_t(y), 0) < 0)
            return EncodeResult::failure(QStringLiteral("TIFF encoding failed: %1").arg(lastTiffError));
    }
    // Writing the directory explicitly allows a failure to be reported; TIFFClose returns nothing.
    if (!TIFFWriteDirectory(t))
        return EncodeResult::failure(QStringLiteral("TIFF encoding failed: %1").arg(lastTiffError));
    // Closing may still write through the callbacks, so it has to happen before output is moved
    // away.
    tif.reset();
    EncodeResult r;
    r.data = std::move(stream.output);
    return r;
}

} // namespace lumora::codecs
