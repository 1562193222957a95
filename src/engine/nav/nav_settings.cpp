/*
 * Turns the JSON "navigation" section into a NavSettings value that starts from the struct's
 * defaults and takes over a key only once its type and range have been checked. Two tables pair
 * key names with member pointers and limits, so one loop serves the float keys and another the int
 * keys. Relations between the height values are repaired afterwards, in an order that matters
 * because later tests use earlier repairs. Checking a section runs the same reader and drops the
 * result, so checking and loading report the same problems.
 */
#include "engine/nav/nav_settings.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/level/codecs.h"

namespace eng {

namespace {

struct FloatKey {
    const char* name;
    float NavSettings::*member;
    float min;      // inclusive unless minOpen
    bool minOpen;
    float max;      // inclusive
};

struct IntKey {
    const char* name;
    int NavSettings::*member;
    int min;
    int max;
};

// The tile cache stores a layer's width in a byte, so a tile is at most 255
// cells across; below 16 the borders cost more than the tile.
const FloatKey kFloats[] = {
    {"agentRadius", &NavSettings::agentRadius, 0.0f, true, 10.0f},
    {"agentHeight", &NavSettings::agentHeight, 0.0f, true, 20.0f},
    {"maxClimb", &NavSettings::maxClimb, 0.0f, false, 10.0f},
    {"maxSlope", &NavSettings::maxSlope, 0.0f, false, 89.0f},
    {"cellSize", &NavSettings::cellSize, 0.01f, false, 2.0f},
    {"cellHeight", &NavSettings::cellHeight, 0.01f, false, 2.0f},
    {"edgeMaxError", &NavSettings::edgeMaxError, 0.1f, false, 10.0f},
};
const IntKey kInts[] = {
    {"tileSize", &NavSettings::tileSize, 16, 255},
    {"maxAgents", &NavSettings::maxAgents, 1, 4096},
    {"maxObstacles", &NavSettings::maxObstacles, 1, 4096},
};

// Words the allowed interval for an error message. The float is printed with six decimals and
// trimmed: 10 becomes "10.000000", loses its zeros, then its dot. The dot stops the trimming, so
// the zero of "10" survives. An open range from 0 to 10 reads "above 0 up to 10".
std::string range(float lo, bool open, float hi) {
    auto fmt = [](float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return std::string(open ? "above " : "from ") + fmt(lo) + (open ? " up to " : " to ") + fmt(hi);
}

}  // namespace

NavSettings readNavSettings(const nlohmann::json& section, const ReadContext* ctx) {
    NavSettings s;
    // An empty key reports on the section itself. Without a context problems are dropped, but the
    // value is still rejected.
    auto report = [&](const std::string& key, const std::string& what) {
        if (ctx) ctx->at(key.empty() ? std::string() : "." + key).problem(what);
    };
    if (!section.is_object()) {
        report("", "expected {\"agentRadius\": 0.4, ...}, got " + describeJson(section));
        return s;
    }
    for (const auto& [key, value] : section.items()) {
        bool known = false;
        for (const FloatKey& k : kFloats) {
            if (key != k.name) continue;
            known = true;
            if (!value.is_number()) {
                report(key, "expected a number, got " + describeJson(value));
                break;
            }
            const double v = value.get<double>();
            const bool low = k.minOpen ? v <= k.min : v < k.min;
            // NaN compares false with both limits, so it needs the separate finite test.
            if (!std::isfinite(v) || low || v > k.max) {
                report(key, "expected a number " + range(k.min, k.minOpen, k.max) + ", got " + value.dump());
                break;
            }
            s.*k.member = static_cast<float>(v);
        }
        for (const IntKey& k : kInts) {
            if (key != k.name) continue;
            known = true;
            // A float without a fraction counts as whole: 64.0 is accepted, 64.5 is not.
            const bool whole = value.is_number_integer() ||
                               (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
            if (!whole) {
                report(key, "expected a whole number, got " + describeJson(value));
                break;
            }
            const double v = value.get<double>();
            // The range is tested on the double, before the cast, so a huge number cannot overflow
            // the int.
            if (v < k.min || v > k.max) {
                report(key, "expected a whole number from " + std::to_string(k.min) + " to " + std::to_string(k.max) +
                                ", got " + value.dump());
                break;
            }
            s.*k.member = static_cast<int>(v);
        }
        if (!known)
            report(key, "unknown field (known: agentRadius, agentHeight, maxClimb, maxSlope, cellSize, cellHeight, "
                        "tileSize, edgeMaxError, maxAgents, maxObstacles)");
    }
    // Relations between keys, checked once each value stands on its own.
    if (s.maxClimb >= s.agentHeight) {
        report("maxClimb", "must be lower than agentHeight (" + std::to_string(s.agentHeight) + ")");
        // The default climb can itself be too high for a short agent: with agentHeight 0.3 the
        // default 0.4 does not fit, so 0.15 is used.
        s.maxClimb = NavSettings{}.maxClimb < s.agentHeight ? NavSettings{}.maxClimb : s.agentHeight * 0.5f;
    }
    if (s.cellHeight > s.agentHeight * 0.5f) {
        report("cellHeight", "must be at most half of agentHeight");
        s.cellHeight = s.agentHeight * 0.25f;
    }
    // Height 20 over cells of 0.05 gives 400 cells, so cellHeight is raised to 0.08.
    if (s.agentHeight / s.cellHeight > 250.0f) {
        report("agentHeight", "is more than 250 cells of cellHeight; raise cellHeight");
        s.cellHeight = s.agentHeight / 250.0f;
    }
    return s;
}

void checkNavigationSection(const nlohmann::json& section, ReadContext& ctx) { (void)readNavSettings(section, &ctx); }

}  // namespace eng
