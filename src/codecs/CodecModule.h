#pragma once
// What a codec module and the registry hand each other. The libraries that
// are large or slow to load (GraphicsMagick with its forty-odd dependencies,
// libheif with its AV1 and HEVC decoders and libjxl's start-up work, LibRaw,
// OpenJPEG, libjxr) are built into shared modules that the registry loads the
// first time one of their formats is read or written (CodecModules.cpp), so
// a program start, or a batch run that only touches JPEG and PNG, does not
// pay for them. Internal to lumora_codecs.
#include "CodecRegistry.h"

namespace lumora::codecs {

// Raised whenever CodecHost, CodecModule or a type passed through them
// changes: a module left over from another build is then refused with a
// clear message instead of being called with the wrong layout.
constexpr int codecModuleAbi = 3;

// What the registry offers a module.
struct CodecHost
{
    int abi;
    // The registry's own decoding, for pictures held inside other pictures
    // (a camera RAW file's embedded JPEG preview).
    DecodeResult (*decodeData)(ByteView data, const QString &extension, const DecodeRequest &request);
};

// What a module offers the registry. `coder` names the format within the
// module where it serves several (GraphicsMagick's coder name, "JP2" or
// "J2K"); modules serving one format ignore it.
struct CodecModule
{
    int abi;
    DecodeResult (*decode)(ByteView data, const char *coder, const DecodeRequest &request);
    EncodeResult (*encode)(const QImage &image, const char *coder,
                           const EncodeOptions &options); // null: none
};

using CodecModuleEntry = const CodecModule *(*)(const CodecHost *host);

// Finding and loading the modules (CodecModules.cpp), also for the modules
// that are not picture coders (the AVI writer). `name` gives the file
// lumora-codec-<name>.so, `library` what it wraps, for messages.
QString codecModuleFile(const char *name);
QString missingCodecModule(const char *name, const char *library);
// Loads the module (for good: it is never unloaded) and resolves its entry
// `symbol`; null with *error set, naming the module, when the module is
// missing, cannot be loaded or lacks the entry. Callers load each module
// once (std::call_once) and keep what they got.
QFunctionPointer loadCodecModule(const char *name, const char *library, const char *symbol, QString *error);

} // namespace lumora::codecs

// The one symbol a module exports (modules are built with hidden visibility).
#define LUMORA_CODEC_MODULE_ENTRY_NAME "lumoraCodecModule"
#define LUMORA_CODEC_MODULE_ENTRY                                                                            \
    extern "C" __attribute__((visibility("default"))) const lumora::codecs::CodecModule *lumoraCodecModule(  \
        const lumora::codecs::CodecHost *host)
