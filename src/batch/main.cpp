// lumora-batch: dispatches to one subcommand by its name.

#include "BatchCommands.h"

#include <cstdio>
#include <iterator>

namespace {

int RunHelp(const std::vector<std::string_view> &args);
void PrintUsage(std::FILE *to);

const BatchCommand kCommands[] = {
    {"find",
     "find --kind N [--start DIR] [-0|--null]\n"
     "      every file of kind N (0-37) under DIR (default /) in walk order, one path a line as its\n"
     "      exact bytes; -0 ends each with a NUL instead, for names holding a newline. Folders it\n"
     "      cannot open are passed over; a DIR it cannot open is an error (exit 1).",
     RunFind},
    {"thumbs",
     "thumbs [--size WxH] [--overwrite] DIR OUTDIR\n"
     "      a JPEG thumbnail OUTDIR/NAME.jpg (default box 160x120) of every picture in DIR, each\n"
     "      written as soon as it is made. Sub-folders are not entered.",
     RunThumbs},
    {"convert",
     "convert --to EXT [--bits N] [--overwrite] --dest DIR [--] FILES...\n"
     "      each picture converted to DIR/NAME.EXT at N bits per pixel (default 24).",
     RunConvert},
    {"help", "help\n      this list", RunHelp},
};

// What thumbs and convert share, printed once after the table.
constexpr const char *kOutputRules =
    "thumbs and convert check every input and output name before writing anything:\n"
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

void PrintUsage(std::FILE *to)
{
    std::fprintf(to, "usage: lumora-batch COMMAND [ARGS]\n");
    for (const BatchCommand &command : kCommands)
        std::fprintf(to, "  lumora-batch %.*s\n", int(command.usage.size()), command.usage.data());
    std::fputs(kOutputRules, to);
}

int RunHelp(const std::vector<std::string_view> &)
{
    PrintUsage(stdout);
    return kBatchOk;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        // Asked for nothing: the usage goes where errors go.
        PrintUsage(stderr);
        return kBatchUsage;
    }
    const std::string_view name = argv[1];
    for (const BatchCommand &command : kCommands) {
        if (command.name == name)
            return command.run(std::vector<std::string_view>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "lumora-batch: unknown command '%s' (try 'lumora-batch help')\n", argv[1]);
    return kBatchUsage;
}
