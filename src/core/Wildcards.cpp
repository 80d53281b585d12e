#include "Wildcards.h"

#include <array>

namespace Wildcards {
namespace {

constexpr std::array<unsigned char, 256> makeFoldTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = (i >= 'A' && i <= 'Z') ? static_cast<unsigned char>(i + 32) : static_cast<unsigned char>(i);
    return t;
}
constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

// Greedy match with one saved star: on a mismatch the last '*' takes one
// more character and matching resumes after it. Linear in the name for each
// star, without recursion, so hostile names cannot blow the stack.
//   isStar/isAny(i): pattern unit i is '*' / '?'
//   same(pi, si):    pattern unit pi matches name unit si literally
//   next(si):        the name unit after the character starting at si
template <typename IsStar, typename IsAny, typename Same, typename Next>
bool glob(std::size_t nameSize, std::size_t patternSize, IsStar isStar, IsAny isAny, Same same, Next next)
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t si = 0, pi = 0, starP = none, starS = 0;
    while (si < nameSize) {
        if (pi < patternSize && isStar(pi)) {
            starP = pi++;
            starS = si;
        } else if (pi < patternSize && isAny(pi)) {
            ++pi;
            si = next(si);
        } else if (pi < patternSize && same(pi, si)) {
            ++pi;
            ++si;
        } else if (starP != none) {
            pi = starP + 1;
            si = starS = next(starS);
        } else {
            return false;
        }
    }
    while (pi < patternSize && isStar(pi))
        ++pi;
    return pi == patternSize;
}

} // namespace

unsigned char foldByte(char c)
{
    return kFold[static_cast<unsigned char>(c)];
}

bool matchBytes(std::string_view name, std::string_view pattern)
{
    return glob(
        name.size(), pattern.size(), [&](std::size_t i) { return pattern[i] == '*'; },
        [&](std::size_t i) { return pattern[i] == '?'; },
        [&](std::size_t p, std::size_t s) { return foldByte(pattern[p]) == foldByte(name[s]); },
        [&](std::size_t i) {
            ++i;
            while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
                ++i;
            return i;
        });
}

bool matchFolded(QStringView foldedName, QStringView foldedPattern)
{
    const QStringView s = foldedName, p = foldedPattern;
    return glob(
        static_cast<std::size_t>(s.size()), static_cast<std::size_t>(p.size()),
        [&](std::size_t i) { return p[qsizetype(i)] == u'*'; },
        [&](std::size_t i) { return p[qsizetype(i)] == u'?'; },
        [&](std::size_t pi, std::size_t si) { return p[qsizetype(pi)] == s[qsizetype(si)]; },
        [&](std::size_t i) {
            const auto at = qsizetype(i);
            const bool pair = s[at].isHighSurrogate() && at + 1 < s.size() && s[at + 1].isLowSurrogate();
            return i + (pair ? 2 : 1);
        });
}

bool matchText(const QString &name, const QString &pattern)
{
    return matchFolded(name.toCaseFolded(), pattern.toCaseFolded());
}

} // namespace Wildcards
