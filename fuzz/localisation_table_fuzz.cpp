// Feeds arbitrary bytes to the localisation table loader: it must report
// problems, never crash or throw, and a table it accepts must answer every
// key it holds in every language.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/loc/localisation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Problems problems;
    auto table = eng::LocalisationTable::parse(text, "fuzz.json", problems);
    if (!table) {
        if (problems.empty()) std::abort();
        return 0;
    }
    eng::Log log;
    eng::Localisation loc(log, table);
    for (const auto& language : table->languages) {
        if (!loc.setLanguage(language)) std::abort();
        for (const auto& [key, texts] : table->terms) (void)loc.text(key);
    }
    (void)loc.text("no such key");
    return 0;
}
