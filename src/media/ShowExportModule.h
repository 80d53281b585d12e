#pragma once
// What the slide-show video export and its FFmpeg module hand each other:
// plain C types only, so the module links no Qt. Internal to lumora_media.
#include <atomic>
#include <cstdint>

// Raised whenever ShowExportJob changes, so a module of another build is
// refused instead of called with the wrong layout.
constexpr int showExportAbi = 2;

struct ShowExportJob
{
    const char *target; // UTF-8 path of the .mp4
    int width, height;  // even
    int fps;
    int64_t frames;
    const char *const *music; // UTF-8 paths, played one after another
    int musicCount;
    // Hands over frame `index` as 32-bit rows (QImage::Format_RGB32 bytes),
    // or null pixels when it is the frame before it again (a picture staying
    // on screen), which then is neither converted nor copied again; false
    // stops the export (cancelled).
    bool (*frame)(void *context, int64_t index, const uint8_t **pixels, int *stride);
    void *context;
    char error[512]; // set when the export returns false
};

using ShowExportEntry = bool (*)(int abi, ShowExportJob *job);

#define LUMORA_SHOW_EXPORT_ENTRY_NAME "lumoraExportShow"
