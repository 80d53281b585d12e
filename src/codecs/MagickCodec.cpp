// The long tail of formats through GraphicsMagick. The coder is always named
// explicitly, because GraphicsMagick otherwise guesses from content or, when
// writing, silently falls back to PNG for a name it does not know; and the
// written bytes are checked to be of the asked format before they are used.
// When reading, the content is checked to be of that format first and the
// coder affirmed, so that a file renamed from PDF, PostScript or a metafile
// never reaches Ghostscript or libwmf through a picture's extension.
// Built as the codec module lumora-codec-magick (CodecModule.h).
#include "CodecModule.h"
#include "DecodeGuard.h"

#include <Magick++.h>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace lumora::codecs {
namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Backstops for coders whose ping does not report the size; the real
        // limits of each request are checked against the ping below.
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, DecodeLimits{}.maxPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, 1 << 20);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, 1 << 20);
    });
}

// Magick++ throws warnings too; a warning still leaves a usable picture.
// Those that say the image data is corrupt or cut short (a coder that read
// what rows it could) set *corrupt when asked.
template <typename Fn> QString guarded(Fn &&fn, bool *corrupt = nullptr)
{
    try {
        fn();
    } catch (const Magick::WarningCorruptImage &) {
        if (corrupt)
            *corrupt = true;
    } catch (const Magick::Warning &) {
    } catch (const Magick::Exception &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

struct Signature
{
    const char *coder;
    size_t offset;
    const char *bytes;
    size_t length;
};

// What the first bytes of a correctly written file are, for the coders whose
// formats have such a mark.
const Signature signatures[] = {
    {"BMP", 0, "BM", 2},          {"BMP2", 0, "BM", 2},
    {"PCX", 0, "\x0A", 1},        {"DCX", 0, "\xB1\x68\xDE\x3A", 4},
    {"PBM", 0, "P", 1},           {"PGM", 0, "P", 1},
    {"PPM", 0, "P", 1},           {"PNM", 0, "P", 1},
    {"XPM", 0, "/* XPM */", 9},   {"XBM", 0, "#define", 7},
    {"EPS", 0, "%!PS", 4},        {"PS", 0, "%!PS", 4},
    {"PDF", 0, "%PDF", 4},        {"SUN", 0, "\x59\xA6\x6A\x95", 4},
    {"SGI", 0, "\x01\xDA", 2},    {"CIN", 0, "\x80\x2A\x5F\xD7", 4},
    {"DPX", 0, "SDPX", 4},        {"VICAR", 0, "LBLSIZE", 7},
    {"PCD", 0x800, "PCD_IPI", 7},
};

QString verifyOutput(const char *coder, const Magick::Blob &blob)
{
    const auto *data = static_cast<const char *>(blob.data());
    if (!data || blob.length() == 0)
        return QStringLiteral("GraphicsMagick wrote nothing for %1.").arg(coder);
    if (std::strcmp(coder, "PNG") != 0 && blob.length() >= 8 && std::memcmp(data, "\x89PNG", 4) == 0)
        return QStringLiteral("GraphicsMagick wrote PNG instead of %1.").arg(coder);
    for (const Signature &s : signatures) {
        if (std::strcmp(s.coder, coder) != 0)
            continue;
        if (blob.length() < s.offset + s.length || std::memcmp(data + s.offset, s.bytes, s.length) != 0)
            return QStringLiteral("GraphicsMagick did not write a %1 file.").arg(coder);
    }
    return {};
}

bool startsWith(ByteView data, size_t offset, const char *bytes, size_t length)
{
    return data.size() >= offset + length && std::memcmp(data.data() + offset, bytes, length) == 0;
}

bool contains(ByteView data, size_t from, size_t to, const char *text)
{
    const size_t length = std::strlen(text);
    to = qMin(to, data.size());
    for (size_t i = from; i + length <= to; ++i)
        if (std::memcmp(data.data() + i, text, length) == 0)
            return true;
    return false;
}

bool is(const char *coder, const char *name)
{
    return std::strcmp(coder, name) == 0;
}

// What the content of a file must look like before GraphicsMagick sees it
// as `coder`. The coder is named explicitly (and affirmed, below), but a
// file renamed from another format must not even reach GraphicsMagick's
// reader of its real format: PostScript and PDF would run Ghostscript,
// a metafile libwmf, for any .bmp or .tga in a folder being thumbnailed.
// Empty when the content may be of that format.
QString checkContent(ByteView data, const char *coder)
{
    // PostScript (plain or the DOS EPS binary header) and PDF go to
    // Ghostscript only through their own extensions.
    const bool postScript = startsWith(data, 0, "%!", 2) || startsWith(data, 0, "\xC5\xD0\xD3\xC6", 4);
    const bool pdf = contains(data, 0, 1024, "%PDF-");
    if (is(coder, "PS") || is(coder, "EPS")) {
        if (!postScript)
            return QStringLiteral("The file is not PostScript: it does not start with %!.");
        return {};
    }
    if (is(coder, "PDF")) {
        if (!pdf)
            return QStringLiteral("The file is not a PDF document: it has no %PDF- header.");
        // As PDF readers do: a document without its end marker near the end
        // is cut short, and Ghostscript would draw it as a blank page.
        if (!contains(data, data.size() > 1024 ? data.size() - 1024 : 0, data.size(), "%%EOF"))
            return QStringLiteral("The PDF document is cut short: it has no %%EOF marker at its end.");
        return {};
    }
    if (postScript || startsWith(data, 0, "%PDF", 4))
        return QStringLiteral("The file holds PostScript or PDF, not a %1 picture.").arg(coder);

    struct Mark
    {
        const char *coder;
        size_t offset;
        const char *bytes;
        size_t length;
    };
    // Every first-bytes mark each format may start with.
    static const Mark marks[] = {
        {"BMP", 0, "BM", 2},
        {"BMP", 0, "BA", 2}, // OS/2 bitmap array
        {"PCX", 0, "\x0A", 1},
        {"DCX", 0, "\xB1\x68\xDE\x3A", 4},
        {"SUN", 0, "\x59\xA6\x6A\x95", 4},
        {"SGI", 0, "\x01\xDA", 2},
        {"CIN", 0, "\x80\x2A\x5F\xD7", 4},
        {"CIN", 0, "\xD7\x5F\x2A\x80", 4},
        {"DPX", 0, "SDPX", 4},
        {"DPX", 0, "XPDS", 4},
        {"VICAR", 0, "LBLSIZE", 7},
        {"VICAR", 0, "NJPL1I", 6},
        {"PCD", 0x800, "PCD_IPI", 7},
        {"WMF", 0, "\xD7\xCD\xC6\x9A", 4}, // placeable header
        {"WMF", 0, "\x01\x00\x09\x00", 4},
        {"WMF", 0, "\x02\x00\x09\x00", 4},
        {"WPG", 0, "\xFFWPC", 4},
    };
    bool hasMark = false;
    for (const Mark &m : marks) {
        if (!is(m.coder, coder))
            continue;
        hasMark = true;
        if (startsWith(data, m.offset, m.bytes, m.length))
            return {};
    }
    if (hasMark)
        return QStringLiteral("The file is not a %1 picture: it does not start as one.").arg(coder);
    if (is(coder, "XPM") && !contains(data, 0, 512, "XPM"))
        return QStringLiteral("The file is not an XPM picture: it has no XPM mark.");
    if (is(coder, "TGA")) {
        // No signature, but the header's colour-map flag and picture type
        // take few values.
        static const uchar types[] = {1, 2, 3, 9, 10, 11, 32, 33};
        if (data.size() < 18 || data[1] > 1 ||
            std::find(std::begin(types), std::end(types), data[2]) == std::end(types))
            return QStringLiteral("The file is not a TGA picture: its header is not one.");
    }
    return {};
}

bool isPage(const char *coder)
{
    for (const char *page : {"WMF", "EPS", "PS"})
        if (std::strcmp(coder, page) == 0)
            return true;
    return false;
}

// Formats whose files do not say how they want to be read.
void applyReadHints(Magick::Image &image, const char *coder)
{
    if (std::strcmp(coder, "PCD") == 0)
        image.subImage(3); // the 768 x 512 base resolution, not the thumbnail
    else if (std::strcmp(coder, "FAX") == 0)
        image.size(Magick::Geometry("1728")); // raw G3 stores no width: the standard fax line
    else if (isPage(coder))
        image.density(
            Magick::Geometry(96, 96)); // pages and metafiles drawn at screen resolution, as on Windows
}

double toDpi(double value, Magick::ResolutionType unit)
{
    return unit == Magick::PixelsPerCentimeterResolution ? value * 2.54
           : unit == Magick::PixelsPerInchResolution     ? value
                                                         : 0.0;
}

// Names the coder so that GraphicsMagick cannot pick another by content:
// magick() alone is not enough, since the blob reader looks at the first
// bytes again unless the file name carries an explicit "CODER:" prefix
// (which sets ImageInfo's affirm flag).
void nameCoder(Magick::Image &image, const char *coder)
{
    image.magick(coder);
    image.fileName(std::string(coder) + ':');
}

DecodeResult decodeMagick(ByteView data, const char *coder, const DecodeRequest &request)
{
    DecodeResult r;
    if (const QString wrong = checkContent(data, coder); !wrong.isEmpty())
        return DecodeResult::failure(wrong);
    initialiseOnce();
    const Magick::Blob blob(data.data(), data.size());
    Magick::Image probe;
    QString error = guarded([&] {
        nameCoder(probe, coder);
        probe.subRange(1);
        applyReadHints(probe, coder);
        probe.ping(blob);
    });
    if (!error.isEmpty() || !probe.isValid())
        return DecodeResult::failure(QStringLiteral("Not a readable %1 file: %2").arg(coder, error));
    error = checkDimensions(probe.columns(), probe.rows(), 4, request.limits);
    // GraphicsMagick sizes its pixel cache from the header before reading a
    // sample (a 100-byte TGA claiming 15000 x 15000 cost 300 MB). The raster
    // formats here pack at most about a thousand pixels into a byte (1-bit
    // Palm or Sun runs; the rest far fewer), so a file must hold a byte for
    // every 4096 pixels it claims. Drawings (metafiles, PostScript, PDF,
    // PICT, WPG) and arithmetic-coded JBIG, fax lines and DICOM (which may
    // hold JPEG 2000) have no such bound and stay with the pixel limit.
    static const char *const unbounded[] = {"WMF", "EPS", "PS", "PDF", "PICT", "WPG", "JBIG", "FAX", "DCM"};
    const bool raster = std::none_of(std::begin(unbounded), std::end(unbounded),
                                     [coder](const char *name) { return is(coder, name); });
    if (error.isEmpty() && raster)
        error = checkDataHolds(probe.columns(), probe.rows(), qint64(probe.columns()) * probe.rows(),
                               qint64(data.size()), 4096, coder);
    if (!error.isEmpty())
        return DecodeResult::failure(error);

    Magick::Image image;
    bool corrupt = false;
    error = guarded(
        [&] {
            nameCoder(image, coder);
            image.subRange(1);
            applyReadHints(image, coder);
            image.read(blob);
        },
        &corrupt);
    if (!error.isEmpty() || !image.isValid())
        return DecodeResult::failure(QStringLiteral("Not a readable %1 file: %2").arg(coder, error));
    // What read it must be the coder asked for. Pages come back from
    // Ghostscript through another coder, so for them the content check
    // above is what holds.
    const bool ghostscript = is(coder, "PS") || is(coder, "EPS") || is(coder, "PDF");
    if (!ghostscript &&
        QString::fromStdString(image.magick()).compare(QLatin1StringView(coder), Qt::CaseInsensitive) != 0)
        return DecodeResult::failure(QStringLiteral("The file is not a %1 picture (it reads as %2).")
                                         .arg(coder, QString::fromStdString(image.magick())));
    // Pixels in another colour space (Cineon's logarithmic film density,
    // DPX's YCbCr, CMYK) are turned into RGB display values first, as
    // GraphicsMagick does itself when asked for RGB: exporting the raw
    // samples would show the log-encoded values as they are.
    const Magick::ColorspaceType space = image.colorSpace();
    if (space != Magick::RGBColorspace && space != Magick::GRAYColorspace &&
        space != Magick::TransparentColorspace && space != Magick::UndefinedColorspace) {
        error = guarded([&] { image.colorSpace(Magick::RGBColorspace); });
        if (!error.isEmpty())
            return DecodeResult::failure(QStringLiteral("Damaged %1 file: %2").arg(coder, error));
    }
    if (corrupt)
        r.warning = incompleteWarning();
    const qint64 w = image.columns(), h = image.rows();
    const bool alpha = image.matte();
    r.image =
        allocateImage(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, request.limits, &r.error);
    if (r.image.isNull())
        return DecodeResult::failure(r.error);
    error = guarded([&] {
        image.write(0, 0, unsigned(w), unsigned(h), alpha ? "BGRA" : "BGRP", Magick::CharPixel,
                    r.image.bits());
    });
    if (!error.isEmpty())
        return DecodeResult::failure(QStringLiteral("Damaged %1 file: %2").arg(coder, error));
    if (!alpha) // "P" pads with zero; RGB32 wants an opaque top byte
        for (int y = 0; y < r.image.height(); ++y) {
            auto *p = reinterpret_cast<QRgb *>(r.image.scanLine(y));
            for (int x = 0; x < r.image.width(); ++x)
                p[x] |= 0xFF000000u;
        }
    r.facts.size = QSize(int(w), int(h));
    const bool grey = image.type() == Magick::GrayscaleType || image.type() == Magick::BilevelType;
    if (image.type() == Magick::BilevelType)
        r.facts.bitsPerPixel = 1;
    else if (image.classType() == Magick::PseudoClass && image.colorMapSize() > 0)
        r.facts.bitsPerPixel = image.colorMapSize() <= 2 ? 1 : image.colorMapSize() <= 16 ? 4 : 8;
    else
        r.facts.bitsPerPixel = int(qMin(image.depth(), 8u)) * (grey ? 1 : 3) + (alpha ? 8 : 0);
    const Magick::Geometry density = image.density();
    r.facts.dpiX = toDpi(density.width(), image.resolutionUnits());
    r.facts.dpiY = toDpi(density.height(), image.resolutionUnits());
    setDpi(r.image, r.facts.dpiX, r.facts.dpiY);
    if (grey)
        r.image = r.image.convertToFormat(QImage::Format_Grayscale8);
    return r;
}

EncodeResult encodeMagick(const QImage &source, const char *coder, const EncodeOptions &options)
{
    initialiseOnce();
    const bool alpha = source.hasAlphaChannel();
    const QImage argb = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (argb.isNull())
        return EncodeResult::failure(QStringLiteral("Not enough memory to encode the picture."));
    Magick::Blob out;
    Magick::Image image;
    const QString error = guarded([&] {
        image = Magick::Image(unsigned(argb.width()), unsigned(argb.height()), alpha ? "BGRA" : "BGRP",
                              Magick::CharPixel, argb.constBits());
        image.matte(alpha);
        // Keep the depth the caller reduced to: a palette stays a palette.
        if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB)
            image.type(Magick::BilevelType);
        else if (source.format() == QImage::Format_Grayscale8)
            image.type(Magick::GrayscaleType);
        else if (source.format() == QImage::Format_Indexed8)
            image.type(source.isGrayscale() ? Magick::GrayscaleType : Magick::PaletteType);
        image.depth(8);
        image.quality(unsigned(qBound(1, options.quality, 100)));
        // A PDF page is sized in points: one point per pixel gives the
        // picture back at its own size when read at the default 72 dpi.
        const bool pdf = std::strcmp(coder, "PDF") == 0;
        if (pdf)
            image.page(Magick::Geometry(unsigned(argb.width()), unsigned(argb.height())));
        if (source.dotsPerMeterX() > 0 && !pdf) {
            image.resolutionUnits(Magick::PixelsPerInchResolution);
            image.density(Magick::Geometry(unsigned(qRound(source.dotsPerMeterX() * 0.0254)),
                                           unsigned(qRound(source.dotsPerMeterY() * 0.0254))));
        }
        image.magick(coder);
        image.write(&out);
    });
    if (!error.isEmpty())
        return EncodeResult::failure(QStringLiteral("%1 encoding failed: %2").arg(coder, error));
    const QString wrong = verifyOutput(coder, out);
    if (!wrong.isEmpty())
        return EncodeResult::failure(wrong);
    EncodeResult r;
    r.data = QByteArray(static_cast<const char *>(out.data()), qsizetype(out.length()));
    return r;
}

} // namespace
} // namespace lumora::codecs

LUMORA_CODEC_MODULE_ENTRY
{
    using namespace lumora::codecs;
    static const CodecModule module{codecModuleAbi, decodeMagick, encodeMagick};
    return host && host->abi == codecModuleAbi ? &module : nullptr;
}
