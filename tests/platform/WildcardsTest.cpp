// The matcher lives in core; it is tested here beside NativePath, whose
// escaped bytes it must match as the walker reads them.
#include "core/Wildcards.h"

#include "NativePath.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct WildcardCase
{
    const char *name;
    std::string pattern; // bytes; UTF-8 where the case is text
    std::string subject;
    bool bytes; // expected from the byte form
    bool text;  // expected from the text form (decoded as file names are)
};

// Shows the case by its name in test output instead of as raw bytes.
void PrintTo(const WildcardCase &c, std::ostream *os)
{
    *os << c.name;
}

class WildcardMatch : public ::testing::TestWithParam<WildcardCase>
{
};

TEST_P(WildcardMatch, BytesAndText)
{
    const WildcardCase &c = GetParam();
    EXPECT_EQ(Wildcards::matchBytes(c.subject, c.pattern), c.bytes) << "bytes";
    const QString subject = NativePath::decode(c.subject);
    const QString pattern = NativePath::decode(c.pattern);
    EXPECT_EQ(Wildcards::matchText(subject, pattern), c.text) << "text";
    EXPECT_EQ(Wildcards::matchFolded(subject.toCaseFolded(), pattern.toCaseFolded()), c.text) << "folded";
}

const WildcardCase kCases[] = {
    {"EmptyPatternMatchesOnlyEmpty", "", "", true, true},
    {"EmptyPatternRejectsName", "", "a", false, false},
    {"StarMatchesEmpty", "*", "", true, true},
    {"StarMatchesAnything", "*", "any/path.jpg", true, true},
    {"TrailingStar", "ab*", "abc.def", true, true},
    {"TrailingStarNeedsPrefix", "ab*", "xabc", false, false},
    {"SeveralTrailingStars", "a**", "a", true, true},
    {"StarCrossesSeparators", "*/x.jpg", "dir/sub/x.jpg", true, true},
    {"StarBacktracks", "*a*b", "aXbXaXb", true, true},
    {"StarMatchesLiteralStar", "a*", "a*b", true, true},
    {"QuestionIsOneChar", "?.txt", "a.txt", true, true},
    {"QuestionNotZero", "?.txt", ".txt", false, false},
    {"QuestionNotTwo", "?.txt", "ab.txt", false, false},
    {"QuestionTakesTwoByteChar", "?.txt", "\xC3\xA9.txt", true, true},
    {"QuestionTakesSurrogatePair", "?.png", "\xF0\x9F\x98\x80.png", true, true},
    {"AsciiCaseIgnored", "*.JPG", "photo.jpg", true, true},
    {"AsciiCaseIgnoredInName", "*.jpg", "PHOTO.JPG", true, true},
    // The byte form folds ASCII only; the text form folds every letter.
    {"NonAsciiCaseOnlyInText", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", false, true},
    {"NonAsciiExact", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true, true},
    // Bytes that are not UTF-8 compare exactly; '?' takes a stray byte.
    {"InvalidByteExact", "a\xFF", "a\xFF", true, true},
    {"InvalidByteNotFolded", "a\xFF", "a\xDF", false, false},
    {"QuestionTakesInvalidByte", "a?.b", "a\xFF.b", true, true},
    {"StarOverInvalidBytes", "*.jpg", "\xFE\xFF.jpg", true, true},
};

INSTANTIATE_TEST_SUITE_P(Wildcards, WildcardMatch, ::testing::ValuesIn(kCases),
                         [](const auto &testParam) { return std::string(testParam.param.name); });

} // namespace
