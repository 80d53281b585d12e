// The registry's side of the codec modules (CodecModule.h): each module is
// looked up and loaded once, the first time one of its formats is needed,
// and stays loaded for the life of the process (GraphicsMagick and libheif
// keep global state that must not be unloaded under them).
//
// Modules are looked for in LUMORA_CODEC_MODULE_PATH (colon-separated) when
// it is set, otherwise in <program folder>/lumora-codecs (the build tree),
// <program folder>/../lib/lumora (an installed copy), and, for programs in
// the build tree, its module folder, which is how tests and benchmarks living
// in sub-folders of the build tree find them. The decoder helper (ChildProcessDecode.h) is
// looked for in the same folders.
#include "ChildProcessDecode.h"
#include "CodecModule.h"
#include "Coders.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <mutex>

namespace lumora::codecs {

QStringList codecModuleFolders()
{
    const QString own = qEnvironmentVariable("LUMORA_CODEC_MODULE_PATH");
    if (!own.isEmpty())
        return own.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // /proc/self/exe rather than QCoreApplication: the codecs are also used
    // by programs without an application object (the fuzz corpus replay).
    const QString programFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
    QStringList folders{programFolder + QStringLiteral("/lumora-codecs"),
                        programFolder + QStringLiteral("/../lib/lumora")};
    // The build tree's folder only for programs inside that tree: an
    // installed copy must use its own modules, never a build's left behind.
    const QString buildTree = QFileInfo(QStringLiteral(LUMORA_CODEC_BUILD_DIR)).path();
    if (programFolder == buildTree || programFolder.startsWith(buildTree + QLatin1Char('/')))
        folders << QStringLiteral(LUMORA_CODEC_BUILD_DIR);
    return folders;
}

QString findInCodecModuleFolders(const QString &file)
{
    const QStringList folders = codecModuleFolders();
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString codecModuleFile(const char *name)
{
    return QStringLiteral("lumora-codec-%1.so").arg(QLatin1StringView(name));
}

QString missingCodecModule(const char *name, const char *library)
{
    return QStringLiteral("The %1 codec module is missing: %2 was not found in %3.")
        .arg(QLatin1StringView(library), codecModuleFile(name),
             QDir::toNativeSeparators(codecModuleFolders().join(QStringLiteral(", "))));
}

QFunctionPointer loadProgramModule(const QString &file, const QString &what, const char *symbol,
                                   QString *error)
{
    const QString path = findInCodecModuleFolders(file);
    if (path.isEmpty()) {
        *error =
            QStringLiteral("The %1 is missing: %2 was not found in %3.")
                .arg(what, file, QDir::toNativeSeparators(codecModuleFolders().join(QStringLiteral(", "))));
        return nullptr;
    }
    // Never unloaded: QLibrary leaves the library loaded when destroyed.
    QLibrary module(path);
    if (!module.load()) {
        *error = QStringLiteral("The %1 cannot be loaded: %2").arg(what, module.errorString());
        return nullptr;
    }
    const QFunctionPointer entry = module.resolve(symbol);
    if (!entry)
        *error = QStringLiteral("The %1 %2 belongs to another build of Lumora.")
                     .arg(what, QDir::toNativeSeparators(path));
    return entry;
}

QFunctionPointer loadCodecModule(const char *name, const char *library, const char *symbol, QString *error)
{
    return loadProgramModule(codecModuleFile(name),
                             QStringLiteral("%1 codec module").arg(QLatin1StringView(library)), symbol,
                             error);
}

namespace {

enum class ModuleId
{
    Magick,
    Heif,
    Raw,
    Jpeg2000,
    Jxr
};

struct Slot
{
    const char *name;    // file lumora-codec-<name>.so
    const char *library; // what the module wraps, for messages
    std::once_flag once{};
    const CodecModule *module = nullptr;
    QString error{};
};

Slot modules[] = {
    {"magick", "GraphicsMagick"}, {"heif", "libheif"}, {"raw", "LibRaw"},
    {"jpeg2000", "OpenJPEG"},     {"jxr", "libjxr"},
};

DecodeResult hostDecodeData(ByteView data, const QString &extension, const DecodeRequest &request)
{
    return decodeData(data, extension, request);
}

const CodecHost host{codecModuleAbi, hostDecodeData};

QString modulePath(const Slot &slot)
{
    return findInCodecModuleFolders(codecModuleFile(slot.name));
}

void load(Slot &slot)
{
    const auto entry = reinterpret_cast<CodecModuleEntry>(
        loadCodecModule(slot.name, slot.library, LUMORA_CODEC_MODULE_ENTRY_NAME, &slot.error));
    if (!entry)
        return;
    const CodecModule *module = entry(&host);
    if (!module || module->abi != codecModuleAbi || !module->decode) {
        slot.error = QStringLiteral("The %1 codec module %2 belongs to another build of Lumora.")
                         .arg(QLatin1StringView(slot.library), QDir::toNativeSeparators(modulePath(slot)));
        return;
    }
    slot.module = module;
}

// The module, loaded on first use; null with *error set when it cannot be.
const CodecModule *module(ModuleId id, QString *error)
{
    Slot &slot = modules[int(id)];
    std::call_once(slot.once, [&slot] { load(slot); });
    if (!slot.module)
        *error = slot.error;
    return slot.module;
}

DecodeResult decodeWith(ModuleId id, ByteView data, const char *coder, const DecodeRequest &request)
{
    QString error{};
    const CodecModule *m = module(id, &error);
    return m ? m->decode(data, coder, request) : DecodeResult::failure(error);
}

EncodeResult encodeWith(ModuleId id, const QImage &image, const char *coder, const EncodeOptions &options)
{
    QString error{};
    const CodecModule *m = module(id, &error);
    if (m && !m->encode)
        error = QStringLiteral("The %1 codec module does not write pictures.")
                    .arg(QLatin1StringView(modules[int(id)].library));
    return m && m->encode ? m->encode(image, coder, options) : EncodeResult::failure(error);
}

// The module runs in the decoder helper, which loads it there: this
// process never maps it for decoding.
DecodeResult decodeInChild(ModuleId id, ByteView data, const DecodeRequest &request)
{
    const Slot &slot = modules[int(id)];
    const QString path = modulePath(slot);
    if (path.isEmpty())
        return DecodeResult::failure(missingCodecModule(slot.name, slot.library));
    return decodeInChildProcess(data, request, path, nullptr);
}

} // namespace

DecodeResult decodeMagick(ByteView data, const char *coder, const DecodeRequest &request)
{
    return decodeWith(ModuleId::Magick, data, coder, request);
}

EncodeResult encodeMagick(const QImage &image, const char *coder, const EncodeOptions &options)
{
    return encodeWith(ModuleId::Magick, image, coder, options);
}

// The AV1 and HEVC decoders behind libheif allocate planes from the coded
// stream, not from the checked header, so a damaged file can ask for
// gigabytes: the decoding runs in a child process, which alone pays for it.
DecodeResult decodeHeif(ByteView data, const DecodeRequest &request)
{
    return decodeInChild(ModuleId::Heif, data, request);
}

EncodeResult encodeAvif(const QImage &image, const EncodeOptions &options)
{
    return encodeWith(ModuleId::Heif, image, "AVIF", options);
}

DecodeResult decodeRaw(ByteView data, const DecodeRequest &request)
{
    return decodeWith(ModuleId::Raw, data, nullptr, request);
}

DecodeResult decodeJpeg2000(ByteView data, const DecodeRequest &request)
{
    return decodeWith(ModuleId::Jpeg2000, data, nullptr, request);
}

EncodeResult encodeJp2(const QImage &image, const EncodeOptions &options)
{
    return encodeWith(ModuleId::Jpeg2000, image, "JP2", options);
}

EncodeResult encodeJ2k(const QImage &image, const EncodeOptions &options)
{
    return encodeWith(ModuleId::Jpeg2000, image, "J2K", options);
}

// libjxr crashes on some damaged files (a 2017 snapshot, unmaintained), so
// its decoder runs in a child process.
DecodeResult decodeJxr(ByteView data, const DecodeRequest &request)
{
    return decodeInChild(ModuleId::Jxr, data, request);
}

EncodeResult encodeJxr(const QImage &image, const EncodeOptions &options)
{
    return encodeWith(ModuleId::Jxr, image, nullptr, options);
}

} // namespace lumora::codecs
