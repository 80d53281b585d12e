#pragma once
// The help index: the topic titles in the order the index lists them, each
// with the page that explains it (several titles share a page), and the
// typed-prefix search of the index box. No widgets.
#include <QString>
#include <span>

namespace help {

struct Topic
{
    const char *title;
    const char *page; // a file under Help/, spelt as callers spell it
};

std::span<const Topic> topics();

// The first title that starts with `typed`, ignoring case; -1 when none does
// or nothing is typed.
int findByPrefix(const QString &typed);

} // namespace help
