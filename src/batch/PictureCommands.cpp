// lumora-batch thumbs and convert: the picture engine of the program without
// its windows.

#include "BatchCommands.h"
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// Passes the length along because a string_view need not end in NUL.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Takes "160x120" or "160X120". "160" gives one part and "1x2x3" three, so both fail, as does a
// zero or negative side. `size` may be overwritten even when the answer is false.
bool parseSize(std::string_view s, QSize &size)
{
    const QStringList parts = text(s).toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    return okW && okH && size.width() > 0 && size.height() > 0;
}

} // namespace

// Decoding runs in the background, while saving happens on this thread, one picture after another.
// A picture that fails is reported and counted, and the rest go on; a folder without readable
// pictures counts as success.
int RunThumbs(const std::vector<std::string_view> &args)
{
    QSize box(160, 120);
    std::vector<std::string_view> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            if (!parseSize(args[++i], box)) {
                std::fprintf(stderr, "lumora-batch thumbs: --size wants WIDTHxHEIGHT\n");
                return kBatchUsage;
            }
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 2) {
        std::fprintf(stderr, "usage: lumora-batch thumbs --size WxH DIR OUTDIR\n");
        return kBatchUsage;
    }
    const QString dir = text(rest[0]), out = text(rest[1]);
    QDir().mkpath(out);
    QStringList files;
    // Chosen by extension alone, so a damaged picture gets through here and shows up as an error
    // in its result.
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (lumora::codecs::canRead(lumora::codecs::extensionOf(fi.fileName())))
            files << fi.absoluteFilePath();
    lumora::codecs::ThumbnailRequest request;
    request.box = box;
    // One task per file on every core; results come back in folder order.
    QFuture<lumora::codecs::Thumbnail> future = lumora::codecs::makeThumbnails(files, request);
    int failures = 0;
    for (int i = 0; i < files.size(); ++i) {
        // Waits until result i is ready, so files are written and errors printed in folder order
        // whichever task ends first.
        const lumora::codecs::Thumbnail t = future.resultAt(i);
        // Only the last extension goes: "a.b.png" becomes "a.b.jpg".
        const QString target =
            out + QLatin1Char('/') + QFileInfo(t.path).completeBaseName() + QStringLiteral(".jpg");
        const QString error = t.ok() ? lumora::codecs::encodeFile(t.image, target) : t.error;
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(t.path), qPrintable(error));
            ++failures;
        }
    }
    return failures == 0 ? kBatchOk : 1;
}

// Options may stand before, between or after the files; an argument that matches none of them is
// taken as a file. When an option is repeated, the last value counts.
int RunConvert(const std::vector<std::string_view> &args)
{
    QString ext, dest;
    int bits = 24;
    QStringList files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--to" && i + 1 < args.size())
            ext = text(args[++i]).toUpper();
        else if (args[i] == "--bits" && i + 1 < args.size())
            bits = text(args[++i]).toInt();
        else if (args[i] == "--dest" && i + 1 < args.size())
            dest = text(args[++i]);
        else
            files << text(args[i]);
    }
    // Both "png" and ".png" end up as ".PNG". Without --to only the dot is left, which the size
    // test below turns into a usage error.
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    // toInt gives 0 for text that is no number, so "--bits abc" is caught by the range test.
    if (ext.size() < 2 || dest.isEmpty() || files.isEmpty() || bits < 1 || bits > 32) {
        std::fprintf(stderr, "usage: lumora-batch convert --to EXT [--bits N] --dest DIR FILES...\n");
        return kBatchUsage;
    }
    // Asked before mkpath, so an unsupported format leaves no empty folder behind.
    if (!lumora::codecs::canWrite(ext)) {
        std::fprintf(stderr, "lumora-batch convert: cannot write %s\n", qPrintable(ext));
        return kBatchUsage;
    }
    QDir().mkpath(dest);
    lumora::codecs::EncodeOptions options;
    options.bitsPerPixel = bits;
    int failures = 0;
    for (const QString &file : files) {
        const QString target = dest + QLatin1Char('/') + QFileInfo(file).completeBaseName() + ext.toLower();
        const QString error = lumora::codecs::convertFile(file, target, options);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(error));
            ++failures;
        }
    }
    return failures == 0 ? kBatchOk : 1;
}
