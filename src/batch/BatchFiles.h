#pragma once
// What the lumora-batch commands share about files: names kept as the exact
// bytes the shell or the folder gave (a name that is not valid UTF-8 is still
// a name a script can hand back), checks of inputs before anything is
// written, outputs that never replace a file unless asked, and messages that
// quote a name without letting its control characters reach the terminal.
//
// Paths are std::string holding bytes; NativePath::decode gives the QString
// form the codecs take, NativePath::encode turns it back.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace batch {

// A name as it may go to stderr: control characters, backslashes and bytes
// that are not UTF-8 come out escaped (\n, \t, \\, \xNN), so a name holding a
// newline stays on one line and a terminal never sees an escape sequence.
std::string shown(std::string_view bytes);
std::string shown(const QString &text);

// Prints "lumora-batch COMMAND: WHAT: WHY" to stderr, both parts escaped.
void complain(std::string_view command, std::string_view what, const QString &why);

// Called once at the start of a command, on the main thread: from then on
// SIGINT and SIGTERM set stopFlag(), and the command finishes the step it is
// in and ends with kBatchStopped.
void installStopHandler();
const std::atomic<bool> &stopFlag();

struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
};

// One input picture, checked: it exists and is a regular file.
struct Input
{
    std::string path; // exact bytes, as given or listed
    FileId id;
};

// stat() of the path (links followed). Returns the reason it cannot be an
// input (missing, a folder, a FIFO...), empty when it is a regular file.
// `exists` tells whether `id` was filled in; `folder` whether it is one.
QString checkInput(const std::string &path, FileId &id, bool &exists, bool &folder);

// A folder's entries as exact bytes in name order (ASCII letters without
// regard to case, ties by bytes), "." and ".." left out. Returns the error,
// empty on success.
QString listFolder(const std::string &folder, std::vector<std::string> &names);

// The folder and its missing parents; an error when something in the way is
// not a folder.
QString makeFolders(const std::string &folder);

// "a/b.c.png" -> "b.c"
std::string baseName(std::string_view path);
std::string withoutTrailingSlashes(std::string path);

// One planned write per input. plan() refuses (returns false, after naming
// each problem on stderr) when two different inputs would make the same
// output, or when an output is one of the inputs: then nothing must be
// written. An output that exists already is dropped from the plan with an
// error unless replacing is allowed; `failures` counts those.
struct Job
{
    Input input;
    std::string output;
};
bool plan(std::string_view command, std::vector<Job> &jobs, const std::vector<FileId> &allInputs,
          bool overwrite, int &failures);

// Writes `data` to `path` atomically: into a new file beside it, synced, then
// renamed over it, so a reader sees the old file or the new one and a failed
// write leaves the old one. Unless `replace`, an existing file is never
// replaced, also one that appeared after the plan was made. A replaced file
// keeps its permissions; a new one gets the usual ones (0666 less umask).
// Returns the error, empty on success.
QString writeFile(const std::string &path, const QByteArray &data, bool replace);

} // namespace batch
