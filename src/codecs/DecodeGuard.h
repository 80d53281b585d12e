#pragma once
// Checks shared by every decoder: run them on the header's numbers before
// allocating the picture.
#include "CodecTypes.h"

#include <cstdlib>
#include <memory>

namespace lumora::codecs {

// Empty when a width x height picture of bytesPerPixel bytes fits the limits,
// otherwise the error text the caller returns.
QString checkDimensions(qint64 width, qint64 height, int bytesPerPixel, const DecodeLimits &limits);

// Empty when `dataBytes` bytes of compressed data can possibly hold what a
// header claims, otherwise the error text. `needed` is what the decoder must
// produce from them (pixels, or decoded bytes, as the format's bound counts)
// and `perByte` the most of it one byte can give in that format at all
// (deflate: 1032 bytes; GIF's LZW: 2731 pixels). Run before allocating, so a
// 30-byte file claiming 250 megapixels is refused without taking the memory.
QString checkDataHolds(qint64 width, qint64 height, qint64 needed, qint64 dataBytes, qint64 perByte,
                       const char *format);

// The warning DecodeResult carries for a picture read only in part.
QString incompleteWarning();

// Fills rows [fromRow, height) of a picture a cut-short file left unwritten:
// transparent where the format has alpha, else mid grey (as libjpeg pads).
void blankRowsFrom(QImage &image, int fromRow);

// A block of `bytes` bytes, backed by transparent huge pages from 2 MB up
// (rounded up to whole ones): a page fault per 4 KB costs more than the
// decoding of what is written into it, most of all under virtualisation.
// Null when the allocation fails.
struct FreeBlock
{
    void operator()(uchar *p) const { std::free(p); }
};
using Block = std::unique_ptr<uchar[], FreeBlock>;
Block allocateBlock(qint64 bytes);
// Asks for huge pages behind memory allocated elsewhere (a QByteArray's
// buffer): the 2 MB-aligned stretches of [data, data + bytes) get them.
void adviseHugePages(void *data, qint64 bytes);

// A QImage of the given size and format, or a null image when the size is
// refused by the limits or the allocation fails (QImage returns null then).
QImage allocateImage(qint64 width, qint64 height, QImage::Format format, const DecodeLimits &limits,
                     QString *error);

// The largest reduction factor 1/2^k (k <= maxLevel) that keeps both sides at
// least as large as wanted; 1 when wanted is empty.
int reductionShift(QSize full, QSize wanted, int maxLevel);

void setDpi(QImage &image, double dpiX, double dpiY);

} // namespace lumora::codecs
