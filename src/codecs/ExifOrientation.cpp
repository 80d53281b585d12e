/*
 * Pulls orientation, thumbnail, colour profile and stored size out of a picture's metadata without
 * decoding the picture. scanJpegHeader walks the segments ahead of the picture data and returns
 * the EXIF block as a view into the caller's bytes, which must outlive it. Such a block can go to
 * exifOrientation or exifThumbnail, and each parses it afresh through loadExif. Profile pieces
 * gather in IccSegments during the walk and are joined once the frame header is reached.
 */
#include "ExifOrientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>
#include <vector>

namespace lumora::codecs {

namespace {

using ExifPtr = std::unique_ptr<ExifData, void (*)(ExifData *)>;

// Gives null for a block of under 8 bytes or over 0xFFFFFF, or when memory runs out. Damaged data
// can still give an object with no entries, so callers check what they take from it.
ExifPtr loadExif(ByteView exifBlock)
{
    ExifPtr exif(nullptr, exif_data_unref);
    if (exifBlock.size() < 8 || exifBlock.size() > 0xFFFFFF)
        return exif;
    exif.reset(exif_data_new());
    if (!exif)
        return exif;
    // Only the orientation is wanted: skip maker notes, the largest and most
    // fragile part of real camera EXIF.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    // libexif finds EXIF only behind its "Exif\0\0" header, which PNG and
    // WebP leave out.
    QByteArray withHeader;
    // Two equal letters, II or MM, are the byte-order mark that opens bare TIFF data. The buffer
    // is declared outside this block because exifBlock points into it until the load is done.
    if (exifBlock[0] == exifBlock[1] && (exifBlock[0] == 'I' || exifBlock[0] == 'M')) {
        withHeader = QByteArray("Exif\0\0", 6);
        withHeader.append(reinterpret_cast<const char *>(exifBlock.data()), qsizetype(exifBlock.size()));
        exifBlock =
            ByteView(reinterpret_cast<const uchar *>(withHeader.constData()), size_t(withHeader.size()));
    }
    exif_data_load_data(exif.get(), exifBlock.data(), static_cast<unsigned>(exifBlock.size()));
    return exif;
}

} // namespace

int exifOrientation(ByteView exifBlock)
{
    const ExifPtr exif = loadExif(exifBlock);
    if (!exif)
        return 1;
    ExifEntry *entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // Type and size are checked first because exif_get_short reads two bytes without knowing how
    // many there are.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return 1;
    // The bytes 00 06 mean 6 in MM order but 1536 in II order.
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    return value >= 1 && value <= 8 ? value : 1;
}

QByteArray exifThumbnail(ByteView exifBlock)
{
    const ExifPtr exif = loadExif(exifBlock);
    // FF D8 opens a JPEG; a thumbnail stored in another form is passed over.
    if (!exif || !exif->data || exif->size < 4 || exif->data[0] != 0xFF || exif->data[1] != 0xD8)
        return {};
    // A copy is needed, as the thumbnail's memory is freed with exif on return.
    return QByteArray(reinterpret_cast<const char *>(exif->data), qsizetype(exif->size));
}

namespace {

// The ICC profile split over APP2 segments ("ICC_PROFILE\0", sequence
// number from 1, segment count, data), joined in sequence order.
struct IccSegments
{
    // Slot n - 1 holds segment n; an empty slot is a segment not seen.
    std::vector<ByteView> parts;
    // Once set it stays set, and finish() then delivers no profile.
    bool damaged = false;

    void add(ByteView payload)
    {
        // The 14 bytes are the 12-byte tag, the number and the count. Other APP2 data is ignored,
        // not counted as damage.
        if (payload.size() < 14 || std::memcmp(payload.data(), "ICC_PROFILE\0", 12) != 0)
            return;
        const size_t number = payload[12], count = payload[13];
        // Keeps number - 1 inside parts, and makes later segments repeat the first count so that
        // resize() cannot drop pieces.
        if (count == 0 || number == 0 || number > count || (!parts.empty() && parts.size() != count)) {
            damaged = true;
            return;
        }
        parts.resize(count);
        parts[number - 1] = payload.subspan(14);
    }
    void finish(JpegHeader &h) const
    {
        if (parts.empty())
            return;
        QByteArray icc;
        // With segments 1 and 3 of 3 present, the empty second slot sets iccIncomplete and icc
        // stays empty.
        for (const ByteView &p : parts) {
            if (p.empty() || damaged) {
                h.iccIncomplete = true;
                return;
            }
            icc.append(reinterpret_cast<const char *>(p.data()), qsizetype(p.size()));
        }
        h.icc = icc;
    }
};

} // namespace

JpegHeader scanJpegHeader(ByteView file)
{
    JpegHeader h;
    IccSegments icc;
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8)
        return h;
    size_t pos = 2;
    while (pos + 4 <= file.size()) {
        if (file[pos] != 0xFF) // not a marker where one belongs: stop looking
            return h;
        const uchar marker = file[pos + 1];
        // Moving on by one byte lets the second FF be tried as the start of the marker.
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // picture data or the end follow
            return h;
        const size_t length = size_t(file[pos + 2]) << 8 | file[pos + 3];
        // The length includes its own two bytes, so a value below 2 would wrap round in the
        // subtraction below.
        if (length < 2 || pos + 2 + length > file.size())
            return h;
        const ByteView payload = file.subspan(pos + 4, length - 2);
        if (marker == 0xE1 && h.exif.empty() && payload.size() > 6 &&
            std::memcmp(payload.data(), "Exif\0\0", 6) == 0)
            h.exif = payload;
        if (marker == 0xE2)
            icc.add(payload);
        // Start-of-frame markers C0..CF, except C4 (tables), C8 and CC.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC &&
            payload.size() >= 5) {
            // Byte 0 is the sample precision, then come height and width, high byte first: 02 80
            // is 640.
            h.size = QSize(payload[3] << 8 | payload[4], payload[1] << 8 | payload[2]);
            icc.finish(h);
            return h;
        }
        pos += 2 + length;
    }
    return h;
}

} // namespace lumora::codecs
