#pragma once
// EXIF, IPTC and XMP through exiv2: read from a picture file into
// PictureMetadata, written into freshly encoded bytes. exiv2 throws on
// damaged data (and files are anyone's), so both catch everything: a block
// that cannot be read or written is left out, and the picture itself is
// never lost over its metadata. Internal to lumora_codecs; reentrant.
#include "CodecRegistry.h"

namespace lumora::codecs {

// Fills metadata.exif, .iptc and .xmp from the file's bytes (the formats
// exiv2 knows; nothing for the others or when the blocks are damaged).
void readMetadataBlocks(ByteView file, PictureMetadata &metadata);

// The encoded file with `metadata`'s blocks written in, brought in line with
// the picture of `size` (orientation, pixel size, no EXIF thumbnail), and
// `icc` as its profile where the encoder itself had no slot for one (empty:
// none). Formats exiv2 cannot write, and damaged blocks, are left as they
// are; `encoded` comes back unchanged when nothing could be written.
QByteArray writeMetadataBlocks(const QByteArray &encoded, const PictureMetadata &metadata, QSize size,
                               const QByteArray &icc = {});

// The formats whose files keep an ICC profile, through their encoder or
// through exiv2 afterwards; the others are written as sRGB.
bool formatHoldsProfile(const QString &extension);
// Of those, the ones whose encoder writes the profile itself.
bool encoderWritesProfile(const QString &extension);

} // namespace lumora::codecs
