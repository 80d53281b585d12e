#pragma once
// The media modules over FFmpeg (the selection export, the slide-show video
// export) are found beside the codec modules and loaded on first use.
#include <QFunctionPointer>
#include <QString>

namespace lumora::media {

// The entry `symbol` of the module file `file`; null with `error` set when the
// module is missing, cannot be loaded or belongs to another build.
QFunctionPointer loadMediaModule(const char *file, const char *symbol, QString *error);

} // namespace lumora::media
