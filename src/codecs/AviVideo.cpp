// The program's side of the AVI writer: the frames made ready, the module
// loaded once, the file written to a temporary and renamed into place.
#include "AnimationFiles.h"
#include "AnimationFrames.h"
#include "CodecModule.h"
#include "VideoModule.h"

#include <QSaveFile>
#include <mutex>

namespace lumora::codecs {
namespace {

// Writes pictures as an AVI file by fetching the codec module's function table, bringing the
// frames to the first one's size and handing them with an open QSaveFile to the module. The table
// is looked up once per process, and the outcome, pointer or error text, stays in statics, so a
// failed load is not tried again. Errors travel back as text.
const VideoModule *videoModule(QString *error)
{
    static std::once_flag once;
    static const VideoModule *module = nullptr;
    static QString failure;
    std::call_once(once, [] {
        const auto entry = reinterpret_cast<VideoModuleEntry>(
            loadCodecModule("avi", "FFmpeg", LUMORA_VIDEO_MODULE_ENTRY_NAME, &failure));
        if (!entry)
            return;
        module = entry();
        // The abi is compared before writeMjpegAvi is read, because a table from another build may
        // be laid out differently.
        if (!module || module->abi != videoModuleAbi || !module->writeMjpegAvi) {
            module = nullptr;
            failure = QStringLiteral("The FFmpeg codec module %1 belongs to another build of Lumora.")
                          .arg(codecModuleFile("avi"));
        }
    });
    if (!module)
        *error = failure;
    return module;
}

} // namespace

QString writeAviVideo(const QList<QImage> &frames, const QString &path)
{
    if (frames.isEmpty())
        return QStringLiteral("There are no frames to write.");
    QString error;
    const VideoModule *module = videoModule(&error);
    if (!module)
        return error;
    const QSize size = frames.first().size();
    QList<QImage> ready;
    ready.reserve(frames.size());
    for (const QImage &frame : frames)
        ready << animationFrame(frame, size);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    error = module->writeMjpegAvi(&file, ready, kAnimationFramesPerSecond);
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace lumora::codecs
