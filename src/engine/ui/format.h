#pragma once
// Number formatting in the patterns the interface texts use, always with
// the invariant culture ('.' for decimals, ',' between thousands), rounding
// halves away from zero:
//   formatNumber(7, "00")          "07"      formatNumber(74, "00:00")   "00:74"
//   formatNumber(3.25, "00.0")     "03.3"    formatNumber(1234.5, "N1")  "1,234.5"
//   formatNumber(5, "D2")          "05"      formatNumber(0.5, "#.##")   ".5"
//   formatComposite("{0:D2}:{1:D2}", {9, 5})  "09:05"
// Custom patterns take 0 and # digit places, one '.', ',' for thousands,
// '%' (times 100), quoted or backslash-escaped literals, and ';' sections
// (positive;negative;zero); other characters stand as they are, digits
// that do not fit go in front. Standard patterns: D (whole numbers, with a
// minimum of digits), F (fixed decimals), N (thousands and decimals), P
// (percent), G (general), X (hexadecimal), each with an optional count.
//
// A float is taken at its 7 significant digits first, and a double at its
// 15, so 1.15 formats to one decimal as the 1.2 a designer expects, not as
// the 1.1 its stored binary value (1.1499999...) would round to.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

std::string formatNumber(double value, std::string_view pattern);
std::string formatNumber(float value, std::string_view pattern);
std::string formatNumber(long long value, std::string_view pattern);
std::string formatNumber(int value, std::string_view pattern);

// The plain text of a number, as the game's "text " + number lines show it:
// integers in full, floats with up to 7 significant digits, doubles 15.
std::string toText(int value);
std::string toText(long long value);
std::string toText(float value);
std::string toText(double value);

struct FormatArg {
    FormatArg(int v) : value(static_cast<long long>(v)) {}
    FormatArg(long v) : value(static_cast<long long>(v)) {}
    FormatArg(long long v) : value(v) {}
    FormatArg(unsigned v) : value(static_cast<long long>(v)) {}
    FormatArg(float v) : value(v) {}
    FormatArg(double v) : value(v) {}
    FormatArg(const char* v) : value(std::string(v)) {}
    FormatArg(std::string v) : value(std::move(v)) {}
    FormatArg(std::string_view v) : value(std::string(v)) {}
    std::variant<long long, float, double, std::string> value;
};

// "{index[,alignment][:pattern]}" items filled from the arguments; "{{" and
// "}}" stand for braces. A bad item or a missing argument is left as written.
std::string formatComposite(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace eng
