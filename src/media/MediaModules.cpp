#include "MediaModules.h"

#include "codecs/ChildProcessDecode.h"

#include <QDir>
#include <QLibrary>

namespace lumora::media {

QFunctionPointer loadMediaModule(const char *file, const char *symbol, QString *error)
{
    const QString name = QString::fromLatin1(file);
    const QString path = codecs::findInCodecModuleFolders(name);
    if (path.isEmpty()) {
        *error =
            QStringLiteral("The export module is missing: %1 was not found in %2.")
                .arg(name, QDir::toNativeSeparators(codecs::codecModuleFolders().join(QStringLiteral(", "))));
        return nullptr;
    }
    // Never unloaded: QLibrary leaves the library loaded when destroyed.
    QLibrary library(path);
    if (!library.load()) {
        *error = QStringLiteral("The export module cannot be loaded: %1").arg(library.errorString());
        return nullptr;
    }
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry)
        *error = QStringLiteral("The export module %1 belongs to another build of Lumora.")
                     .arg(QDir::toNativeSeparators(path));
    return entry;
}

} // namespace lumora::media
