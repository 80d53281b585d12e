#pragma once
// What the selection export and its FFmpeg module hand each other: plain C
// types only, so the module links no Qt. Internal to lumora_media.
#include <atomic>
#include <cstdint>

// Raised whenever MediaExportJob changes, so a module of another build is
// refused instead of called with the wrong layout.
constexpr int mediaExportAbi = 1;

struct MediaExportJob
{
    const char *source; // UTF-8 paths
    const char *target;
    int64_t startMs;
    int64_t endMs; // <= startMs: to the end
    void (*progress)(void *context, int percent);
    void *context;
    const std::atomic<bool> *cancel;
    char error[512]; // set when the export returns false
};

using MediaExportEntry = bool (*)(int abi, MediaExportJob *job);

#define LUMORA_MEDIA_EXPORT_ENTRY_NAME "lumoraExportSelection"
