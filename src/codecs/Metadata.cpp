#include "Metadata.h"
#include "PhotoFacts.h"

#include <QSet>
#include <mutex>

// exiv2 0.27 hands out std::auto_ptr, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

namespace lumora::codecs {
namespace {

using Bytes = std::span<const Exiv2::byte>;

Bytes bytesOf(const QByteArray &a)
{
    return Bytes(reinterpret_cast<const Exiv2::byte *>(a.constData()), size_t(a.size()));
}

// The XMP toolkit keeps process-wide state: it is started once, with a lock
// so that pictures read on several threads at once do not race in it, and
// exiv2's warnings (every odd camera tag) are kept off the terminal.
std::mutex xmpLock;

void lockXmp(void *, bool lock)
{
    if (lock)
        xmpLock.lock();
    else
        xmpLock.unlock();
}

void startExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmp, nullptr);
        Exiv2::enableBMFF(true);
    });
}

// The file kinds whose metadata is read: what the registry decodes and
// exiv2 parses (camera RAW files are TIFF-based, HEIF and CR3 BMFF).
bool readable(int type)
{
    namespace T = Exiv2::ImageType;
    static const QSet<int> types = {T::jpeg, T::tiff, T::png, T::webp, T::jp2, T::psd,
                                    T::cr2,  T::orf,  T::rw2, T::raf,  T::bmff};
    return types.contains(type);
}

// The kinds written into: the save and conversion formats exiv2 writes.
bool writable(int type)
{
    namespace T = Exiv2::ImageType;
    return type == T::jpeg || type == T::tiff || type == T::png || type == T::webp || type == T::jp2;
}

// Tags describing how the source file stored its pixels (strips, tiles,
// compression, sample layout) or holding another block on its own (the ICC
// profile, XMP, IPTC, Photoshop resources): written again from the new
// file, never carried over.
bool isStorageTag(uint16_t tag)
{
    static const QSet<uint16_t> tags = {0x00fe, 0x00ff, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x010a,
                                        0x0111, 0x0115, 0x0116, 0x0117, 0x011c, 0x013d, 0x0140, 0x0142,
                                        0x0143, 0x0144, 0x0145, 0x014a, 0x0152, 0x0153, 0x0201, 0x0202,
                                        0x0211, 0x0212, 0x0213, 0x02bc, 0x83bb, 0x8649, 0x8773};
    return tags.contains(tag);
}

// What of a file's EXIF belongs to the picture rather than to the file: the
// main IFD's description tags, the EXIF, GPS and interoperability IFDs and
// the maker notes. The thumbnail IFD, sub-images and the RAW formats'
// private IFDs stay behind (the thumbnail would show the picture as it was
// before any edit).
Exiv2::ExifData portableExif(const Exiv2::ExifData &exif)
{
    Exiv2::ExifData kept;
    for (const Exiv2::Exifdatum &d : exif) {
        const std::string group = d.groupName();
        const bool keep = group == "Image" ? !isStorageTag(d.tag())
                          : group == "Photo" || group == "GPSInfo" || group == "Iop" || group == "MakerNote"
                              ? true
                              : Exiv2::ExifTags::isMakerGroup(group);
        if (keep)
            kept.add(d);
    }
    return kept;
}

Exiv2::ExifData decodeExif(const QByteArray &block)
{
    Exiv2::ExifData exif;
    if (block.size() < 8)
        return exif;
    try {
        const Bytes b = bytesOf(block);
        Exiv2::ExifParser::decode(exif, b.data(), uint32_t(b.size()));
        exif = portableExif(exif);
        // A block exiv2 reads but could not write again is as good as damaged.
        Exiv2::Blob check;
        Exiv2::ExifParser::encode(check, Exiv2::littleEndian, exif);
    } catch (...) {
        exif.clear();
    }
    return exif;
}

Exiv2::IptcData decodeIptc(const QByteArray &block)
{
    Exiv2::IptcData iptc;
    if (block.isEmpty())
        return iptc;
    try {
        const Bytes b = bytesOf(block);
        if (Exiv2::IptcParser::decode(iptc, b.data(), uint32_t(b.size())) != 0)
            iptc.clear();
    } catch (...) {
        iptc.clear();
    }
    return iptc;
}

Exiv2::XmpData decodeXmp(const QByteArray &packet)
{
    Exiv2::XmpData xmp;
    if (packet.isEmpty())
        return xmp;
    try {
        if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0)
            xmp.clear();
    } catch (...) {
        xmp.clear();
    }
    return xmp;
}

// The EXIF and XMP of a picture of `size` whose pixels are upright when
// `upright`: the orientation says so, the pixel sizes are the picture's,
// and there is no thumbnail of the picture as it was.
void bringInLine(Exiv2::ExifData &exif, Exiv2::XmpData &xmp, QSize size, bool upright)
{
    Exiv2::ExifThumb(exif).erase();
    if (upright) {
        const auto o = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (o != exif.end())
            *o = uint16_t(1);
        const auto x = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (x != xmp.end())
            x->setValue("1");
    }
    bool hasExifIfd = false;
    for (const Exiv2::Exifdatum &d : exif)
        hasExifIfd = hasExifIfd || d.groupName() == "Photo";
    if (hasExifIfd) {
        exif["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
        exif["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
    }
    const std::pair<const char *, int> xmpSizes[] = {{"Xmp.exif.PixelXDimension", size.width()},
                                                     {"Xmp.exif.PixelYDimension", size.height()},
                                                     {"Xmp.tiff.ImageWidth", size.width()},
                                                     {"Xmp.tiff.ImageLength", size.height()}};
    for (const auto &[key, value] : xmpSizes) {
        const auto it = xmp.findKey(Exiv2::XmpKey(key));
        if (it != xmp.end())
            it->setValue(std::to_string(value));
    }
}

QByteArray readAll(Exiv2::BasicIo &io)
{
    if (io.open() != 0)
        return {};
    QByteArray out(qsizetype(io.size()), Qt::Uninitialized);
    io.seek(0, Exiv2::BasicIo::beg);
    const long n = io.read(reinterpret_cast<Exiv2::byte *>(out.data()), long(out.size()));
    io.close();
    return n == long(out.size()) ? out : QByteArray();
}

// One attempt at writing; throws what exiv2 throws.
QByteArray writeOnce(const QByteArray &encoded, const Exiv2::ExifData &exif, const Exiv2::IptcData &iptc,
                     const Exiv2::XmpData &xmp, const QByteArray &icc)
{
    const Bytes b = bytesOf(encoded);
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(b.data(), long(b.size()));
    if (!image.get())
        return {};
    image->readMetadata();
    // Over what the encoder wrote (a TIFF's own layout tags stay its own).
    Exiv2::ExifData &target = image->exifData();
    for (const Exiv2::Exifdatum &d : exif) {
        const auto it = target.findKey(Exiv2::ExifKey(d.key()));
        if (it != target.end())
            target.erase(it);
        target.add(d);
    }
    if (!iptc.empty())
        image->setIptcData(iptc);
    if (!xmp.empty())
        image->setXmpData(xmp);
    if (!icc.isEmpty()) {
        Exiv2::DataBuf profile(bytesOf(icc).data(), long(icc.size()));
        try {
            image->setIccProfile(profile, true);
        } catch (...) {
            // A damaged profile is left out; the rest still goes in.
        }
    }
    image->writeMetadata();
    return readAll(image->io());
}

} // namespace

void readMetadataBlocks(ByteView file, PictureMetadata &metadata)
{
    try {
        startExiv2();
        const auto size = long(qMin<size_t>(file.size(), size_t(LONG_MAX)));
        if (!readable(Exiv2::ImageFactory::getType(file.data(), size)))
            return;
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.data(), size);
        if (!image.get())
            return;
        image->readMetadata();
        const Exiv2::ExifData exif = portableExif(image->exifData());
        if (!exif.empty()) {
            Exiv2::Blob blob;
            const Exiv2::ByteOrder order =
                image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
            Exiv2::ExifParser::encode(blob, order, exif);
            metadata.exif = QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
        }
        if (!image->iptcData().empty()) {
            const Exiv2::DataBuf iptc = Exiv2::IptcParser::encode(image->iptcData());
            metadata.iptc = QByteArray(reinterpret_cast<const char *>(iptc.pData_), qsizetype(iptc.size_));
        }
        metadata.xmp = QByteArray::fromStdString(image->xmpPacket());
    } catch (...) {
        // Damaged metadata: the picture shows and saves without it.
    }
}

QByteArray writeMetadataBlocks(const QByteArray &encoded, const PictureMetadata &metadata, QSize size,
                               const QByteArray &icc)
{
    if (!metadata.hasBlocks() && icc.isEmpty())
        return encoded;
    try {
        startExiv2();
        const Bytes b = bytesOf(encoded);
        if (!writable(Exiv2::ImageFactory::getType(b.data(), long(b.size()))))
            return encoded;
        Exiv2::ExifData exif = decodeExif(metadata.exif);
        const Exiv2::IptcData iptc = decodeIptc(metadata.iptc);
        Exiv2::XmpData xmp = decodeXmp(metadata.xmp);
        bringInLine(exif, xmp, size, metadata.turnedUpright);
        // Blocks that each read well can still fail together (EXIF larger
        // than a JPEG segment holds): then without the EXIF, else with none.
        try {
            const QByteArray out = writeOnce(encoded, exif, iptc, xmp, icc);
            if (!out.isEmpty())
                return out;
        } catch (...) {
        }
        try {
            const QByteArray out = writeOnce(encoded, {}, iptc, xmp, icc);
            if (!out.isEmpty())
                return out;
        } catch (...) {
        }
    } catch (...) {
    }
    return encoded;
}

bool encoderWritesProfile(const QString &extension)
{
    static const QStringList formats = {QStringLiteral(".JPG"),  QStringLiteral(".JPE"),
                                        QStringLiteral(".JPEG"), QStringLiteral(".PNG"),
                                        QStringLiteral(".TIF"),  QStringLiteral(".TIFF")};
    return formats.contains(extension, Qt::CaseInsensitive);
}

bool formatHoldsProfile(const QString &extension)
{
    return encoderWritesProfile(extension) ||
           extension.compare(QLatin1String(".WEBP"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String(".JP2"), Qt::CaseInsensitive) == 0;
}

PhotoFacts photoFacts(const PictureMetadata &metadata)
{
    PhotoFacts facts;
    if (metadata.exif.isEmpty())
        return facts;
    startExiv2();
    try {
        const Exiv2::ExifData exif = decodeExif(metadata.exif);
        // print() gives a tag's value as cameras' own software shows it
        // ("1/125 s", "F2.8"); missing tags give nothing.
        const auto text = [&exif](const char *key) {
            const auto it = exif.findKey(Exiv2::ExifKey(key));
            return it == exif.end() ? QString() : QString::fromStdString(it->print(&exif)).trimmed();
        };
        facts.taken = text("Exif.Photo.DateTimeOriginal");
        if (facts.taken.isEmpty())
            facts.taken = text("Exif.Image.DateTime");
        const QString make = text("Exif.Image.Make");
        const QString model = text("Exif.Image.Model");
        // Many models repeat the make ("Canon" / "Canon EOS 5D").
        facts.camera =
            (model.startsWith(make, Qt::CaseInsensitive) ? model : make + QLatin1Char(' ') + model).trimmed();
        QStringList parts;
        for (const char *key : {"Exif.Photo.ExposureTime", "Exif.Photo.FNumber"})
            if (const QString part = text(key); !part.isEmpty())
                parts << part;
        if (const QString iso = text("Exif.Photo.ISOSpeedRatings"); !iso.isEmpty())
            parts << QStringLiteral("ISO ") + iso;
        if (const QString focal = text("Exif.Photo.FocalLength"); !focal.isEmpty())
            parts << focal;
        facts.exposure = parts.join(QStringLiteral(", "));
    } catch (...) {
        return PhotoFacts();
    }
    return facts;
}

} // namespace lumora::codecs

#pragma GCC diagnostic pop
