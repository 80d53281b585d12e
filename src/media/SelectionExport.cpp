// Loads the export module the first time a selection is saved and keeps it
// for the life of the process.
#include "SelectionExport.h"

#include "MediaExportModule.h"
#include "codecs/ChildProcessDecode.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <mutex>

namespace {

const char *const moduleFile = "lumora-media-export.so";

MediaExportEntry g_entry = nullptr;
QString g_loadError;

void load()
{
    const QString path = lumora::codecs::findInCodecModuleFolders(QString::fromLatin1(moduleFile));
    if (path.isEmpty()) {
        g_loadError = QStringLiteral("The export module is missing: %1 was not found in %2.")
                          .arg(QString::fromLatin1(moduleFile),
                               QDir::toNativeSeparators(
                                   lumora::codecs::codecModuleFolders().join(QStringLiteral(", "))));
        return;
    }
    // Never unloaded: QLibrary leaves the library loaded when destroyed.
    QLibrary library(path);
    if (!library.load()) {
        g_loadError = QStringLiteral("The export module cannot be loaded: %1").arg(library.errorString());
        return;
    }
    g_entry = reinterpret_cast<MediaExportEntry>(library.resolve(LUMORA_MEDIA_EXPORT_ENTRY_NAME));
    if (!g_entry)
        g_loadError = QStringLiteral("The export module %1 belongs to another build of Lumora.")
                          .arg(QDir::toNativeSeparators(path));
}

} // namespace

QString exportSelection(const QString &source, const QString &target, qint64 startMs, qint64 endMs,
                        const std::function<void(int)> &progress, const std::atomic<bool> &cancel)
{
    static std::once_flag once;
    std::call_once(once, load);
    if (!g_entry)
        return g_loadError;
    const QByteArray sourceName = QFile::encodeName(source);
    const QByteArray targetName = QFile::encodeName(target);
    MediaExportJob job{sourceName.constData(),
                       targetName.constData(),
                       startMs,
                       endMs,
                       [](void *context, int percent) {
                           (*static_cast<const std::function<void(int)> *>(context))(percent);
                       },
                       const_cast<std::function<void(int)> *>(&progress),
                       &cancel,
                       {}};
    if (g_entry(mediaExportAbi, &job))
        return {};
    // Whatever the module left half-written goes.
    QFile::remove(target);
    return QString::fromUtf8(job.error);
}
