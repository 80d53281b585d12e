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

struct DecodeRequest
{
    // Empty: full size. Otherwise the decoder may deliver any size that still
    // covers this one (JPEG DCT scaling, JPEG 2000 resolution levels, RAW
    // previews); callers resample the rest of the way.
    QSize minimumSize;
    // Turn the picture upright by its EXIF orientation.
    bool autoOrient = true;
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
    int quality = 90; // 1..100 for lossy formats
    BmpFlavour bmpFlavour = BmpFlavour::Windows;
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
