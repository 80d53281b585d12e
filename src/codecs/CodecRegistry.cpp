#include "CodecRegistry.h"

#include "Coders.h"
#include "ColourProfile.h"
#include "ContentSniff.h"
#include "DecodeGuard.h"
#include "Metadata.h"
#include "imaging/ColorDepth.h"
#include "imaging/Geometry.h"
#include "imaging/Resample.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora::codecs {
namespace {

// GraphicsMagick coders bound to a plain function pointer for the table.
#define GM_DECODE(coder) +[](ByteView d, const DecodeRequest &r) { return decodeMagick(d, coder, r); }
// Portable any-maps: binary 8-bit ones read by our own code, the rest by Qt.
#define PNM_DECODE(format) +[](ByteView d, const DecodeRequest &r) { return decodePnm(d, format, r); }
#define PNM_FILE(format)                                                                                     \
    +[](QIODevice &f, qint64 s, const DecodeRequest &r, PixelLayout l) {                                     \
        return decodePnmFile(f, s, format, r, l);                                                            \
    }
#define GM_ENCODE(coder) +[](const QImage &i, const EncodeOptions &o) { return encodeMagick(i, coder, o); }

EncodeResult encodeBmp(const QImage &image, const EncodeOptions &options)
{
    // BMP3 is the plain Windows header every reader knows; the V5 header is
    // needed only to keep an alpha channel.
    const char *coder = options.bmpFlavour == BmpFlavour::Os2 ? "BMP2"
                        : image.hasAlphaChannel()             ? "BMP"
                                                              : "BMP3";
    return encodeMagick(image, coder, options);
}

EncodeResult encodeFax(const QImage &image, const EncodeOptions &options)
{
    // Raw Group 3 data carries no width, so every reader assumes the
    // standard 1728-pixel fax line: the picture is scaled to that width.
    constexpr int faxWidth = 1728;
    QImage page = image;
    if (image.width() != faxWidth) {
        const QSize size(faxWidth, qMax(1, qRound(double(image.height()) * faxWidth / image.width())));
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        page = imaging::convertDepth(imaging::resample(grey, {size, imaging::ResampleFilter::Lanczos3}),
                                     {1, true});
    }
    return encodeMagick(page, "FAX", options);
}

constexpr const char *gm = "GraphicsMagick";
constexpr const char *own = "Lumora";
constexpr const char *noWriter =
    "no library writes this format and it is not among the save or conversion formats";

// Decodes straight from the open file, for formats whose readers do better
// than with the whole file in memory.
using FileDecodeFn = DecodeResult (*)(QIODevice &file, qint64 size, const DecodeRequest &request,
                                      PixelLayout layout);

struct Entry
{
    FormatInfo info;
    int maxBits;                // deepest the format stores; 0: any
    bool greyOnly;              // PGM-like formats hold grey levels only
    FileDecodeFn fromFile = {}; // null: decodeFile reads the file and decodes the bytes
};

// clang-format off
const Entry table[] = {
    {{".JPG", "JPEG", "libjpeg-turbo", decodeJpeg, encodeJpeg, nullptr}, 24, false},
    {{".JPE", "JPEG", "libjpeg-turbo", decodeJpeg, encodeJpeg, nullptr}, 24, false},
    {{".JPEG", "JPEG", "libjpeg-turbo", decodeJpeg, encodeJpeg, nullptr}, 24, false},
    {{".JP2", "JPEG 2000 file", "OpenJPEG", decodeJpeg2000, encodeJp2, nullptr}, 32, false},
    {{".J2K", "JPEG 2000 code stream", "OpenJPEG", decodeJpeg2000, encodeJ2k, nullptr}, 32, false},
    {{".TIF", "TIFF", "libtiff", decodeTiff, encodeTiff, nullptr}, 32, false},
    {{".TIFF", "TIFF", "libtiff", decodeTiff, encodeTiff, nullptr}, 32, false},
    {{".PNG", "Portable Network Graphics", "libpng", decodePng, encodePng, nullptr}, 32, false},
    {{".GIF", "Graphics Interchange Format", "giflib", decodeGif, encodeGif, nullptr}, 8, false},
    {{".BMP", "Windows or OS/2 bitmap", gm, GM_DECODE("BMP"), encodeBmp, nullptr}, 32, false},
    {{".ICO", "Windows icon", own, decodeIcon, encodeIco, nullptr}, 32, false},
    {{".CUR", "Windows cursor", own, decodeIcon, encodeCur, nullptr}, 32, false},
    {{".ANI", "Windows animated cursor", own, decodeAni, nullptr, noWriter}, 0, false},
    {{".PCX", "ZSoft PaintBrush", gm, GM_DECODE("PCX"), GM_ENCODE("PCX"), nullptr}, 24, false},
    {{".DCX", "Multipage PCX", gm, GM_DECODE("DCX"), GM_ENCODE("DCX"), nullptr}, 24, false},
    {{".PCD", "Kodak Photo CD (written at 768 x 512)", gm, GM_DECODE("PCD"), GM_ENCODE("PCD"), nullptr}, 24, false},
    {{".HDP", "HD Photo / JPEG XR", "libjxr", decodeJxr, encodeJxr, nullptr}, 32, false},
    {{".WMP", "Windows Media Photo / JPEG XR", "libjxr", decodeJxr, encodeJxr, nullptr}, 32, false},
    {{".WMF", "Windows metafile", "GraphicsMagick (libwmf) reads; Lumora writes", GM_DECODE("WMF"), encodeWmf, nullptr}, 24, false},
    {{".EMF", "Enhanced metafile (bitmap records)", own, decodeEmf, encodeEmf, nullptr}, 24, false},
    {{".CLP", "Windows clipboard", own, decodeClp, encodeClp, nullptr}, 24, false},
    {{".CUT", "Dr. Halo", "GraphicsMagick reads; Lumora writes", GM_DECODE("CUT"), encodeCut, nullptr}, 8, true},
    {{".PSD", "Photoshop", own, decodePsd, encodePsd, nullptr}, 32, false},
    {{".FAX", "Raw Group 3 fax (1728 pixels wide)", gm, GM_DECODE("FAX"), encodeFax, nullptr}, 1, false},
    {{".XPM", "X pixmap (palette of up to 256 colours)", gm, GM_DECODE("XPM"), GM_ENCODE("XPM"), nullptr}, 8, false},
    {{".XBM", "X bitmap", gm, GM_DECODE("XBM"), GM_ENCODE("XBM"), nullptr}, 1, false},
    {{".PBM", "Portable bitmap", "Qt reads; GraphicsMagick writes", PNM_DECODE("pbm"), GM_ENCODE("PBM"), nullptr}, 1, false, PNM_FILE("pbm")},
    {{".PGM", "Portable greymap", "Lumora (binary) and Qt read; GraphicsMagick writes", PNM_DECODE("pgm"), GM_ENCODE("PGM"), nullptr}, 8, true, PNM_FILE("pgm")},
    {{".PPM", "Portable pixmap", "Lumora (binary) and Qt read; GraphicsMagick writes", PNM_DECODE("ppm"), GM_ENCODE("PPM"), nullptr}, 24, false, PNM_FILE("ppm")},
    {{".PXM", "Portable anymap", "Lumora (binary) and Qt read; GraphicsMagick writes", PNM_DECODE("ppm"), GM_ENCODE("PNM"), nullptr}, 24, false, PNM_FILE("ppm")},
    {{".TGA", "Truevision Targa", gm, GM_DECODE("TGA"), GM_ENCODE("TGA"), nullptr}, 32, false},
    {{".EPS", "Encapsulated PostScript", "GraphicsMagick (reading needs Ghostscript)", GM_DECODE("EPS"), GM_ENCODE("EPS"), nullptr}, 24, false},
    {{".PS", "PostScript", "GraphicsMagick (reading needs Ghostscript)", GM_DECODE("PS"), GM_ENCODE("PS"), nullptr}, 24, false},
    {{".PDF", "Portable Document Format", "GraphicsMagick (reading needs Ghostscript)", GM_DECODE("PDF"), GM_ENCODE("PDF"), nullptr}, 24, false},
    {{".JBG", "JBIG", gm, GM_DECODE("JBIG"), GM_ENCODE("JBIG"), nullptr}, 1, false},
    {{".RAS", "Sun raster", gm, GM_DECODE("SUN"), GM_ENCODE("SUN"), nullptr}, 24, false},
    {{".SUN", "Sun raster", gm, GM_DECODE("SUN"), GM_ENCODE("SUN"), nullptr}, 24, false},
    {{".PCT", "Macintosh PICT", gm, GM_DECODE("PICT"), GM_ENCODE("PICT"), nullptr}, 24, false},
    {{".CIN", "Kodak Cineon", gm, GM_DECODE("CIN"), GM_ENCODE("CIN"), nullptr}, 24, false},
    {{".SGI", "Silicon Graphics image", gm, GM_DECODE("SGI"), GM_ENCODE("SGI"), nullptr}, 32, false},
    {{".RGB", "Silicon Graphics image", gm, GM_DECODE("SGI"), nullptr, noWriter}, 0, false},
    {{".AVS", "AVS X image", gm, GM_DECODE("AVS"), GM_ENCODE("AVS"), nullptr}, 32, false},
    {{".MTV", "MTV ray tracer", gm, GM_DECODE("MTV"), GM_ENCODE("MTV"), nullptr}, 24, false},
    {{".DPX", "SMPTE DPX", gm, GM_DECODE("DPX"), GM_ENCODE("DPX"), nullptr}, 24, false},
    {{".PALM", "Palm pixmap", gm, GM_DECODE("PALM"), nullptr, noWriter}, 0, false},
    {{".RLA", "Wavefront RLA", gm, GM_DECODE("RLA"), nullptr, noWriter}, 0, false},
    {{".VICAR", "VICAR", gm, GM_DECODE("VICAR"), GM_ENCODE("VICAR"), nullptr}, 8, true},
    {{".WBMP", "Wireless bitmap", gm, GM_DECODE("WBMP"), GM_ENCODE("WBMP"), nullptr}, 1, false},
    {{".XWD", "X Window dump", gm, GM_DECODE("XWD"), GM_ENCODE("XWD"), nullptr}, 24, false},
    {{".DIC", "DICOM", gm, GM_DECODE("DCM"), nullptr, noWriter}, 0, false},
    {{".WPG", "WordPerfect graphics", gm, GM_DECODE("WPG"), nullptr, noWriter}, 0, false},
    {{".WEBP", "WebP", "libwebp", decodeWebp, encodeWebp, nullptr}, 32, false},
    {{".HEIC", "HEIF (HEVC)", "libheif", decodeHeif, nullptr, noWriter}, 0, false},
    {{".HEIF", "HEIF", "libheif", decodeHeif, nullptr, noWriter}, 0, false},
    {{".AVIF", "AVIF", "libheif (writing with libaom)", decodeHeif, encodeAvif, nullptr}, 32, false},
    {{".CR2", "Canon RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".CR3", "Canon RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".NEF", "Nikon RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".NRW", "Nikon RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".ARW", "Sony RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".DNG", "Digital negative", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".ORF", "Olympus RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".RW2", "Panasonic RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".RAF", "Fujifilm RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".PEF", "Pentax RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".SRW", "Samsung RAW", "LibRaw", decodeRaw, nullptr, noWriter}, 0, false},
    {{".AWD", "Microsoft fax", "none", nullptr, nullptr, "the format was never published and no library reads or writes it"}, 0, false},
    {{".AFP", "IBM Advanced Function Presentation", "none", nullptr, nullptr, "a print-stream page format that no packaged library turns into a picture"}, 0, false},
    {{".FPX", "FlashPix", "none", nullptr, nullptr, "the FlashPix library is not packaged for this system and nothing else reads it"}, 0, false},
    {{".DOT", "Graph description", "none", nullptr, nullptr, "a graph description rather than a picture; no picture library renders it"}, 0, false},
    {{".PAL", "Raw YUV samples", "none", nullptr, nullptr, "the file holds raw samples without their picture size, so it cannot be read on its own"}, 0, false},
    {{".IFF", "Amiga interleaved bitmap", "none", nullptr, nullptr, "no packaged library reads ILBM pictures"}, 0, false},
    {{".ZKT", "Unknown picture format", "none", nullptr, nullptr, "no description of this format is known"}, 0, false},
    {{".ICA", "IBM image object", "none", nullptr, nullptr, "no packaged library reads IOCA pictures"}, 0, false},
};
// clang-format on

const Entry *findEntry(const QString &extension)
{
    for (const Entry &e : table)
        if (extension.compare(QLatin1StringView(e.info.extension), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QString unsupported(const QString &extension, const char *verb, const char *why)
{
    return QStringLiteral("Lumora cannot %1 %2 files: %3.")
        .arg(QLatin1StringView(verb), extension, QLatin1StringView(why ? why : "unknown format"));
}

} // namespace

std::span<const FormatInfo> allFormats()
{
    static const std::vector<FormatInfo> infos = [] {
        std::vector<FormatInfo> v;
        for (const Entry &e : table)
            v.push_back(e.info);
        return v;
    }();
    return infos;
}

const FormatInfo *findFormat(const QString &extension)
{
    const Entry *e = findEntry(extension);
    return e ? &e->info : nullptr;
}

QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool canRead(const QString &extension)
{
    const FormatInfo *f = findFormat(extension);
    return f && f->decode;
}

bool canWrite(const QString &extension)
{
    const FormatInfo *f = findFormat(extension);
    return f && f->encode;
}

namespace {

// Runs a decoder and turns what it gives into what callers get: every
// failure an error result with a message, the facts complete, the picture
// in sRGB and upright unless asked otherwise, and the metadata of `file`
// (the bytes decoded; none for decoders reading the file themselves).
template <typename Decode>
DecodeResult finishDecoding(Decode &&decode, const DecodeRequest &request, ByteView file = {})
{
    DecodeResult r;
    try {
        r = decode();
    } catch (const std::bad_alloc &) {
        return DecodeResult::failure(QStringLiteral("Not enough memory to read the picture."));
    } catch (const std::exception &e) {
        return DecodeResult::failure(QString::fromUtf8(e.what()));
    }
    if (!r.ok())
        return DecodeResult::failure(r.error.isEmpty() ? QStringLiteral("The picture could not be read.")
                                                       : r.error);
    if (r.facts.bitsPerPixel <= 0)
        r.facts.bitsPerPixel = r.image.depth();
    if (request.toSrgb && !r.metadata.convertedToSrgb && !r.metadata.icc.isEmpty())
        r.metadata.convertedToSrgb = convertToSrgb(r.image, r.metadata.icc);
    if (request.readMetadata && !file.empty())
        readMetadataBlocks(file, r.metadata);
    if (request.autoOrient && r.facts.orientation != 1) {
        const int dpmX = r.image.dotsPerMeterX(), dpmY = r.image.dotsPerMeterY();
        r.image = imaging::orientUpright(r.image, {r.facts.orientation});
        r.image.setDotsPerMeterX(r.facts.orientation >= 5 ? dpmY : dpmX);
        r.image.setDotsPerMeterY(r.facts.orientation >= 5 ? dpmX : dpmY);
        r.metadata.turnedUpright = true;
    }
    return r;
}

} // namespace

namespace {

// What is said beside a picture read as another format than its name says.
QString misnamedNote(const QString &name, const QString &extension, const QString &actual)
{
    const QString format = QString(actual).remove(0, 1);
    if (extension.isEmpty())
        return QStringLiteral("%1 has no extension; it was read as a %2 picture.").arg(name, format);
    return QStringLiteral("%1 is a %2 picture with the wrong extension (%3); rename it to .%4.")
        .arg(name, format, extension.toLower(), format.toLower());
}

// The error for a file whose content no decoder recognised either.
QString unreadable(const QString &name, const QString &extension, const Entry *e)
{
    if (extension.isEmpty())
        return QStringLiteral("Lumora cannot read %1: the name has no extension and the content is not a "
                              "picture format Lumora knows.")
            .arg(name);
    return unsupported(extension, "read", e ? e->info.whyNot : nullptr);
}

// Another entry to try for bytes the named one refused: the format the
// signature names, when that is a different decoder.
const Entry *sniffedEntry(ByteView head, const Entry *named)
{
    const QString sniffed = sniffExtension(head.first(std::min(head.size(), size_t(kSniffBytes))));
    const Entry *e = sniffed.isEmpty() ? nullptr : findEntry(sniffed);
    if (!e || !e->info.decode || (named && named->info.decode == e->info.decode))
        return nullptr;
    return e;
}

} // namespace

DecodeResult decodeData(ByteView data, const QString &extension, const DecodeRequest &request)
{
    if (data.empty())
        return DecodeResult::failure(QStringLiteral("The file is empty."));
    if (qint64(data.size()) > request.limits.maxFileBytes)
        return DecodeResult::failure(QStringLiteral("The file is too large to read."));
    const Entry *named = findEntry(extension);
    DecodeResult r;
    if (named && named->info.decode) {
        r = finishDecoding([&] { return named->info.decode(data, request); }, request, data);
        if (r.ok())
            return r;
    }
    if (const Entry *actual = sniffedEntry(data, named)) {
        DecodeResult second =
            finishDecoding([&] { return actual->info.decode(data, request); }, request, data);
        if (second.ok()) {
            second.note = misnamedNote(QStringLiteral("The picture"), extension,
                                       QLatin1StringView(actual->info.extension));
            return second;
        }
    }
    if (!named || !named->info.decode)
        return DecodeResult::failure(unreadable(QStringLiteral("The picture"), extension, named));
    return r;
}

QString openPictureFile(const QString &path, QFile &file, qint64 *size)
{
    // O_NONBLOCK: opening a FIFO for reading otherwise waits for a writer
    // that never comes. The type is checked on the opened descriptor, so a
    // symbolic link counts as what it points at, with no race between a
    // check and the open.
    const int fd = ::open(NativePath::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QStringLiteral("%1 is not a regular file.").arg(QFileInfo(path).fileName());
    }
    // Regular files never block, but a reader seeing EAGAIN would stop early.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
    }
    *size = qint64(st.st_size);
    return {};
}

namespace {

// Opens the file and checks what makes it unreadable whatever its format.
// Returns the error, empty when the content may be handed to a decoder.
QString openForDecoding(const QString &path, const DecodeRequest &request, QFile &file, qint64 *size)
{
    if (QString error = openPictureFile(path, file, size); !error.isEmpty())
        return error;
    if (*size > request.limits.maxFileBytes)
        return QStringLiteral("The file is too large to read.");
    if (*size == 0)
        return QStringLiteral("The file is empty.");
    return {};
}

// `refused` is set when the decoder, not the file, was the reason.
DecodeResult decodeWith(const Entry *e, const QString &path, const DecodeRequest &request, PixelLayout layout,
                        bool *refused = nullptr)
{
    QFile file;
    qint64 size = 0;
    if (const QString error = openForDecoding(path, request, file, &size); !error.isEmpty())
        return DecodeResult::failure(error);
    if (refused)
        *refused = true;
    if (e->fromFile)
        return finishDecoding([&] { return e->fromFile(file, size, request, layout); }, request);
    // Read, not mapped: a mapping costs a page-table entry for every 4 KB of
    // the file, and under virtualisation mapping a 72 MB PPM took three times
    // as long as reading it into huge pages (70 ms against 25 ms).
    const Block data = allocateBlock(size);
    if (!data)
        return DecodeResult::failure(QStringLiteral("Not enough memory to read the file."));
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(reinterpret_cast<char *>(data.get()) + done, size - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != size)
        return DecodeResult::failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const ByteView bytes(data.get(), size_t(size));
    return finishDecoding([&] { return e->info.decode(bytes, request); }, request, bytes);
}

DecodeResult decodeFileAs(const QString &path, const DecodeRequest &request, PixelLayout layout)
{
    const QString extension = extensionOf(path);
    const Entry *named = findEntry(extension);
    DecodeResult r;
    if (named && named->info.decode) {
        // A file that is missing, special, empty or too large fails the same
        // way whatever its format: only a refused content is worth a second
        // reader.
        bool refused = false;
        r = decodeWith(named, path, request, layout, &refused);
        if (r.ok() || !refused)
            return r;
    }
    QFile file;
    qint64 size = 0;
    if (const QString error = openForDecoding(path, request, file, &size); !error.isEmpty())
        return DecodeResult::failure(error);
    const QByteArray head = file.read(kSniffBytes);
    file.close();
    const ByteView headView(reinterpret_cast<const uchar *>(head.constData()), size_t(head.size()));
    if (const Entry *actual = sniffedEntry(headView, named)) {
        DecodeResult second = decodeWith(actual, path, request, layout);
        const QString name = QFileInfo(path).fileName();
        if (second.ok()) {
            second.note = misnamedNote(name, extension, QLatin1StringView(actual->info.extension));
            return second;
        }
        if (!named || !named->info.decode)
            return DecodeResult::failure(
                QStringLiteral("%1 looks like a %2 picture, but it could not be read: %3")
                    .arg(name, QLatin1StringView(actual->info.extension).mid(1), second.error));
    }
    if (!named || !named->info.decode)
        return DecodeResult::failure(unreadable(QFileInfo(path).fileName(), extension, named));
    return r;
}

} // namespace

DecodeResult decodeFile(const QString &path, const DecodeRequest &request)
{
    return decodeFileAs(path, request, PixelLayout::Callers);
}

EncodeResult encodeData(const QImage &image, const QString &extension, const EncodeOptions &options)
{
    const Entry *e = findEntry(extension);
    if (!e || !e->info.encode)
        return EncodeResult::failure(unsupported(extension, "write", e ? e->info.whyNot : nullptr));
    if (image.isNull())
        return EncodeResult::failure(QStringLiteral("There is no picture to save."));
    int bits = qBound(1, options.bitsPerPixel, 32);
    if (e->maxBits > 0)
        bits = qMin(bits, e->maxBits);
    try {
        // Colours first, on the full picture: into the space the file will
        // declare, before any reduction to a palette.
        const ColourForWriting colour =
            prepareForWriting(image, options.metadata, formatHoldsProfile(extension));
        const bool ownSlot = encoderWritesProfile(extension);
        QImage prepared =
            e->greyOnly && bits > 1 ? colour.image.convertToFormat(QImage::Format_Grayscale8) : colour.image;
        // A picture already at the asked depth goes as it is: convertDepth
        // would hand back a full copy of it (setting the resolution of a
        // shared QImage detaches it), 96 MB for a 24 MP photo.
        const QImage::Format format = prepared.format();
        const bool atDepth =
            (e->greyOnly && bits == 8) || (bits >= 32 && format == QImage::Format_ARGB32) ||
            (bits >= 24 && bits < 32 && (format == QImage::Format_RGB32 || format == QImage::Format_RGB888));
        if (!atDepth)
            prepared = imaging::convertDepth(prepared, {bits, true});
        if (prepared.isNull())
            return EncodeResult::failure(QStringLiteral("Not enough memory to prepare the picture."));
        EncodeOptions adjusted = options;
        adjusted.bitsPerPixel = bits;
        adjusted.metadata.icc = ownSlot ? colour.icc : QByteArray();
        EncodeResult r = e->info.encode(prepared, adjusted);
        if (r.ok())
            r.data = writeMetadataBlocks(r.data, options.metadata, prepared.size(),
                                         ownSlot ? QByteArray() : colour.icc);
        return r;
    } catch (const std::bad_alloc &) {
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode the picture."));
    } catch (const std::exception &ex) {
        return EncodeResult::failure(QString::fromUtf8(ex.what()));
    }
}

QString encodeFile(const QImage &image, const QString &path, const EncodeOptions &options)
{
    const EncodeResult r = encodeData(image, extensionOf(path), options);
    if (!r.ok())
        return r.error.isEmpty() ? QStringLiteral("Nothing was encoded.") : r.error;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(r.data) != r.data.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return {};
}

QString convertFile(const QString &source, const QString &target, const EncodeOptions &options,
                    QString *warning)
{
    // The picture goes only to the encoder: it may stay as the file stores
    // it, in the colour space of its profile too (the profile goes with it
    // where the target format keeps one, so nothing is lost to rounding).
    DecodeRequest request;
    request.toSrgb = false;
    const DecodeResult r = decodeFileAs(source, request, PixelLayout::AsStored);
    if (warning)
        *warning = r.warning;
    if (!r.ok())
        return r.error;
    EncodeOptions withMetadata = options;
    withMetadata.metadata = r.metadata;
    return encodeFile(r.image, target, withMetadata);
}

} // namespace lumora::codecs
