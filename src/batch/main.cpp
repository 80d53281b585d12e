// lumora-batch: dispatches to one subcommand by its name, and answers
// --help, -h and --version as command-line tools do.

#include "BatchCommands.h"
#include "BatchFiles.h"
#include "core/AppVersion.h"
#include "core/FileCatalog.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace {

// Runs one subcommand per call: main takes the first argument as an option of its own or as a
// command name, looks the name up in kCommands and passes the remaining arguments to that entry's
// function, whose return value becomes the exit code. The usage texts come from the same table, so
// help and dispatch read one list. RunHelp is itself an entry and also searches the table, which
// is why it is declared ahead of it. Requested help goes to stdout, while usage shown because of a
// mistake goes to stderr.
int RunHelp(const std::vector<std::string_view> &args);
void PrintUsage(std::FILE *to);

// Table order is the order of the printed usage. Each usage text starts with the command's own
// name, because the printers put only "lumora-batch " before it; a second form inside a text, as
// in thumbs and apply, has to spell out that prefix itself. The list of commands in RunHelp's
// error message is typed separately and does not follow this table.
const BatchCommand kCommands[] = {
    {"find",
     "find --kind N [--start DIR] [-0|--null]\n"
     "      every file of kind N (0-37, see 'kinds') under DIR (default /) in walk order, one path a\n"
     "      line as its exact bytes; -0 ends each with a NUL instead, for names holding a newline.\n"
     "      Folders it cannot open are passed over; a DIR it cannot open is an error (exit 1).",
     RunFind},
    {"thumbs",
     "thumbs [--size WxH] [--quality N] [-o PATTERN] [-r] [-j N] [--overwrite] DIR [OUTDIR]\n"
     "      a thumbnail (default box 160x120, JPEG unless PATTERN names another format) of every\n"
     "      picture in DIR, written to OUTDIR as soon as it is made; -r takes DIR's sub-folders\n"
     "      too, into the same sub-folders of OUTDIR. OUTDIR is left out when PATTERN has a\n"
     "      folder part.\n"
     "  lumora-batch thumbs --one [--size N|WxH] [--quality N] [--overwrite] INPUT OUTPUT\n"
     "      the thumbnail of one picture (INPUT a file or a file:// URI) in a box N pixels a side\n"
     "      (default 256), written to OUTPUT as PNG unless its extension names another format;\n"
     "      the form file managers call through lumora.thumbnailer.",
     RunThumbs},
    {"convert",
     "convert --to EXT [--bits N] [--quality N] [-o PATTERN] [-r] [-j N] [--overwrite] --dest DIR\n"
     "        [--] FILES...\n"
     "      each picture converted to DIR/NAME.EXT at N bits per pixel (default 24); with -o the\n"
     "      format follows PATTERN's extension (no --to), and a PATTERN with a folder part needs no\n"
     "      --dest. -r walks the folders among FILES, into the same sub-folders of DIR.",
     RunConvert},
    {"apply",
     "apply --op ID[:N,...] [--op ...] --to EXT [--bits N] [--quality N] [-o PATTERN] [-r] [-j N]\n"
     "      [--overwrite] --dest DIR [--] FILES...\n"
     "      each picture turned upright by its EXIF orientation, passed through the operations in\n"
     "      the order given (\"--op median:5,5 --op gamma:1.2\") and written as convert writes.\n"
     "  lumora-batch apply --list\n"
     "      the operations, one a line: the id, then the numbers it takes after \"ID:\".",
     RunApply},
    {"kinds", "kinds\n      the 38 kinds of file: number, caption and wildcard list, tab-separated",
     RunKinds},
    {"help", "help [COMMAND]\n      this text, or one command's usage", RunHelp},
};

// What several commands share, printed once after the table.
constexpr const char *kOptionRules =
    "Options:\n"
    "  --quality N   1-100, for JPEG, WebP and AVIF output (default 90)\n"
    "  -o PATTERN    the output name: %s the input's name without extension, %e its extension,\n"
    "                %% a percent sign; a relative folder part is taken from the input's folder\n"
    "  -r            enter sub-folders\n"
    "  -j N          N pictures at a time (default: one per core); messages keep the input order\n"
    "  --overwrite   replace outputs that exist\n"
    "  -h, --help    usage (also after a command); --version the version\n"
    "Options may come anywhere before '--'; an unknown one is refused (exit 2). A progress line\n"
    "is shown when stderr is a terminal.\n";

// Printed only with the full usage, after kOptionRules; the usage of a single command leaves both
// out.
constexpr const char *kOutputRules =
    "thumbs, convert and apply check every input and output name before writing anything:\n"
    "  - two inputs that would make the same output, or an output that is one of the inputs\n"
    "    (also with --overwrite), stop the run before anything is written (exit 1);\n"
    "  - an output that exists is left as it is and reported, the others are made (exit 1),\n"
    "    unless --overwrite is given; every file is written whole or not at all;\n"
    "  - an input that is missing or not a regular file (a folder, a FIFO, a device) is\n"
    "    reported and the others are made (exit 1).\n"
    "Names are taken, listed and written as their exact bytes; names in messages have control\n"
    "characters and bytes that are not UTF-8 escaped (\\n, \\xNN).\n"
    "Exit: 0 done, 1 something failed (stderr says what), 2 usage, 130 stopped by SIGINT or\n"
    "SIGTERM (what was done so far is kept).\n";

// Exact, case-sensitive match: "thumbs" is found, "thumb" and an empty name give null. The pointer
// leads into the static table, so callers may keep it and must not free it.
const BatchCommand *findCommand(std::string_view name)
{
    for (const BatchCommand &command : kCommands)
        if (command.name == name)
            return &command;
    return nullptr;
}

void PrintCommandUsage(std::FILE *to, const BatchCommand &command)
{
    // A string_view carries its length and promises no closing NUL, so the length goes in as the
    // precision, which printf requires to be an int.
    std::fprintf(to, "usage: lumora-batch %.*s\n", int(command.usage.size()), command.usage.data());
}

void PrintUsage(std::FILE *to)
{
    std::fprintf(to, "usage: lumora-batch COMMAND [ARGS]\n");
    for (const BatchCommand &command : kCommands)
        std::fprintf(to, "  lumora-batch %.*s\n", int(command.usage.size()), command.usage.data());
    // Written with fputs because the text holds literal %s, %e and %% for the reader, which a
    // printf format would try to interpret.
    std::fputs(kOptionRules, to);
    std::fputs(kOutputRules, to);
}

int RunHelp(const std::vector<std::string_view> &args)
{
    if (args.empty()) {
        PrintUsage(stdout);
        return kBatchOk;
    }
    // Any count other than one skips the lookup and ends in the error below; args[0] exists there
    // because an empty list has already returned.
    const BatchCommand *command = args.size() == 1 ? findCommand(args[0]) : nullptr;
    if (!command) {
        std::fprintf(
            stderr,
            "lumora-batch help: no command '%s' (the commands: find, thumbs, convert, apply, kinds)\n",
            batch::shown(args[0]).c_str());
        return kBatchUsage;
    }
    PrintCommandUsage(stdout, *command);
    return kBatchOk;
}

// Looks for a help request before the command parses anything, so "convert --to png -h" prints
// usage and converts nothing. The scan ends at "--", since what follows is a file name: in
// "convert --to png --dest out -- -h" the last word is an input.
bool asksForHelp(const std::vector<std::string_view> &args)
{
    for (std::string_view arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

} // namespace

// Prints the command's name, the formatted message and then that command's usage, and returns the
// usage exit code so a caller can write "return UsageError(...)". Text from the user belongs in
// the arguments, not in format, where a % would be read as a conversion. A name that is not in the
// table gets the message alone.
int UsageError(std::string_view command, const char *format, ...)
{
    std::fprintf(stderr, "lumora-batch %.*s: ", int(command.size()), command.data());
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    if (const BatchCommand *c = findCommand(command))
        PrintCommandUsage(stderr, *c);
    return kBatchUsage;
}

int RunKinds(const std::vector<std::string_view> &args)
{
    if (!args.empty())
        return UsageError("kinds", "takes no arguments ('%s' given)", batch::shown(args[0]).c_str());
    const TFileCatalog catalog;
    for (int i = 0; i < TFileCatalog::KindCount; ++i)
        std::printf("%d\t%s\t%s\n", i, catalog.KindCaptions[i].trimmed().toUtf8().constData(),
                    catalog.KindPatterns[i].toUtf8().constData());
    // Output may still sit in stdio's buffer here, so a full disk or a failing device can first
    // show at the flush; its result decides the exit code.
    return std::fflush(stdout) == 0 ? kBatchOk : kBatchFailed;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        // Asked for nothing: the usage goes where errors go.
        PrintUsage(stderr);
        return kBatchUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return kBatchOk;
    }
    if (name == "--version") {
        std::printf("lumora-batch %s\n", LUMORA_VERSION);
        return kBatchOk;
    }
    // Has to come after the tests for --help, -h and --version, which also begin with a dash and
    // would be refused here.
    if (name.starts_with('-')) {
        std::fprintf(stderr,
                     "lumora-batch: unknown option '%s' (a command comes first; try 'lumora-batch --help')\n",
                     batch::shown(name).c_str());
        return kBatchUsage;
    }
    if (const BatchCommand *command = findCommand(name)) {
        // argc is at least 2 here, so the range is valid, and empty when only the command was
        // given. The views point into argv, which lasts as long as the program.
        const std::vector<std::string_view> args(argv + 2, argv + argc);
        // RunHelp is exempt because it reads its argument as the name of a command to look up.
        if (command->run != RunHelp && asksForHelp(args)) {
            PrintCommandUsage(stdout, *command);
            return kBatchOk;
        }
        return command->run(args);
    }
    std::fprintf(stderr, "lumora-batch: unknown command '%s' (try 'lumora-batch --help')\n",
                 batch::shown(name).c_str());
    return kBatchUsage;
}
