// The libFuzzer target for every decoder path: LUMORA_FUZZ_TARGET names the
// path (a folder name under corpus/, e.g. "jpeg"), so one binary serves all.
#include "FuzzOne.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char *extension = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *name = std::getenv("LUMORA_FUZZ_TARGET");
    for (size_t i = 0; name && i < lumora::fuzz::targetCount; ++i)
        if (std::strcmp(lumora::fuzz::targets[i].name, name) == 0)
            extension = lumora::fuzz::targets[i].extension;
    if (!extension) {
        std::fprintf(stderr, "set LUMORA_FUZZ_TARGET to a folder name under tests/fuzz/corpus\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    lumora::fuzz::decodeOne(extension, data, size);
    return 0;
}
