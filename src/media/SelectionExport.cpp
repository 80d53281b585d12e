// Loads the export module the first time a selection is saved and keeps it
// for the life of the process.
#include "SelectionExport.h"

#include "MediaExportModule.h"
#include "MediaModules.h"

#include <QFile>
#include <mutex>

namespace {

MediaExportEntry g_entry = nullptr;
QString g_loadError;

void load()
{
    g_entry = reinterpret_cast<MediaExportEntry>(lumora::media::loadMediaModule(
        "lumora-media-export.so", LUMORA_MEDIA_EXPORT_ENTRY_NAME, &g_loadError));
}

} // namespace

QString exportSelection(const QString &source, const QString &target, qint64 startMs, qint64 endMs,
                        const std::function<void(int)> &progress, const std::atomic<bool> &cancel)
{
    // Callers that arrive together wait here until load has returned, so both globals are settled
    // before they are read. A load that gave null is not repeated: later calls return the same
    // error.
    static std::once_flag once;
    std::call_once(once, load);
    if (!g_entry)
        return g_loadError;
    // job holds bare pointers into these arrays, so they are named locals that live until g_entry
    // has returned.
    const QByteArray sourceName = QFile::encodeName(source);
    const QByteArray targetName = QFile::encodeName(target);
    // A lambda without captures converts to the plain function pointer; the std::function travels
    // through context, its const cast away to fit void * and restored inside.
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
