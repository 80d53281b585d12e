// lumora-batch thumbs and convert: the picture engine of the program without
// its windows.
//
// Both first check every input and work out every output name, and write
// nothing when two inputs would make the same output or an output is one of
// the inputs. An output that exists already is left alone (and reported,
// exit 1) unless --overwrite is given, as cp and ln do with a file in the
// way. Names are bytes from start to end: given, listed, opened and derived.

#include "BatchCommands.h"
#include "BatchFiles.h"
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"
#include "platform/NativePath.h"

#include <QSemaphore>
#include <QStringList>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

using lumora::codecs::DecodeRequest;
using lumora::codecs::DecodeResult;

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool parseSize(std::string_view s, QSize &size)
{
    const QStringList parts = text(s).toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    return okW && okH && size.width() > 0 && size.height() > 0;
}

std::string joined(const std::string &folder, std::string_view name)
{
    // Appended rather than added up: GCC 12 warns falsely (-Wrestrict) about
    // "/" + std::string at -O2.
    std::string path = folder == "/" ? std::string() : folder;
    path.reserve(path.size() + 1 + name.size());
    path.push_back('/');
    path.append(name);
    return path;
}

// The codecs open a name through its exact bytes (NativePath), so a name
// that is not valid UTF-8 goes the same way as any other.
DecodeResult decodePicture(const std::string &path, const DecodeRequest &request)
{
    return lumora::codecs::decodeFile(NativePath::decode(path), request);
}

lumora::codecs::Thumbnail makeThumbnail(const std::string &path,
                                        const lumora::codecs::ThumbnailRequest &request)
{
    return lumora::codecs::makeThumbnail(NativePath::decode(path), request);
}

// A picture read only in part is written all the same (it holds what the file
// still has) but the run does not end as a success.
QString withWarning(const QString &error, const QString &warning)
{
    if (!error.isEmpty() || warning.isEmpty())
        return error;
    return warning + QStringLiteral(" The part that could be read was written.");
}

QString encodeAndWrite(const QImage &image, const batch::Job &job, const QString &extension,
                       const lumora::codecs::EncodeOptions &options, bool overwrite)
{
    const lumora::codecs::EncodeResult r = lumora::codecs::encodeData(image, extension, options);
    if (!r.ok())
        return r.error;
    return batch::writeFile(job.output, r.data, overwrite);
}

// Checks one input and plans its output. Every input that exists counts
// among the files no output may replace; one that cannot be read is reported
// and counted as a failure, a folder passed over silently when asked.
void addJob(std::string_view command, const std::string &input, std::string output, bool skipFolders,
            std::vector<batch::Job> &jobs, std::vector<batch::FileId> &inputs, int &failures)
{
    batch::Job job;
    job.input.path = input;
    bool exists = false, folder = false;
    const QString error = batch::checkInput(input, job.input.id, exists, folder);
    if (exists)
        inputs.push_back(job.input.id);
    if (folder && skipFolders)
        return;
    if (!error.isEmpty()) {
        batch::complain(command, input, error);
        ++failures;
        return;
    }
    job.output = std::move(output);
    jobs.push_back(std::move(job));
}

// The plan checked as a whole, then the output folder made; false (after
// saying why) when nothing may be written.
bool prepare(std::string_view command, std::vector<batch::Job> &jobs,
             const std::vector<batch::FileId> &inputs, const std::string &outFolder, bool overwrite,
             int &failures)
{
    if (!batch::plan(command, jobs, inputs, overwrite, failures))
        return false;
    if (const QString error = batch::makeFolders(outFolder); !error.isEmpty()) {
        batch::complain(command, outFolder, error);
        return false;
    }
    return true;
}

int finish(int failures)
{
    if (batch::stopFlag().load(std::memory_order_relaxed))
        return kBatchStopped;
    return failures == 0 ? kBatchOk : kBatchFailed;
}

} // namespace

int RunThumbs(const std::vector<std::string_view> &args)
{
    constexpr std::string_view command = "thumbs";
    QSize box(160, 120);
    bool overwrite = false;
    std::vector<std::string_view> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            if (!parseSize(args[++i], box)) {
                std::fprintf(stderr, "lumora-batch thumbs: --size wants WIDTHxHEIGHT\n");
                return kBatchUsage;
            }
        } else if (args[i] == "--overwrite") {
            overwrite = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 2) {
        std::fprintf(stderr, "usage: lumora-batch thumbs [--size WxH] [--overwrite] DIR OUTDIR\n");
        return kBatchUsage;
    }
    batch::installStopHandler();
    const std::string dir = batch::withoutTrailingSlashes(std::string(rest[0]));
    const std::string out = batch::withoutTrailingSlashes(std::string(rest[1]));

    std::vector<std::string> names;
    if (const QString error = batch::listFolder(dir, names); !error.isEmpty()) {
        batch::complain(command, dir, error);
        return kBatchFailed;
    }
    int failures = 0;
    std::vector<batch::Job> jobs;
    std::vector<batch::FileId> inputs;
    for (const std::string &name : names) {
        // Hidden files are left out, as ls and the file managers do.
        if (name.starts_with('.') ||
            !lumora::codecs::canRead(lumora::codecs::extensionOf(NativePath::decode(name))))
            continue;
        // A sub-folder is not one of the folder's files: thumbs does not descend.
        addJob(command, joined(dir, name), joined(out, batch::baseName(name) + ".jpg"), true, jobs, inputs,
               failures);
    }
    if (!prepare(command, jobs, inputs, out, overwrite, failures))
        return kBatchFailed;

    lumora::codecs::ThumbnailRequest request;
    request.box = box;
    // Each thumbnail is written as soon as it is made, and only a few jobs
    // per core are under way at a time, so memory stays the same however
    // many pictures the folder holds.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int window = 2 * std::max(1, pool->maxThreadCount());
    QSemaphore freeSlots(window);
    std::mutex failing;
    for (const batch::Job &job : jobs) {
        freeSlots.acquire();
        if (batch::stopFlag().load(std::memory_order_relaxed)) {
            freeSlots.release();
            break;
        }
        pool->start([&, job] {
            const lumora::codecs::Thumbnail t = makeThumbnail(job.input.path, request);
            const QString error =
                t.ok() ? withWarning(encodeAndWrite(t.image, job, QStringLiteral(".JPG"), {}, overwrite),
                                     t.warning)
                       : t.error;
            if (!error.isEmpty()) {
                const std::lock_guard lock(failing);
                batch::complain(command, job.input.path, error);
                ++failures;
            }
            freeSlots.release();
        });
    }
    freeSlots.acquire(window); // every job has finished
    const std::lock_guard lock(failing);
    return finish(failures);
}

int RunConvert(const std::vector<std::string_view> &args)
{
    constexpr std::string_view command = "convert";
    QString ext;
    std::string dest;
    int bits = 24;
    bool overwrite = false;
    std::vector<std::string> files;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = options && i + 1 < args.size();
        if (hasValue && args[i] == "--to")
            ext = text(args[++i]).toUpper();
        else if (hasValue && args[i] == "--bits")
            bits = text(args[++i]).toInt();
        else if (hasValue && args[i] == "--dest")
            dest = batch::withoutTrailingSlashes(std::string(args[++i]));
        else if (options && args[i] == "--overwrite")
            overwrite = true;
        else if (options && args[i] == "--")
            options = false; // what follows are files, also one named like an option
        else
            files.emplace_back(args[i]);
    }
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    if (ext.size() < 2 || dest.empty() || files.empty() || bits < 1 || bits > 32) {
        std::fprintf(stderr, "usage: lumora-batch convert --to EXT [--bits N] [--overwrite] --dest DIR "
                             "[--] FILES...\n");
        return kBatchUsage;
    }
    if (!lumora::codecs::canWrite(ext)) {
        std::fprintf(stderr, "lumora-batch convert: cannot write %s\n", batch::shown(ext).c_str());
        return kBatchUsage;
    }
    batch::installStopHandler();

    int failures = 0;
    std::vector<batch::Job> jobs;
    std::vector<batch::FileId> inputs;
    const QByteArray suffix = NativePath::encode(ext.toLower());
    for (const std::string &file : files)
        addJob(command, file, joined(dest, batch::baseName(file) + suffix.toStdString()), false, jobs, inputs,
               failures);
    if (!prepare(command, jobs, inputs, dest, overwrite, failures))
        return kBatchFailed;
    lumora::codecs::EncodeOptions encode;
    encode.bitsPerPixel = bits;
    for (const batch::Job &job : jobs) {
        if (batch::stopFlag().load(std::memory_order_relaxed))
            break;
        const DecodeResult r = decodePicture(job.input.path, {});
        const QString error =
            r.ok() ? withWarning(encodeAndWrite(r.image, job, ext, encode, overwrite), r.warning) : r.error;
        if (!error.isEmpty()) {
            batch::complain(command, job.input.path, error);
            ++failures;
        }
    }
    return finish(failures);
}
