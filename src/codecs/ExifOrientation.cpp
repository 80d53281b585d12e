#include "ExifOrientation.h"

#include <libexif/exif-data.h>

#include <memory>

namespace lumora::codecs {

int exifOrientation(ByteView exifBlock)
{
    if (exifBlock.size() < 8 || exifBlock.size() > 0xFFFFFF)
        return 1;
    std::unique_ptr<ExifData, void (*)(ExifData *)> exif(exif_data_new(), exif_data_unref);
    if (!exif)
        return 1;
    // Only the orientation is wanted: skip maker notes, the largest and most
    // fragile part of real camera EXIF.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    // libexif finds EXIF only behind its "Exif\0\0" header, which PNG and
    // WebP leave out.
    QByteArray withHeader;
    if (exifBlock[0] == exifBlock[1] && (exifBlock[0] == 'I' || exifBlock[0] == 'M')) {
        withHeader = QByteArray("Exif\0\0", 6);
        withHeader.append(reinterpret_cast<const char *>(exifBlock.data()), qsizetype(exifBlock.size()));
        exifBlock =
            ByteView(reinterpret_cast<const uchar *>(withHeader.constData()), size_t(withHeader.size()));
    }
    exif_data_load_data(exif.get(), exifBlock.data(), static_cast<unsigned>(exifBlock.size()));
    ExifEntry *entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    return value >= 1 && value <= 8 ? value : 1;
}

} // namespace lumora::codecs
