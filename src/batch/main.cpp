// lumora-batch: dispatches to one subcommand by its name.

#include "BatchCommands.h"

#include <cstdio>
#include <iterator>

namespace {

int RunHelp(const std::vector<std::string_view> &args);
void PrintUsage(std::FILE *to);

const BatchCommand kCommands[] = {
    {"find", "find --kind N [--start DIR]   list every file of kind N (0-37) in walk order", RunFind},
    {"thumbs", "thumbs --size WxH DIR OUTDIR   a JPEG thumbnail of every picture in DIR", RunThumbs},
    {"convert", "convert --to EXT [--bits N] --dest DIR FILES...   convert pictures", RunConvert},
    {"help", "help                          this list", RunHelp},
};

void PrintUsage(std::FILE *to)
{
    std::fprintf(to, "usage: lumora-batch COMMAND [ARGS]\n");
    for (const BatchCommand &command : kCommands)
        std::fprintf(to, "  lumora-batch %.*s\n", int(command.usage.size()), command.usage.data());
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
