/*
 * Finds an entry point in an FFmpeg module by passing the request to the codec modules' loader.
 */
#include "MediaModules.h"

#include "codecs/ChildProcessDecode.h"

namespace lumora::media {

QFunctionPointer loadMediaModule(const char *file, const char *symbol, QString *error)
{
    return codecs::loadProgramModule(QString::fromLatin1(file), QStringLiteral("export module"), symbol,
                                     error);
}

} // namespace lumora::media
