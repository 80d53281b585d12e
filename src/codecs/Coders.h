#pragma once
// The per-library coders the registry table points at. Internal to
// lumora_codecs; callers use CodecRegistry.h. Those of GraphicsMagick,
// libheif, LibRaw, OpenJPEG and libjxr load their codec module on first use
// (CodecModules.cpp) and fail with a clear error when it cannot be found.
#include "CodecRegistry.h"

class QFile;
class QIODevice;

namespace lumora::codecs {

// Opens a picture file for reading: without blocking (a FIFO named like a
// picture would otherwise hang the caller in open() for ever), and only when
// it is a regular file once symbolic links are followed (a directory or a
// device is refused). Paths may hold escaped non-UTF-8 bytes (NativePath).
// Empty on success, with `file` open and `size` its size; else the message.
QString openPictureFile(const QString &path, QFile &file, qint64 *size);

DecodeResult decodeJpeg(ByteView data, const DecodeRequest &request);
EncodeResult encodeJpeg(const QImage &image, const EncodeOptions &options);

DecodeResult decodePng(ByteView data, const DecodeRequest &request);
EncodeResult encodePng(const QImage &image, const EncodeOptions &options);

DecodeResult decodeTiff(ByteView data, const DecodeRequest &request);
EncodeResult encodeTiff(const QImage &image, const EncodeOptions &options);

DecodeResult decodeGif(ByteView data, const DecodeRequest &request);
EncodeResult encodeGif(const QImage &image, const EncodeOptions &options);

DecodeResult decodeJpeg2000(ByteView data, const DecodeRequest &request);
EncodeResult encodeJp2(const QImage &image, const EncodeOptions &options);
EncodeResult encodeJ2k(const QImage &image, const EncodeOptions &options);

DecodeResult decodeWebp(ByteView data, const DecodeRequest &request);
EncodeResult encodeWebp(const QImage &image, const EncodeOptions &options);
DecodeResult decodeHeif(ByteView data, const DecodeRequest &request);
EncodeResult encodeAvif(const QImage &image, const EncodeOptions &options);
DecodeResult decodeRaw(ByteView data, const DecodeRequest &request);

DecodeResult decodeJxr(ByteView data, const DecodeRequest &request);
EncodeResult encodeJxr(const QImage &image, const EncodeOptions &options);

// GraphicsMagick, with the coder named explicitly (never guessed from content
// or extension) and the written bytes checked to be of that format.
DecodeResult decodeMagick(ByteView data, const char *coder, const DecodeRequest &request);
EncodeResult encodeMagick(const QImage &image, const char *coder, const EncodeOptions &options);

// Qt's built-in readers, with the format named explicitly.
DecodeResult decodeWithQt(ByteView data, const char *format, const DecodeRequest &request);
// The QImage layout a decoder delivers: what callers are handed (RGB32 for
// colour), or the one closest to the file where only an encoder will see
// the picture (convertFile), which spares a pass and memory.
enum class PixelLayout
{
    Callers,
    AsStored
};

// Binary 8-bit PGM and PPM ourselves; every other any-map through Qt's
// reader for qtFormat. The second reads from the open file of `size` bytes
// (CodecRegistry's decodeFile), without holding all of it in memory.
DecodeResult decodePnm(ByteView data, const char *qtFormat, const DecodeRequest &request);
DecodeResult decodePnmFile(QIODevice &file, qint64 size, const char *qtFormat, const DecodeRequest &request,
                           PixelLayout layout);

// Our own coders, for formats no packaged library writes (or reads).
DecodeResult decodeIcon(ByteView data, const DecodeRequest &request); // ICO and CUR
EncodeResult encodeIco(const QImage &image, const EncodeOptions &options);
EncodeResult encodeCur(const QImage &image, const EncodeOptions &options);
DecodeResult decodeAni(ByteView data, const DecodeRequest &request);
DecodeResult decodeClp(ByteView data, const DecodeRequest &request);
EncodeResult encodeClp(const QImage &image, const EncodeOptions &options);
DecodeResult decodeEmf(ByteView data, const DecodeRequest &request);
EncodeResult encodeEmf(const QImage &image, const EncodeOptions &options);
EncodeResult encodeWmf(const QImage &image, const EncodeOptions &options);
EncodeResult encodeCut(const QImage &image, const EncodeOptions &options);
DecodeResult decodePsd(ByteView data, const DecodeRequest &request);
EncodeResult encodePsd(const QImage &image, const EncodeOptions &options);

} // namespace lumora::codecs
