#pragma once
// A JPEG whose last third is missing, as a download or a copy that stopped
// early leaves it: a reader shows its upper rows and must say it is
// incomplete.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray cutShortJpeg(QSize size = QSize(160, 120))
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x * y) & 0xFF));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 95);
    return jpeg.left(jpeg.size() * 2 / 3);
}
