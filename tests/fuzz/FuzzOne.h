#pragma once
// The body of every codec fuzz target: decode the bytes as the named format,
// once at full size and once reduced, under tight limits. Shared by the
// libFuzzer targets (clang) and the corpus replay that runs with the tests.
#include <cstddef>
#include <cstdint>

namespace lumora::fuzz {

void decodeOne(const char *extension, const uint8_t *data, size_t size);

// Targets, each named for the decoder path it drives, and the extension
// that selects that path in the registry.
struct Target
{
    const char *name;
    const char *extension;
};
extern const Target targets[];
extern const size_t targetCount;

} // namespace lumora::fuzz
