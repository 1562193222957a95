/*
 * Turns an event into one line of JSON, stamped with the current UTC time in whole seconds, and
 * appends it to a file. The line is built before the file is touched, and the file is opened and
 * closed within each call, so no handle is held between events. An event that cannot be written is
 * dropped without a retry.
 */
#include "engine/services/analytics.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace eng {

std::string analyticsLine(std::string_view name, const AnalyticsData& data, std::string_view utcTime) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& entry : data) {
        const std::string& k = entry.first;
        std::visit(
            [&values, &k](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                // JSON has no NaN or infinity, so such a double becomes null: a NaN under "speed"
                // is written as "speed":null.
                if constexpr (std::is_same_v<X, double>)
                    values[k] = std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(nullptr);
                else
                    values[k] = x;
            },
            entry.second);
    }
    nlohmann::json line = {{"time", std::string(utcTime)}, {"event", std::string(name)}, {"data", values}};
    // Invalid UTF-8 in a name is replaced, not thrown.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void FileAnalytics::customEvent(std::string_view name, const AnalyticsData& data) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    const std::string line = analyticsLine(name, data, stamp) + "\n";

    if (file_.empty()) {
        if (!failing_) log_.error("Analytics: no data folder; event '" + std::string(name) + "' lost");
        failing_ = true;
        return;
    }
    std::error_code ec;
    // The result in ec is not looked at: without the folder the open below fails, and that is
    // reported.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (out) out << line << std::flush;
    if (!out) {
        if (!failing_)
            log_.error("Analytics: cannot append to " + file_.string() + "; event '" + std::string(name) + "' lost");
        failing_ = true;
        return;
    }
    // A success re-arms the error line: fail, fail, succeed, fail logs two lines, not three.
    failing_ = false;
}

}  // namespace eng
