// lumora-batch thumbs and convert: the picture engine of the program without
// its windows.
//
// Both first check every input and work out every output name, and write
// nothing when two inputs would make the same output or an output is one of
// the inputs. An output that exists already is left alone (and reported,
// exit 1) unless --overwrite is given, as cp and ln do with a file in the
// way. Names are bytes from start to end: given, listed, opened and derived.
//
// The pictures are made on a pool of -j threads; what is reported about them
// comes in the order of the inputs, whatever order they finish in, so two
// runs of the same command print the same.

#include "BatchCommands.h"
#include "BatchFiles.h"
#include "codecs/CodecRegistry.h"
#include "codecs/LosslessJpeg.h"
#include "codecs/Thumbnailer.h"
#include "imaging/Operations.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using lumora::codecs::DecodeRequest;
using lumora::codecs::DecodeResult;

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool parseNumber(std::string_view s, int low, int high, int &value)
{
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && value >= low && value <= high;
}

// "WxH", or "N" for a square box where a single number is allowed.
bool parseSize(std::string_view s, bool square, QSize &size)
{
    const std::size_t x = s.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string_view::npos) {
        if (!square || !parseNumber(s, 1, 1 << 16, w))
            return false;
        size = QSize(w, w);
        return true;
    }
    if (!parseNumber(s.substr(0, x), 1, 1 << 16, w) || !parseNumber(s.substr(x + 1), 1, 1 << 16, h))
        return false;
    size = QSize(w, h);
    return true;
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

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The extension of a name as its bytes, without the dot; empty when none.
std::string_view extensionBytes(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

QString formatOf(const std::string &path)
{
    return lumora::codecs::extensionOf(NativePath::decode(path));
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

// Encodes in the format the output's name asks for (or `format` when given)
// and writes the file, making its folder first.
QString encodeAndWrite(const QImage &image, const batch::Job &job,
                       const lumora::codecs::EncodeOptions &options, bool overwrite, QString format = {})
{
    if (format.isEmpty())
        format = formatOf(job.output);
    if (!lumora::codecs::canWrite(format))
        return QStringLiteral("the output %1 has no extension of a format Lumora writes")
            .arg(NativePath::decode(job.output));
    const lumora::codecs::EncodeResult r = lumora::codecs::encodeData(image, format, options);
    if (!r.ok())
        return r.error;
    if (const QString error = batch::makeFolders(folderOf(job.output)); !error.isEmpty())
        return error;
    return batch::writeFile(job.output, r.data, overwrite);
}

// ---- options -------------------------------------------------------------

enum class Opt
{
    Size,
    Bits,
    Quality,
    Output,
    Recursive,
    Jobs,
    To,
    Dest,
    Overwrite,
    One,
    Op,
    List
};

struct OptionDef
{
    std::string_view longName;
    std::string_view shortName; // empty: none
    bool takesValue;
    Opt id;
};

constexpr OptionDef kOptionDefs[] = {
    {"--size", "", true, Opt::Size},
    {"--bits", "", true, Opt::Bits},
    {"--quality", "", true, Opt::Quality},
    {"--output", "-o", true, Opt::Output},
    {"--recursive", "-r", false, Opt::Recursive},
    {"--jobs", "-j", true, Opt::Jobs},
    {"--to", "", true, Opt::To},
    {"--dest", "", true, Opt::Dest},
    {"--overwrite", "", false, Opt::Overwrite},
    {"--one", "", false, Opt::One},
    {"--op", "", true, Opt::Op},
    {"--list", "", false, Opt::List},
};

struct Options
{
    std::string_view size; // checked once --one is known
    int bits = 24;
    int quality = 90;
    std::string pattern; // -o; empty: the command's own names
    bool recursive = false;
    int jobs = 0; // 0: one per core
    QString to;
    std::string dest;
    bool overwrite = false;
    bool one = false;
    std::vector<std::string_view> ops; // apply's chain, in order
    bool list = false;
    std::vector<std::string> operands;
};

// A pattern knows %s, %e and %%; anything else after a % is a mistake.
bool validPattern(std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        if (i + 1 == pattern.size() ||
            (pattern[i + 1] != 's' && pattern[i + 1] != 'e' && pattern[i + 1] != '%'))
            return false;
        ++i;
    }
    return !pattern.empty() && pattern.back() != '/';
}

std::string expandPattern(std::string_view pattern, std::string_view stem, std::string_view extension)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char c = pattern[++i];
            if (c == 's')
                out.append(stem);
            else if (c == 'e')
                out.append(extension);
            else
                out.push_back('%');
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// Options may come anywhere before "--"; an argument that looks like an
// option and is none is refused, never taken for a file name. Returns -1
// when the arguments are good, else the exit code.
int parseOptions(std::string_view command, const std::vector<std::string_view> &args,
                 std::initializer_list<Opt> allowed, Options &o)
{
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            o.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        const OptionDef *option = nullptr;
        std::optional<std::string_view> value;
        for (const OptionDef &s : kOptionDefs) {
            if (arg == s.longName || (!s.shortName.empty() && arg == s.shortName)) {
                option = &s;
            } else if (s.takesValue && arg.starts_with(s.longName) && arg.size() > s.longName.size() &&
                       arg[s.longName.size()] == '=') {
                option = &s;
                value = arg.substr(s.longName.size() + 1);
            } else if (s.takesValue && !s.shortName.empty() && arg.starts_with(s.shortName)) {
                option = &s; // "-j4", "-o%s.png"
                value = arg.substr(s.shortName.size());
            }
            if (option)
                break;
        }
        const std::string shownArg = batch::shown(arg);
        if (!option)
            return UsageError(command, "unknown option '%s'", shownArg.c_str());
        if (std::find(allowed.begin(), allowed.end(), option->id) == allowed.end())
            return UsageError(command, "option '%s' does not apply to %.*s", shownArg.c_str(),
                              int(command.size()), command.data());
        if (option->takesValue && !value) {
            if (i + 1 == args.size())
                return UsageError(command, "option '%s' needs a value", shownArg.c_str());
            value = args[++i];
        }
        const std::string_view v = value.value_or(std::string_view());
        switch (option->id) {
        case Opt::Size:
            o.size = v;
            break;
        case Opt::Bits:
            if (!parseNumber(v, 1, 32, o.bits))
                return UsageError(command, "--bits wants a number from 1 to 32");
            break;
        case Opt::Quality:
            if (!parseNumber(v, 1, 100, o.quality))
                return UsageError(command, "--quality wants a number from 1 to 100");
            break;
        case Opt::Output:
            if (!validPattern(v))
                return UsageError(command,
                                  "-o wants a file name pattern; %%s, %%e and %%%% are its only %% codes");
            o.pattern = std::string(v);
            break;
        case Opt::Recursive:
            o.recursive = true;
            break;
        case Opt::Jobs:
            if (!parseNumber(v, 1, 1024, o.jobs))
                return UsageError(command, "-j wants a number of jobs from 1 to 1024");
            break;
        case Opt::To:
            o.to = text(v).toUpper();
            if (!o.to.startsWith(QLatin1Char('.')))
                o.to.prepend(QLatin1Char('.'));
            break;
        case Opt::Dest:
            o.dest = batch::withoutTrailingSlashes(std::string(v));
            break;
        case Opt::Overwrite:
            o.overwrite = true;
            break;
        case Opt::One:
            o.one = true;
            break;
        case Opt::Op:
            o.ops.push_back(v);
            break;
        case Opt::List:
            o.list = true;
            break;
        }
    }
    return -1;
}

// When the pattern fixes the output's format, it must be one Lumora writes:
// a usage error before anything is read. "%s.%e" keeps each input's own.
int checkPatternFormat(std::string_view command, const std::string &pattern)
{
    const std::string_view extension = extensionBytes(pattern);
    if (extension.empty())
        return UsageError(command, "-o %s names no format: end it with an extension (.%%e keeps the input's)",
                          batch::shown(pattern).c_str());
    if (extension.find('%') != std::string_view::npos)
        return -1;
    const QString format = QLatin1Char('.') + text(extension).toUpper();
    if (!lumora::codecs::canWrite(format))
        return UsageError(command, "cannot write %s files", batch::shown(format).c_str());
    return -1;
}

bool hasFolderPart(const std::string &pattern)
{
    return pattern.find('/') != std::string::npos;
}

// Where one input's output goes: the pattern (or stem + `suffix`) in the
// output folder and the input's sub-folder under it, or, for a pattern with a
// folder part, there (a relative one taken from the input's own folder).
std::string outputFor(const std::string &input, const std::string &subFolder, const Options &o,
                      const std::string &outFolder, std::string_view suffix)
{
    const std::string stem = batch::baseName(input);
    const std::string name = o.pattern.empty() ? stem + std::string(suffix)
                                               : expandPattern(o.pattern, stem, extensionBytes(input));
    if (hasFolderPart(o.pattern))
        return name.starts_with('/') ? name : joined(folderOf(input), name);
    return joined(subFolder.empty() ? outFolder : joined(outFolder, subFolder), name);
}

// ---- inputs and the plan ---------------------------------------------------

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

// The pictures of a folder in name order, hidden files left out as ls and the
// file managers do; with `recursive` its sub-folders too, depth first in the
// same order, each entered once (a link back up is not followed round).
struct FolderWalk
{
    std::string_view command;
    bool recursive;
    std::function<void(const std::string &path, const std::string &subFolder)> picture;
    int &failures;
    std::vector<batch::FileId> entered{};

    void walk(const std::string &folder, const std::string &subFolder)
    {
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0) {
            const batch::FileId id{st.st_dev, st.st_ino};
            if (std::find(entered.begin(), entered.end(), id) != entered.end())
                return;
            entered.push_back(id);
        }
        std::vector<std::string> names;
        if (const QString error = batch::listFolder(folder, names); !error.isEmpty()) {
            batch::complain(command, folder, error);
            ++failures;
            return;
        }
        for (const std::string &name : names) {
            if (name.starts_with('.'))
                continue;
            const std::string path = joined(folder, name);
            struct stat entry;
            if (recursive && ::stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode)) {
                walk(path, subFolder.empty() ? name : joined(subFolder, name));
                continue;
            }
            if (lumora::codecs::canRead(lumora::codecs::extensionOf(NativePath::decode(name))))
                picture(path, subFolder);
        }
    }
};

// The plan checked as a whole, then the output folder made; false (after
// saying why) when nothing may be written.
bool prepare(std::string_view command, std::vector<batch::Job> &jobs,
             const std::vector<batch::FileId> &inputs, const std::string &outFolder, bool overwrite,
             int &failures)
{
    if (!batch::plan(command, jobs, inputs, overwrite, failures))
        return false;
    if (outFolder.empty())
        return true;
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

// ---- running the jobs --------------------------------------------------------

// "thumbs: 12 of 200" on one line that rewrites itself, only when stderr is a
// terminal: a log or a pipe gets the messages alone.
class Progress
{
public:
    Progress(std::string_view command, std::size_t total)
        : m_command(command), m_total(total), m_on(::isatty(STDERR_FILENO) == 1)
    {
    }
    void show(std::size_t done)
    {
        if (!m_on)
            return;
        std::fprintf(stderr, "\r\033[K%.*s: %zu of %zu", int(m_command.size()), m_command.data(), done,
                     m_total);
        std::fflush(stderr);
        m_shown = true;
    }
    void clear()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

private:
    std::string_view m_command;
    std::size_t m_total;
    bool m_on;
    bool m_shown = false;
};

// What a job has to say: an error (the job failed), or a note beside a
// picture that was made all the same (its name gives the wrong format).
struct JobReport
{
    QString error;
    QString note;
    JobReport(QString e = {}, QString n = {}) : error(std::move(e)), note(std::move(n)) {}
};

// Runs `work` for every job on `threads` threads. Only a few jobs per thread
// are under way at a time, each writing its file as soon as it is made, so
// memory stays the same however many pictures there are; what they report is
// printed in the jobs' order.
//
// Plain threads, joined before this returns: a QThreadPool's threads may
// still be ending when the program exits, which loses their thread data.
void runJobs(std::string_view command, const std::vector<batch::Job> &jobs, int threads,
             const std::function<JobReport(const batch::Job &)> &work, int &failures)
{
    const std::size_t window = 2 * std::size_t(threads);
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::size_t> waiting; // jobs handed out, not yet taken by a thread
    bool closing = false;
    std::vector<std::optional<JobReport>> results(jobs.size());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (;;) {
                std::size_t i = 0;
                {
                    std::unique_lock hold(lock);
                    changed.wait(hold, [&] { return closing || !waiting.empty(); });
                    if (waiting.empty())
                        return;
                    i = waiting.front();
                    waiting.pop_front();
                }
                JobReport report = work(jobs[i]);
                {
                    const std::lock_guard hold(lock);
                    results[i] = std::move(report);
                }
                changed.notify_all();
            }
        });
    std::size_t started = 0;
    Progress progress(command, jobs.size());
    for (std::size_t next = 0; next < jobs.size(); ++next) {
        {
            const std::lock_guard hold(lock);
            while (started < jobs.size() && started < next + window &&
                   !batch::stopFlag().load(std::memory_order_relaxed))
                waiting.push_back(started++);
        }
        changed.notify_all();
        if (next >= started)
            break; // stopped: what was started is reported, nothing more begins
        JobReport report;
        {
            std::unique_lock hold(lock);
            changed.wait(hold, [&] { return results[next].has_value(); });
            report = std::move(*results[next]);
        }
        if (!report.error.isEmpty()) {
            progress.clear();
            batch::complain(command, jobs[next].input.path, report.error);
            ++failures;
        } else if (!report.note.isEmpty()) {
            progress.clear();
            batch::complain(command, jobs[next].input.path, report.note);
        }
        progress.show(next + 1);
    }
    {
        const std::lock_guard hold(lock);
        closing = true;
    }
    changed.notify_all();
    for (std::thread &w : workers)
        w.join();
    progress.clear();
}

int threadsFor(const Options &o)
{
    return o.jobs > 0 ? o.jobs : std::max(1, QThread::idealThreadCount());
}

// ---- thumbs --one: the thumbnailer entry's call --------------------------------

// A file:// URI as file managers pass it (%u) to the bytes of the path; a
// plain path as it is. Other schemes are refused: only local files are read.
bool localPath(std::string_view arg, std::string &path, QString &error)
{
    const std::size_t colon = arg.find("://");
    const bool uri =
        colon != std::string_view::npos && colon > 0 &&
        std::all_of(arg.begin(), arg.begin() + std::ptrdiff_t(colon), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    if (!uri) {
        path = std::string(arg);
        return true;
    }
    std::string_view rest = arg.substr(colon + 3);
    if (arg.substr(0, colon) != "file") {
        error = QStringLiteral("only local files (file://) can be read");
        return false;
    }
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(9);
    if (!rest.starts_with('/')) {
        error = QStringLiteral("the address names another computer; only local files can be read");
        return false;
    }
    path.clear();
    const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        if (i + 2 >= rest.size() || hex(rest[i + 1]) < 0 || hex(rest[i + 2]) < 0) {
            error = QStringLiteral("a %-escape of the address is broken");
            return false;
        }
        path.push_back(char(hex(rest[i + 1]) * 16 + hex(rest[i + 2])));
        i += 2;
    }
    return true;
}

int ThumbnailOne(const Options &o)
{
    constexpr std::string_view command = "thumbs";
    if (o.operands.size() != 2)
        return UsageError(command, "--one takes INPUT and OUTPUT");
    if (!o.pattern.empty() || o.recursive || o.jobs > 0)
        return UsageError(command, "-o, -r and -j do not apply to --one");
    QSize box(256, 256);
    if (!o.size.empty() && !parseSize(o.size, true, box))
        return UsageError(command, "--size wants N or WIDTHxHEIGHT");
    batch::Job job;
    QString error;
    if (!localPath(o.operands[0], job.input.path, error)) {
        batch::complain(command, o.operands[0], error);
        return kBatchFailed;
    }
    job.output = o.operands[1];
    // The standard's thumbnails are PNG whatever the name; a name with
    // another writable extension gets that format.
    const QString format =
        lumora::codecs::canWrite(formatOf(job.output)) ? formatOf(job.output) : QStringLiteral(".PNG");
    batch::installStopHandler();
    int failures = 0;
    std::vector<batch::Job> jobs;
    std::vector<batch::FileId> inputs;
    addJob(command, job.input.path, job.output, false, jobs, inputs, failures);
    if (!prepare(command, jobs, inputs, {}, o.overwrite, failures) || jobs.empty())
        return finish(std::max(failures, 1));
    lumora::codecs::ThumbnailRequest request;
    request.box = box;
    const lumora::codecs::Thumbnail t = makeThumbnail(jobs[0].input.path, request);
    lumora::codecs::EncodeOptions encode;
    encode.quality = o.quality;
    error = t.ok() ? withWarning(encodeAndWrite(t.image, jobs[0], encode, o.overwrite, format), t.warning)
                   : t.error;
    if (!error.isEmpty()) {
        batch::complain(command, jobs[0].input.path, error);
        ++failures;
    }
    return finish(failures);
}

} // namespace

int RunThumbs(const std::vector<std::string_view> &args)
{
    constexpr std::string_view command = "thumbs";
    Options o;
    if (const int rc = parseOptions(
            command, args,
            {Opt::Size, Opt::Quality, Opt::Output, Opt::Recursive, Opt::Jobs, Opt::Overwrite, Opt::One}, o);
        rc >= 0)
        return rc;
    if (o.one)
        return ThumbnailOne(o);
    QSize box(160, 120);
    if (!o.size.empty() && !parseSize(o.size, false, box))
        return UsageError(command, "--size wants WIDTHxHEIGHT");
    if (!o.pattern.empty())
        if (const int rc = checkPatternFormat(command, o.pattern); rc >= 0)
            return rc;
    const bool outFolderGiven = o.operands.size() == 2;
    if (o.operands.size() != (hasFolderPart(o.pattern) ? 1u : 2u))
        return UsageError(command,
                          hasFolderPart(o.pattern)
                              ? "with a folder in -o, give DIR alone: the pattern says where outputs go"
                              : "give DIR and OUTDIR");
    batch::installStopHandler();
    const std::string dir = batch::withoutTrailingSlashes(o.operands[0]);
    const std::string out = outFolderGiven ? batch::withoutTrailingSlashes(o.operands[1]) : std::string();

    // The folder asked for must be readable: a typo is not an empty folder.
    std::vector<std::string> probe;
    if (const QString error = batch::listFolder(dir, probe); !error.isEmpty()) {
        batch::complain(command, dir, error);
        return kBatchFailed;
    }
    int failures = 0;
    std::vector<batch::Job> jobs;
    std::vector<batch::FileId> inputs;
    FolderWalk walk{command, o.recursive,
                    [&](const std::string &path, const std::string &subFolder) {
                        // A sub-folder named like a picture is not one of them.
                        addJob(command, path, outputFor(path, subFolder, o, out, ".jpg"), true, jobs, inputs,
                               failures);
                    },
                    failures};
    walk.walk(dir, {});
    if (!prepare(command, jobs, inputs, out, o.overwrite, failures))
        return kBatchFailed;

    lumora::codecs::ThumbnailRequest request;
    request.box = box;
    lumora::codecs::EncodeOptions encode;
    encode.quality = o.quality;
    runJobs(
        command, jobs, threadsFor(o),
        [&](const batch::Job &job) {
            const lumora::codecs::Thumbnail t = makeThumbnail(job.input.path, request);
            return t.ok() ? withWarning(encodeAndWrite(t.image, job, encode, o.overwrite), t.warning)
                          : t.error;
        },
        failures);
    return finish(failures);
}

namespace {

// One operation of apply's chain, with its parameters.
struct ChainStep
{
    const lumora::imaging::Operation *operation;
    lumora::imaging::OperationParams params;
};
using Chain = std::vector<ChainStep>;

// "ID" or "ID:N,N,...": an operation lumora-batch offers and the numbers it
// takes. Returns -1 and adds the step, or the exit code of a usage error.
int parseStep(std::string_view command, std::string_view step, Chain &chain)
{
    const std::size_t colon = step.find(':');
    const std::string id(step.substr(0, colon));
    const lumora::imaging::Operation *op = lumora::imaging::findOperation(id.c_str());
    if (!op || !op->parse)
        return UsageError(command, "no operation '%s' (see 'lumora-batch apply --list')",
                          batch::shown(id).c_str());
    std::vector<double> numbers;
    if (colon != std::string_view::npos) {
        std::string_view rest = step.substr(colon + 1);
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            double value = 0;
            const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
            if (item.empty() || error != std::errc() || end != item.data() + item.size())
                return UsageError(command, "'%s': '%s' is not a number", batch::shown(step).c_str(),
                                  batch::shown(item).c_str());
            numbers.push_back(value);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    std::optional<lumora::imaging::OperationParams> params = op->parse(numbers);
    if (!params) {
        if (*op->arguments == 0)
            return UsageError(command, "%s takes no numbers", op->id);
        return UsageError(command, "'%s' does not fit %s:%s (see 'lumora-batch apply --list')",
                          batch::shown(step).c_str(), op->id, op->arguments);
    }
    chain.push_back({op, std::move(*params)});
    return -1;
}

int listOperations()
{
    for (const lumora::imaging::Operation &op : lumora::imaging::operations())
        if (op.parse)
            std::printf("%s%s%s\n", op.id, *op.arguments ? " " : "", op.arguments);
    return std::fflush(stdout) == 0 ? kBatchOk : kBatchFailed;
}

// A chain of only turns and mirrors, as the lossless JPEG transform takes
// it; nothing when any other step is in it.
std::optional<std::vector<lumora::codecs::JpegTurn>> losslessTurns(const Chain &chain)
{
    using lumora::codecs::JpegTurn;
    std::vector<JpegTurn> turns;
    for (const ChainStep &step : chain) {
        const std::string_view id = step.operation->id;
        if (id == "mirror")
            turns.push_back(JpegTurn::Mirror);
        else if (id == "flip")
            turns.push_back(JpegTurn::Flip);
        else if (id == "turn") {
            const int degrees = std::get<lumora::imaging::TurnParams>(step.params).degrees;
            turns.push_back(degrees == 90    ? JpegTurn::Turn90
                            : degrees == 180 ? JpegTurn::Turn180
                                             : JpegTurn::Turn270);
        } else
            return std::nullopt;
    }
    if (turns.empty())
        return std::nullopt;
    return turns;
}

// A JPEG only turned or mirrored into a JPEG: its compressed blocks are
// moved, never decoded and encoded again. Empty data when the file is not a
// JPEG the transform takes (the chain then runs on its pixels).
QByteArray turnedWithoutLoss(const batch::Job &job, std::span<const lumora::codecs::JpegTurn> turns)
{
    QFile file(NativePath::decode(job.input.path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray jpeg = file.readAll();
    if (!jpeg.startsWith("\xFF\xD8\xFF"))
        return {};
    const lumora::codecs::LosslessJpeg turned = lumora::codecs::turnJpegLosslessly(jpeg, turns);
    return turned.ok() ? turned.data : QByteArray();
}

// convert and apply: every picture decoded upright, passed through the chain
// (none for convert) and written in the output format with its metadata.
int convertFiles(std::string_view command, const Options &o, const Chain &chain)
{
    if (!o.pattern.empty() && !o.to.isEmpty())
        return UsageError(command, "give --to or -o, not both: -o's extension names the format");
    if (!o.pattern.empty()) {
        if (const int rc = checkPatternFormat(command, o.pattern); rc >= 0)
            return rc;
    } else if (o.to.size() < 2) {
        return UsageError(command, "--to EXT (or -o PATTERN) is required");
    }
    if (o.dest.empty() && !hasFolderPart(o.pattern))
        return UsageError(command, "--dest DIR is required (or a folder in -o)");
    if (o.operands.empty())
        return UsageError(command, "no files given");
    if (!o.to.isEmpty() && !lumora::codecs::canWrite(o.to))
        return UsageError(command, "cannot write %s files", batch::shown(o.to).c_str());
    const std::string dest = hasFolderPart(o.pattern) ? std::string() : o.dest;
    batch::installStopHandler();

    int failures = 0;
    std::vector<batch::Job> jobs;
    std::vector<batch::FileId> inputs;
    const std::string suffix = NativePath::encode(o.to.toLower()).toStdString();
    FolderWalk walk{command, true,
                    [&](const std::string &path, const std::string &subFolder) {
                        addJob(command, path, outputFor(path, subFolder, o, dest, suffix), true, jobs, inputs,
                               failures);
                    },
                    failures};
    for (const std::string &file : o.operands) {
        struct stat st;
        if (o.recursive && ::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            walk.walk(batch::withoutTrailingSlashes(file), {});
            continue;
        }
        // Without -r a folder is reported as an input that is not a file.
        addJob(command, file, outputFor(file, {}, o, dest, suffix), false, jobs, inputs, failures);
    }
    if (!prepare(command, jobs, inputs, dest, o.overwrite, failures))
        return kBatchFailed;
    lumora::codecs::EncodeOptions encode;
    encode.bitsPerPixel = o.bits;
    encode.quality = o.quality;
    // Turns and mirrors from JPEG to JPEG (in full colour) lose nothing.
    const auto turns = losslessTurns(chain);
    runJobs(
        command, jobs, threadsFor(o),
        [&](const batch::Job &job) {
            const QString out = formatOf(job.output).toLower();
            if (turns && o.bits == 24 && (out == QLatin1String(".jpg") || out == QLatin1String(".jpeg"))) {
                if (const QByteArray turned = turnedWithoutLoss(job, *turns); !turned.isEmpty()) {
                    if (const QString error = batch::makeFolders(folderOf(job.output)); !error.isEmpty())
                        return JobReport(error);
                    return JobReport(batch::writeFile(job.output, turned, o.overwrite));
                }
            }
            // The pixels stay in the colour space of their profile, which
            // goes with them, as do the photo's EXIF, IPTC and XMP blocks.
            DecodeRequest request;
            request.toSrgb = false;
            const DecodeResult r = decodePicture(job.input.path, request);
            if (!r.ok())
                return JobReport(r.error);
            QImage image = r.image;
            for (const ChainStep &step : chain) {
                image = step.operation->apply(image, step.params);
                if (image.isNull())
                    return JobReport(QStringLiteral("%1 gave no picture (too large, or nothing left to keep)")
                                         .arg(QLatin1String(step.operation->id)));
            }
            lumora::codecs::EncodeOptions withMetadata = encode;
            withMetadata.metadata = r.metadata;
            return JobReport(withWarning(encodeAndWrite(image, job, withMetadata, o.overwrite), r.warning),
                             r.note);
        },
        failures);
    return finish(failures);
}

} // namespace

int RunConvert(const std::vector<std::string_view> &args)
{
    constexpr std::string_view command = "convert";
    Options o;
    if (const int rc = parseOptions(command, args,
                                    {Opt::Bits, Opt::Quality, Opt::Output, Opt::Recursive, Opt::Jobs, Opt::To,
                                     Opt::Dest, Opt::Overwrite},
                                    o);
        rc >= 0)
        return rc;
    return convertFiles(command, o, {});
}

int RunApply(const std::vector<std::string_view> &args)
{
    constexpr std::string_view command = "apply";
    Options o;
    if (const int rc = parseOptions(command, args,
                                    {Opt::Op, Opt::List, Opt::Bits, Opt::Quality, Opt::Output, Opt::Recursive,
                                     Opt::Jobs, Opt::To, Opt::Dest, Opt::Overwrite},
                                    o);
        rc >= 0)
        return rc;
    if (o.list) {
        if (args.size() != 1)
            return UsageError(command, "--list takes nothing else");
        return listOperations();
    }
    if (o.ops.empty())
        return UsageError(command, "give at least one --op ID[:N,...] (see 'lumora-batch apply --list')");
    Chain chain;
    for (std::string_view step : o.ops)
        if (const int rc = parseStep(command, step, chain); rc >= 0)
            return rc;
    return convertFiles(command, o, chain);
}
