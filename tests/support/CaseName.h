#pragma once
// Names and printouts for the cases of parameterised suites. GoogleTest names
// a case after what the suite's name generator returns, which must be made of
// letters, digits and '_' only; without one the cases are /0 ... /N and a
// failing case prints its struct as raw bytes.

#include <QSize>

#include <ostream>
#include <string>
#include <string_view>

namespace lumora::testing {

// Every run of characters GoogleTest refuses in a name becomes one '_';
// "too small for the box" -> "too_small_for_the_box", ".JPG" -> "JPG".
inline std::string caseName(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) {
            gap = !name.empty();
            continue;
        }
        if (gap)
            name += '_';
        gap = false;
        name += c;
    }
    return name.empty() ? std::string("empty") : name;
}

inline std::string sizeName(QSize s)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

} // namespace lumora::testing

// Found by GoogleTest's printer through argument-dependent lookup, so a QSize
// in a failing expectation prints as "WxH" instead of its bytes.
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << lumora::testing::sizeName(s);
}
