#pragma once
// The one place that turns a file extension into a decoder and an encoder.
// Every loader and saver of the program goes through these functions, so a
// format is added, fixed or refused in exactly one table (CodecRegistry.cpp).
// All functions are reentrant: call them from any thread.
#include "CodecTypes.h"

#include <QString>
#include <span>

namespace lumora::codecs {

using ByteView = std::span<const uchar>;
using DecodeFn = DecodeResult (*)(ByteView data, const DecodeRequest &request);
using EncodeFn = EncodeResult (*)(const QImage &image, const EncodeOptions &options);

struct FormatInfo
{
    const char *extension;   // upper case with its dot: ".JPG"
    const char *description; // what the format is
    const char *library;     // who reads and writes it
    DecodeFn decode;         // null: cannot be read
    EncodeFn encode;         // null: cannot be written
    const char *whyNot;      // reason shown when decode or encode is missing
};

std::span<const FormatInfo> allFormats();
// Upper-case extension with its dot, as the file-type catalogue passes it.
const FormatInfo *findFormat(const QString &extension);
// ".JPG" for "C:/x/photo.Jpg"; empty when the name has no dot.
QString extensionOf(const QString &path);

bool canRead(const QString &extension);
bool canWrite(const QString &extension);

DecodeResult decodeFile(const QString &path, const DecodeRequest &request = {});
DecodeResult decodeData(ByteView data, const QString &extension, const DecodeRequest &request = {});

// Reduces the colours to options.bitsPerPixel first, then encodes.
EncodeResult encodeData(const QImage &image, const QString &extension, const EncodeOptions &options = {});
// Writes atomically: on any error the target is left as it was. Returns the
// error text, empty on success.
QString encodeFile(const QImage &image, const QString &path, const EncodeOptions &options = {});

// Reads `source` and writes it to `target` in the format its extension
// names; returns the error text, empty on success. When `warning` is given it
// receives the decoder's warning (DecodeResult::warning: the source was read
// only in part), empty when there was none.
QString convertFile(const QString &source, const QString &target, const EncodeOptions &options = {},
                    QString *warning = nullptr);

} // namespace lumora::codecs
