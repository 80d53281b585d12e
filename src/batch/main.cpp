// lumora-batch: dispatches to one subcommand by its name.

#include "BatchCommands.h"

#include <cstdio>
#include <iterator>

namespace {

int RunHelp(const std::vector<std::string_view> &args);

const BatchCommand kCommands[] = {
    {"find", "find --kind N [--start DIR]   list every file of kind N (0-37) in walk order", RunFind},
    {"help", "help                          this list", RunHelp},
};

int RunHelp(const std::vector<std::string_view> &)
{
    std::printf("usage: lumora-batch COMMAND [ARGS]\n");
    for (const BatchCommand &command : kCommands)
        std::printf("  lumora-batch %.*s\n", int(command.usage.size()), command.usage.data());
    return kBatchOk;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        RunHelp({});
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
