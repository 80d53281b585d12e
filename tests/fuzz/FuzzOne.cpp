/*
 * Passes fuzz input to the codec registry through decodeData and holds the table that pairs target
 * names with extensions. The decode results are dropped, so a refused input is a normal outcome
 * and only a crash or a sanitizer report counts.
 */
#include "FuzzOne.h"

#include "codecs/CodecRegistry.h"

namespace lumora::fuzz {

const Target targets[] = {
    {"jpeg", ".JPG"}, {"png", ".PNG"},   {"tiff", ".TIF"},  {"gif", ".GIF"}, {"jpeg2000", ".JP2"},
    {"jxr", ".HDP"},  {"webp", ".WEBP"}, {"heif", ".HEIC"}, {"raw", ".DNG"}, {"bmp", ".BMP"},
    {"pcx", ".PCX"},  {"tga", ".TGA"},   {"icon", ".ICO"},  {"ani", ".ANI"}, {"clp", ".CLP"},
    {"emf", ".EMF"},  {"wmf", ".WMF"},   {"cut", ".CUT"},   {"psd", ".PSD"}, {"pnm", ".PPM"},
    {"pgm", ".PGM"},
};
const size_t targetCount = sizeof targets / sizeof targets[0];

void decodeOne(const char *extension, const uint8_t *data, size_t size)
{
    using namespace lumora::codecs;
    DecodeRequest request;
    // Small limits keep each run fast and make the limit checks themselves
    // part of what is fuzzed.
    request.limits.maxPixels = 4'000'000;
    request.limits.maxBytes = 64 << 20;
    const QString ext = QString::fromLatin1(extension);
    const ByteView bytes(data, size);
    decodeData(bytes, ext, request);
    // The same request is used again, so the limits also hold for the reduced decode.
    request.minimumSize = QSize(16, 16);
    decodeData(bytes, ext, request);
}

} // namespace lumora::fuzz
