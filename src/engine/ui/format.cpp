/*
 * Turns numbers into text from standard patterns such as N2, from custom digit patterns and from
 * composite strings with numbered items. formatComposite hands each number to formatNumber, which
 * tests for a standard pattern first and treats the rest as custom. Custom, F, N and P patterns
 * reduce the value to decimal digits with decimalOf and round that string in roundedDigits, so
 * halves are judged on decimal digits. The sign is lost in that step and put back by the caller.
 */
#include "engine/ui/format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace eng {

namespace {

// The first snprintf only measures; the second writes into a buffer with one extra byte for the
// terminator, which the resize drops. A failed measurement gives an empty string.
std::string printf1(const char* fmt, int precision, double v) {
    const int n = std::snprintf(nullptr, 0, fmt, precision, v);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, precision, v);
    s.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return s;
}

// A number as decimal digits: value = 0.digits × 10^point. Doubles and
// floats are taken at their significant digits (15 and 7) first, as the
// decimal a designer wrote, not as their binary value.
struct Decimal {
    // 1234.5 is held as "12345" with point 4, and 0.05 as "5" with point -1.
    std::string digits;  // no sign, no leading zeros ("" for zero)
    int point = 0;       // digits before the decimal point (may be <= 0)
};

// Keeps the magnitude only. A float 1.15 at 7 digits prints as 1.150000e+00 and becomes digits 115
// with point 1, which later rounds up as a true half.
Decimal decimalOf(double v, int significant) {
    Decimal d;
    v = std::abs(v);
    if (v == 0) return d;
    const std::string s = printf1("%.*e", significant - 1, v);  // "1.234500e+03"
    const std::size_t e = s.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits += s[i];
    // The exponent counts from the first digit, while point counts from in front of it: 1.2345e+03
    // gives 3 + 1 = 4.
    d.point = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounded half away from zero to `decimals` places: integer digits (empty
// for zero) and exactly `decimals` fraction digits.
void roundedDigits(const Decimal& d, int decimals, std::string& whole, std::string& frac) {
    // All digits up to `decimals` places, zero-padded on both sides.
    const int lead = d.point > 0 ? d.point : 0;
    std::string fixed(static_cast<std::size_t>(lead + decimals), '0');
    // First digit beyond the kept places, or 0 when there is none. For 0.05 at one decimal the 5
    // lands here and the result is 0.1.
    char next = '0';
    for (std::size_t i = 0; i < d.digits.size(); ++i) {
        const int place = d.point - 1 - static_cast<int>(i);  // 0 = units, -1 = tenths
        const int at = lead - 1 - place;                      // index into `fixed`
        if (at < 0) continue;
        if (at < static_cast<int>(fixed.size()))
            fixed[static_cast<std::size_t>(at)] = d.digits[i];
        else if (at == static_cast<int>(fixed.size()))
            next = d.digits[i];
    }
    // The sign is already gone, so rounding up moves away from zero. The carry runs left over
    // nines: 9.96 at one decimal is held as 99 with next 6, turns to 00 and gains a leading 1.
    if (next >= '5') {
        int i = static_cast<int>(fixed.size()) - 1;
        while (i >= 0 && fixed[static_cast<std::size_t>(i)] == '9') fixed[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++fixed[static_cast<std::size_t>(i)];
        else
            fixed.insert(fixed.begin(), '1');
    }
    // Measured after the carry, so a digit gained in front counts as an integer digit: 100 splits
    // into 10 and 0.
    const std::size_t intLen = fixed.size() - static_cast<std::size_t>(decimals);
    whole = fixed.substr(0, intLen);
    frac = fixed.substr(intLen);
    const std::size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "" : whole.substr(nz);
}

// A comma goes in where the digits still to come are a multiple of three: 1234567 gets them before
// the 2 and the 5. The input must carry no sign.
std::string grouped(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// An empty string counts as zero too, which covers a fraction with no decimals.
bool allZero(const std::string& s) { return s.find_first_not_of('0') == std::string::npos; }

// NaN is tested first, since it compares false with zero and would otherwise come out as Infinity.
std::string nonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// ---- custom patterns ---------------------------------------------------------

struct Token {
    enum Kind { Zero, Hash, Point, Group, Percent, Literal } kind;
    std::string text;
};

// Splits at semicolons that are neither quoted nor escaped. There is at least one entry, possibly
// empty, so index 0 can be read unchecked. The views point into p and must not outlive its
// characters.
std::vector<std::string_view> sections(std::string_view p) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(p.substr(start));
    return out;
}

// Quoted and escaped characters become Literal tokens, so a quoted 0 or % has no number meaning
// later. An unclosed quote runs to the end of the section.
std::vector<Token> tokenize(std::string_view p) {
    std::vector<Token> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        switch (c) {
            case '0': out.push_back({Token::Zero, "0"}); break;
            case '#': out.push_back({Token::Hash, "#"}); break;
            case '.': out.push_back({Token::Point, "."}); break;
            case ',': out.push_back({Token::Group, ","}); break;
            case '%': out.push_back({Token::Percent, "%"}); break;
            case '\\':
                if (i + 1 < p.size()) out.push_back({Token::Literal, std::string(1, p[++i])});
                break;
            case '\'':
            case '"': {
                const std::size_t end = p.find(c, i + 1);
                const std::size_t stop = end == std::string_view::npos ? p.size() : end;
                out.push_back({Token::Literal, std::string(p.substr(i + 1, stop - i - 1))});
                i = stop;
                break;
            }
            default: out.push_back({Token::Literal, std::string(1, c)}); break;
        }
    }
    return out;
}

// Chooses a section, classifies its tokens, scales and rounds the value, then walks the tokens and
// fills in digits. The rounding needs the place counts from the classifying step, so the order
// matters.
std::string customFormat(double value, int sig, std::string_view pattern) {
    const auto secs = sections(pattern);
    std::string_view sec = secs[0];
    bool sectionSign = false;
    // A negative section supplies its own sign. When it is absent or empty, the first section is
    // used with a minus in front.
    if (value < 0 && secs.size() >= 2 && !secs[1].empty()) {
        sec = secs[1];
        sectionSign = true;
    }
    std::vector<Token> toks = tokenize(sec);

    std::size_t point = toks.size();
    for (std::size_t i = 0; i < toks.size(); ++i)
        if (toks[i].kind == Token::Point) {
            point = i;
            break;
        }
    // Later points are plain text.
    for (std::size_t i = point + 1; i < toks.size(); ++i)
        if (toks[i].kind == Token::Point) toks[i].kind = Token::Literal;
    auto isDigit = [](const Token& t) { return t.kind == Token::Zero || t.kind == Token::Hash; };

    int intPlaces = 0, minInt = 0, decPlaces = 0, minDec = 0, percents = 0, scaling = 0;
    bool seenZero = false, grouping = false;
    for (std::size_t i = 0; i < point; ++i) {
        if (isDigit(toks[i])) {
            ++intPlaces;
            if (toks[i].kind == Token::Zero) seenZero = true;
            // Once a 0 has been seen, later # places are forced as well: #0## has four places and
            // shows at least three digits.
            if (seenZero) ++minInt;
        }
    }
    // A comma between digit places asks for thousands separators. One with digit places only to
    // its left divides by 1000 and prints nothing, so 0,, shows 1234567 as 1. With none on its
    // left it stays as text.
    for (std::size_t i = 0; i < point; ++i) {
        if (toks[i].kind != Token::Group) continue;
        bool left = false, right = false;
        for (std::size_t k = 0; k < i; ++k) left = left || isDigit(toks[k]);
        for (std::size_t k = i + 1; k < point; ++k) right = right || isDigit(toks[k]);
        if (left && right) {
            grouping = true;
        } else if (left) {
            ++scaling;
        }
        toks[i].kind = left && right ? Token::Group : Token::Literal;
        if (left && !right) toks[i].text.clear();
    }
    for (std::size_t i = point + 1; i < toks.size(); ++i) {
        if (toks[i].kind == Token::Group) {
            toks[i].kind = Token::Literal;
            toks[i].text.clear();
        }
        if (isDigit(toks[i])) {
            ++decPlaces;
            // The last 0 after the point fixes the minimum: 0.0#0 shows at least three decimals,
            // 0.0## at least one.
            if (toks[i].kind == Token::Zero) minDec = decPlaces;
        }
    }
    for (const Token& t : toks) percents += t.kind == Token::Percent ? 1 : 0;

    double v = value;
    for (int i = 0; i < percents; ++i) v *= 100;
    for (int i = 0; i < scaling; ++i) v /= 1000;
    std::string whole, frac;
    roundedDigits(decimalOf(v, sig), decPlaces, whole, frac);
    const bool zero = whole.empty() && allZero(frac);
    // Zero is judged after rounding, so 0.004 with two decimals uses the third section. That
    // section has no separator left to split at, so the nested call goes no deeper.
    if (zero && secs.size() >= 3 && !secs[2].empty() && sec != secs[2]) return customFormat(0.0, sig, secs[2]);
    while (static_cast<int>(frac.size()) > minDec && frac.back() == '0') frac.pop_back();
    // Padding comes before grouping so that added zeros get separators too: 7 with 0,000 gives
    // 0,007.
    if (static_cast<int>(whole.size()) < minInt) whole.insert(0, static_cast<std::size_t>(minInt) - whole.size(), '0');

    std::string out;
    if (value < 0 && !sectionSign && !zero) out += '-';
    if (grouping) whole = grouped(whole);
    // Integer digits fill the places from the right; extra ones go in front.
    int placeNo = 0;
    // 12345 with 00:00 has five digits for four places, so extra is 1 and the leading 1 joins the
    // first place, giving 123:45. A negative extra means # places on the left stay empty. Grouped
    // digits are written whole at the first place instead.
    const int extra = grouping ? 0 : static_cast<int>(whole.size()) - intPlaces;
    std::size_t next = 0;  // next digit of `whole` to emit
    bool emittedWhole = false;
    for (std::size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (i < point && isDigit(t)) {
            if (grouping) {
                if (!emittedWhole) out += whole;
                emittedWhole = true;
                continue;
            }
            if (placeNo == 0 && extra > 0) {
                out += whole.substr(0, static_cast<std::size_t>(extra));
                next = static_cast<std::size_t>(extra);
            }
            // Place k (from the left) shows the digit whose distance from
            // the right end matches; a missing digit shows nothing.
            const int fromRight = intPlaces - placeNo;
            const int idx = static_cast<int>(whole.size()) - fromRight;
            if (idx >= 0 && static_cast<std::size_t>(idx) >= next) {
                out += whole[static_cast<std::size_t>(idx)];
                next = static_cast<std::size_t>(idx) + 1;
            }
            ++placeNo;
            continue;
        }
        if (i == point) {
            // A section without integer places still shows the integer digits, so 12.5 with .00
            // gives 12.50. The point is left out when no decimals remain.
            if (intPlaces == 0) out += whole;
            if (!frac.empty()) out += '.';
            continue;
        }
        if (i > point && isDigit(t)) {
            int k = 0;
            for (std::size_t q = point + 1; q < i; ++q) k += isDigit(toks[q]) ? 1 : 0;
            if (k < static_cast<int>(frac.size())) out += frac[static_cast<std::size_t>(k)];
            continue;
        }
        if (t.kind == Token::Group) continue;
        out += t.text;
    }
    return out;
}

// ---- standard patterns ----------------------------------------------------------

bool standardPattern(std::string_view p, char& letter, int& count) {
    // One letter and at most two digits qualify; other patterns go to customFormat. count is -1
    // when no digits follow, which keeps it distinct from an explicit 0.
    if (p.empty() || p.size() > 3 || !std::isalpha(static_cast<unsigned char>(p[0]))) return false;
    for (std::size_t i = 1; i < p.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(p[i]))) return false;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    count = p.size() > 1 ? std::atoi(std::string(p.substr(1)).c_str()) : -1;
    return std::string_view("DFNPGX").find(letter) != std::string_view::npos;
}

// Unlike a custom pattern, this puts a 0 in front of a bare fraction. A value that rounds to zero
// loses its minus: -0.004 at two decimals is 0.00.
std::string fixed(double v, int sig, int decimals, bool group) {
    std::string whole, frac;
    roundedDigits(decimalOf(v, sig), decimals, whole, frac);
    const bool zero = whole.empty() && allZero(frac);
    if (whole.empty()) whole = "0";
    std::string out = (v < 0 && !zero) ? "-" : "";
    out += group ? grouped(whole) : whole;
    if (decimals > 0) out += "." + frac;
    return out;
}

// %g drops trailing zeros and turns to exponent form when the exponent reaches the digit count or
// falls below -4: 12345678 at 7 digits gives 1.234568E+07.
std::string general(double v, int digits) {
    if (digits <= 0) digits = 15;
    std::string s = printf1("%.*g", digits, v);
    if (s == "-0") s = "0";
    const std::size_t e = s.find('e');
    if (e != std::string::npos) {
        // 1e+07 -> 1E+07, as the invariant culture writes it
        s[e] = 'E';
    }
    return s;
}

// iv is read only when integral is set and carries whole numbers exactly for D, X and G without a
// count; the other letters work from v. letter is already upper case, so X looks at p for the case
// wanted.
std::string standardFormat(double v, int sig, bool integral, long long iv, char letter, int count,
                           std::string_view p) {
    switch (letter) {
        case 'D': {
            const long long n = integral ? iv : std::llround(v);
            // Unsigned negation also covers the smallest long long, whose magnitude does not fit
            // the signed type. The sign is added after the padding, so -5 with D3 is -005.
            const unsigned long long mag =
                n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
            std::string digits = std::to_string(mag);
            if (count > 0 && static_cast<int>(digits.size()) < count)
                digits.insert(0, static_cast<std::size_t>(count) - digits.size(), '0');
            return (n < 0 ? "-" : "") + digits;
        }
        case 'F': return fixed(v, sig, count < 0 ? 2 : count, false);
        case 'N': return fixed(v, sig, count < 0 ? 2 : count, true);
        case 'P': return fixed(v * 100, sig, count < 0 ? 2 : count, true) + " %";
        case 'G': return integral && count < 0 ? std::to_string(iv) : general(v, count);
        case 'X': {
            const long long n = integral ? iv : std::llround(v);
            char buf[32];
            // A negative number prints as its unsigned bit pattern, so -1 with X is sixteen Fs.
            std::snprintf(buf, sizeof buf, p[0] == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(n));
            std::string s = buf;
            if (count > 0 && static_cast<int>(s.size()) < count)
                s.insert(0, static_cast<std::size_t>(count) - s.size(), '0');
            return s;
        }
        default: return std::string(p);
    }
}

std::string formatDigits(double value, int sig, std::string_view pattern);
}  // namespace

std::string formatNumber(double value, std::string_view pattern) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (pattern.empty()) return toText(value);
    return formatDigits(value, 15, pattern);
}

namespace {
std::string formatDigits(double value, int sig, std::string_view pattern) {
    char letter = 0;
    int count = 0;
    if (standardPattern(pattern, letter, count)) {
        // The bound lies below the long long maximum of about 9.22e18, so the cast stays in range.
        const bool integral = std::floor(value) == value && std::abs(value) < 9e18;
        return standardFormat(value, sig, integral, integral ? static_cast<long long>(value) : 0, letter, count,
                              pattern);
    }
    return customFormat(value, sig, pattern);
}
}  // namespace

// Seven digits hide the noise of widening: 0.1f is about 0.1000000015 as a double but is taken as
// 0.1.
std::string formatNumber(float value, std::string_view pattern) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (pattern.empty()) return toText(value);
    return formatDigits(static_cast<double>(value), 7, pattern);
}

// The exact value travels beside the double, which holds every integer only up to 2^53.
std::string formatNumber(long long value, std::string_view pattern) {
    if (pattern.empty()) return toText(value);
    char letter = 0;
    int count = 0;
    if (standardPattern(pattern, letter, count))
        return standardFormat(static_cast<double>(value), 17, true, value, letter, count, pattern);
    return customFormat(static_cast<double>(value), 17, pattern);
}

std::string formatNumber(int value, std::string_view pattern) {
    return formatNumber(static_cast<long long>(value), pattern);
}

std::string toText(int value) { return std::to_string(value); }
std::string toText(long long value) { return std::to_string(value); }
std::string toText(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    return general(value, 7);
}
std::string toText(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    return general(value, 15);
}

// Works in one pass from left to right, so braces inside an argument's text are not expanded
// again. {{{0}}} with 5 gives {5}.
std::string formatComposite(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    const std::vector<FormatArg> list(args);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            out += pattern.substr(i);
            break;
        }
        const std::string_view item = pattern.substr(i + 1, close - i - 1);
        // Only the first colon splits, so {0:00:00} has the pattern 00:00. The alignment comma is
        // sought before the colon, which leaves commas in the pattern alone.
        const std::size_t colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        const std::string_view fmt = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        const std::size_t comma = head.find(',');
        const std::string idxText(head.substr(0, comma));
        char* end = nullptr;
        const long idx = std::strtol(idxText.c_str(), &end, 10);
        int align = 0;
        if (comma != std::string_view::npos) align = std::atoi(std::string(head.substr(comma + 1)).c_str());
        // *end shows whether strtol used the whole index, so 1x is rejected and the item is copied
        // with its braces.
        if (idxText.empty() || *end != '\0' || idx < 0 || static_cast<std::size_t>(idx) >= list.size()) {
            out += pattern.substr(i, close - i + 1);
            i = close;
            continue;
        }
        // Strings ignore the pattern. Numbers go to the overload for their stored type, so a float
        // keeps its 7 digits.
        std::string text = std::visit(
            [&](const auto& v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>)
                    return v;
                else
                    return formatNumber(v, fmt);
            },
            list[static_cast<std::size_t>(idx)].value);
        // The width is a minimum in bytes; longer text is not cut. With 42, {0,5} puts three
        // spaces in front and {0,-5} three behind.
        const std::size_t width = static_cast<std::size_t>(std::abs(align));
        if (text.size() < width) {
            if (align > 0)
                text.insert(0, width - text.size(), ' ');
            else
                text.append(width - text.size(), ' ');
        }
        out += text;
        i = close;
    }
    return out;
}

}  // namespace eng
