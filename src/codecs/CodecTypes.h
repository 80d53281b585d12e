#pragma once
// Plain values passed to and returned from the picture codecs. No codec keeps
// state between calls, so every function taking these is safe on any thread.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace lumora::codecs {

// Checked against the header's dimensions before any pixel buffer exists, so
// a hostile header claiming 100000x100000 ends in an error, not an OOM kill.
struct DecodeLimits
{
    qint64 maxPixels = 250'000'000;
    qint64 maxBytes = qint64(1) << 30; // decoded buffer, all planes together
    qint64 maxFileBytes = qint64(1) << 31;
};

// What a picture file holds besides its pixels, carried from a decode to an
// encode so that saving or converting a photo keeps its camera data, its
// captions and its colour profile. Each block is kept as the bytes the file
// stored; none of them has been checked beyond being found, so writers must
// expect damage (a damaged block is left out of the file written).
struct PictureMetadata
{
    QByteArray exif; // TIFF-structured EXIF, as a JPEG's APP1 holds it after "Exif\0\0"
    QByteArray iptc; // IPTC IIM data sets
    QByteArray xmp;  // the XMP packet
    QByteArray icc;  // the embedded ICC colour profile
    // The pixels handed along with these blocks were turned upright by the
    // EXIF orientation: the orientation is written as 1.
    bool turnedUpright = false;
    // The pixels were converted from the colour space `icc` describes into
    // sRGB: writing converts them back where the format keeps the profile.
    bool convertedToSrgb = false;

    bool hasBlocks() const { return !exif.isEmpty() || !iptc.isEmpty() || !xmp.isEmpty(); }
};

struct DecodeRequest
{
    // Empty: full size. Otherwise the decoder may deliver any size that still
    // covers this one (JPEG DCT scaling, JPEG 2000 resolution levels, RAW
    // previews); callers resample the rest of the way.
    QSize minimumSize;
    // Turn the picture upright by its EXIF orientation.
    bool autoOrient = true;
    // Convert the pixels from the file's embedded colour profile into sRGB,
    // the screen's space; otherwise they come as stored, with the profile in
    // DecodeResult::metadata.icc (a conversion that only writes them again).
    bool toSrgb = true;
    // Read the EXIF, IPTC and XMP blocks into DecodeResult::metadata; the
    // ICC profile is always read. Off for thumbnails, which never save.
    bool readMetadata = true;
    DecodeLimits limits;
};

struct ImageFacts
{
    QSize size; // as stored in the file, before any reduction or turning
    int bitsPerPixel = 0;
    double dpiX = 0;
    double dpiY = 0;
    int orientation = 1; // EXIF value 1..8 as found in the file
    int pageCount = 1;
};

struct DecodeResult
{
    QImage image;
    ImageFacts facts;
    QString error; // empty on success
    // Set beside a picture that is only part of what the file claims to hold
    // (a file cut short that still shows its first rows): the picture is
    // usable, but callers should tell the user, as the picture window's
    // status bar and lumora-batch do. A file with no pixel data at all is an
    // error, never a blank picture with this warning.
    QString warning;
    // Set when the file was read as another format than its extension names
    // (a PNG saved as .jpg): the picture is whole, but the name is wrong.
    QString note;
    PictureMetadata metadata;

    bool ok() const { return error.isEmpty() && !image.isNull(); }
    static DecodeResult failure(const QString &why)
    {
        DecodeResult r;
        r.error = why;
        return r;
    }
};

enum class BmpFlavour
{
    Windows,
    Os2 // OS/2 1.x header, offered by the save dialog as its own format
};

struct EncodeOptions
{
    // 32, 24, 16, 8 ... 1. Depths a format cannot store are written at the
    // nearest depth it can, after the colours were reduced to the asked one.
    int bitsPerPixel = 24;
    int quality = 90; // 1..100 for lossy formats (JPEG)
    BmpFlavour bmpFlavour = BmpFlavour::Windows;
    // Written into the file where the format holds it: the ICC profile by
    // the encoder itself, EXIF, IPTC and XMP afterwards through exiv2, with
    // the orientation, the pixel size and the EXIF thumbnail brought in line
    // with the picture written. Empty for a picture made in the program.
    PictureMetadata metadata;
};

struct EncodeResult
{
    QByteArray data;
    QString error;

    bool ok() const { return error.isEmpty() && !data.isEmpty(); }
    static EncodeResult failure(const QString &why)
    {
        EncodeResult r;
        r.error = why;
        return r;
    }
};

} // namespace lumora::codecs
