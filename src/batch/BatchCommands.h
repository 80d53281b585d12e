#pragma once
// lumora-batch: the program's work without windows, for scripts. Each
// subcommand is one entry of the table in main.cpp; a new one adds a function
// with this signature and a line there.

#include <cstdio>
#include <string_view>
#include <vector>

struct BatchCommand
{
    std::string_view name;
    std::string_view usage; // shown by "lumora-batch help" and "COMMAND --help"
    int (*run)(const std::vector<std::string_view> &args);
};

// Exit codes shared by the subcommands.
constexpr int kBatchOk = 0;
constexpr int kBatchFailed = 1; // something asked for could not be done; stderr says what
constexpr int kBatchUsage = 2;
constexpr int kBatchStopped = 130; // ended early by SIGINT or SIGTERM, as shells report it

// "find --kind N [--start DIR] [-0]"
int RunFind(const std::vector<std::string_view> &args);
// "thumbs [OPTIONS] DIR [OUTDIR]" and "thumbs --one [--size N] INPUT OUTPUT"
int RunThumbs(const std::vector<std::string_view> &args);
// "convert [--to EXT] [OPTIONS] [--dest DIR] [--] FILES..."
int RunConvert(const std::vector<std::string_view> &args);
// "apply --op ID[:N,...] [--op ...] --to EXT [OPTIONS] --dest DIR [--] FILES..." and "apply --list"
int RunApply(const std::vector<std::string_view> &args);
// "kinds": the catalogue's kinds, one a line
int RunKinds(const std::vector<std::string_view> &args);

// A command's usage error: "lumora-batch COMMAND: WHAT" and the command's
// usage on stderr; returns kBatchUsage.
int UsageError(std::string_view command, const char *format, ...) __attribute__((format(printf, 2, 3)));
