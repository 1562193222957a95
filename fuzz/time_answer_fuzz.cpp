// Feeds arbitrary bytes to the time service's answer parser: it must accept
// only well-formed dates and times, never crash, and what it accepts must
// format back to an answer that parses to the same time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/time_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto t = eng::parseTimeAnswer(text, &why);
    if (!t) return 0;
    if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->hour > 23 || t->minute > 59 ||
        t->second > 59 || t->year < 1970 || t->year > 9999)
        std::abort();
    const auto again = eng::parseTimeAnswer(eng::formatTimeAnswer(*t));
    if (!again || !(*again == *t) || again->dateNumber() != t->dateNumber()) std::abort();
    return 0;
}
