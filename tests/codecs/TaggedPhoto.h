#pragma once
// A small camera-like JPEG with EXIF (date, make, GPS), IPTC, XMP and an
// Adobe RGB profile, tagged by the exiv2 program rather than by our own
// writer, and exiv2's listing of a file to check what another reader finds.
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"

#include <QColorSpace>
#include <QFile>

namespace lumora::testing {

inline QByteArray adobeRgbProfile()
{
    return QColorSpace(QColorSpace::AdobeRgb).iccProfile();
}

// "Key value" lines, one per tag, as `exiv2 -Pkv` prints them.
inline QString exiv2Tags(const QString &file)
{
    return QString::fromUtf8(runTool(QStringLiteral("exiv2"), {QStringLiteral("-Pkv"), file})).simplified();
}

// The ICC profile the file holds, as exiv2 extracts it.
inline QByteArray exiv2Profile(const QString &file)
{
    return runTool(QStringLiteral("exiv2"), {QStringLiteral("-pC"), file});
}

// Runs the exiv2 program; true when it succeeded.
inline bool runExiv2(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("exiv2"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Writes the photo to `path` (a .jpg); extra exiv2 -M commands are applied
// after the standard tags. False when the encoder or exiv2 failed.
inline bool makeTaggedPhoto(const QString &path, QSize size = QSize(48, 32), const QStringList &extra = {})
{
    lumora::codecs::EncodeOptions options;
    options.metadata.icc = adobeRgbProfile(); // the pixels count as Adobe RGB values
    if (!lumora::codecs::encodeFile(makeTestPicture(size), path, options).isEmpty())
        return false;
    QStringList args;
    const QStringList commands =
        QStringList{
            QStringLiteral("set Exif.Image.Make TestMaker"),
            QStringLiteral("set Exif.Photo.DateTimeOriginal 2021:06:05 10:20:30"),
            QStringLiteral("set Exif.GPSInfo.GPSLatitudeRef N"),
            QStringLiteral("set Exif.GPSInfo.GPSLatitude 48/1 51/1 30/1"),
            QStringLiteral("set Iptc.Application2.Caption Harbour at dawn"),
            QStringLiteral("set Xmp.dc.creator Ann Example"),
        } +
        extra;
    for (const QString &c : commands)
        args << QStringLiteral("-M") + c;
    return runExiv2(args << QStringLiteral("mo") << path);
}

// What makeTaggedPhoto's tags look like in exiv2Tags.
inline const QStringList &taggedPhotoTags()
{
    static const QStringList tags = {
        QStringLiteral("Exif.Image.Make TestMaker"),
        QStringLiteral("Exif.Photo.DateTimeOriginal 2021:06:05 10:20:30"),
        QStringLiteral("Exif.GPSInfo.GPSLatitudeRef N"),
        QStringLiteral("Exif.GPSInfo.GPSLatitude 48/1 51/1 30/1"),
        QStringLiteral("Iptc.Application2.Caption Harbour at dawn"),
        QStringLiteral("Xmp.dc.creator Ann Example"),
    };
    return tags;
}

} // namespace lumora::testing
