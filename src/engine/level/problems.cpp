#include "engine/level/problems.h"

namespace eng {

std::string Problem::format() const {
    std::string s = file;
    if (!object.empty()) s += ": " + object;
    if (!where.empty()) s += ": " + where;
    s += ": " + what;
    return s;
}

std::string Problems::text() const {
    std::string s;
    for (const Problem& p : list_) s += p.format() + "\n";
    return s;
}

}  // namespace eng
