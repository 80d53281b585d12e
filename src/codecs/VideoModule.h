#pragma once
// What the AVI writer (AviVideo.cpp) and its module lumora-codec-avi hand each
// other. FFmpeg's libraries bring some hundred and thirty shared libraries
// with them, so they are linked only into the module, which is loaded the
// first time a video is written. Internal to lumora_codecs.
#include <QImage>
#include <QList>
#include <QString>

class QIODevice;

namespace lumora::codecs {

// Raised whenever VideoModule or what passes through it changes.
constexpr int videoModuleAbi = 1;

struct VideoModule
{
    int abi;
    // Writes the frames (opaque RGB32, all of one size, at least one) to
    // `out`, which is open for writing and can seek, as Motion JPEG in an AVI
    // file at the given pace. Returns the error text, empty on success.
    QString (*writeMjpegAvi)(QIODevice *out, const QList<QImage> &frames, int framesPerSecond);
};

using VideoModuleEntry = const VideoModule *(*)();

} // namespace lumora::codecs

#define LUMORA_VIDEO_MODULE_ENTRY_NAME "lumoraVideoModule"
#define LUMORA_VIDEO_MODULE_ENTRY                                                                            \
    extern "C" __attribute__((visibility("default"))) const lumora::codecs::VideoModule *lumoraVideoModule()
