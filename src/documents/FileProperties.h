#pragma once
// The facts the file properties dialog shows, gathered without widgets: for
// a picture what its header tells (read through a reduced decode, so a large
// photo costs little), for other files their size on disk.
#include "codecs/PhotoFacts.h"

#include <QSize>
#include <QString>

class TFileCatalog;

struct FileProperties
{
    enum class Kind
    {
        NoExtension, // nothing is shown but the path
        Picture,
        Document, // text and documents: the size, under "File Disk Size:"
        Other     // every other file: the size, under the picture caption
    };
    QString path;
    Kind kind = Kind::NoExtension;
    qint64 diskSize = -1; // bytes; -1 when the file cannot be read

    // Pictures only. The size is the picture as shown, turned upright.
    QString error; // why the picture could not be read; empty when it was
    int bitsPerPixel = 0;
    int orientation = 1; // EXIF 1..8
    QSize size;
    qint64 bitmapBytes = 0; // the picture held as a bitmap with 4-byte rows
    int pages = 1;
    int dpiX = 0;
    int dpiY = 0;
    lumora::codecs::PhotoFacts photo;
};

FileProperties readFileProperties(const QString &path, TFileCatalog &catalog);

// The number of different colours of the whole picture (a full decode, so
// callers run it off the user-interface thread); -1 when it cannot be read.
qint64 countPictureColours(const QString &path);
