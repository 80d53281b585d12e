#pragma once
// Runs a codec module's decoder in a separate process, the decoder helper
// lumora-decoder (DecoderHelperMain.cpp), and takes its picture back over a
// pipe, for libraries known to crash, loop or overspend on damaged files
// (libjxr, libheif's AV1 and HEVC decoders): a crash or a runaway then costs
// the helper, and the caller gets an error result.
//
// The helper is started with posix_spawn, never a bare fork: the callers run
// on several threads at once (the thumbnail pool), and a forked copy of such
// a process could block for ever on a lock another thread held at the fork.
// It runs under a memory cap and a CPU-time cap it sets itself, and the
// caller stops waiting and kills it after a deadline: 60 seconds, or
// LUMORA_DECODE_TIMEOUT_SECONDS when set (the tests shorten it).
#include "CodecRegistry.h"

#include <QFunctionPointer>
#include <QStringList>

namespace lumora::codecs {

// Decodes `data` with the codec module at `modulePath`, `coder` naming the
// format within it (null where the module serves one format).
DecodeResult decodeInChildProcess(ByteView data, const DecodeRequest &request, const QString &modulePath,
                                  const char *coder);

// Where codec modules and the decoder helper are looked for, in order
// (CodecModules.cpp), and the first of them holding `file` (empty if none).
QStringList codecModuleFolders();
QString findInCodecModuleFolders(const QString &file);

// The entry `symbol` of the module file `file` found in those folders,
// loaded for good; null with `error` set when it is missing, cannot be
// loaded or belongs to another build. `what` names the module in the
// message ("The <what> is missing: ...").
QFunctionPointer loadProgramModule(const QString &file, const QString &what, const char *symbol,
                                   QString *error);

} // namespace lumora::codecs
