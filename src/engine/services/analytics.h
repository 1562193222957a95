#pragma once
// Analytics custom events: a name and a few named values.
//
//   analytics->customEvent("Sewer", {{"secret_id", id}, {"time_elapsed", seconds}});
//
// The desktop back end appends one JSON line per event to analytics.jsonl in
// the user's data folder:
//   {"time":"2025-03-07T12:00:00Z","event":"Sewer","data":{"secret_id":2,"time_elapsed":31.5}}

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Log;

using AnalyticsValue = std::variant<bool, int, double, std::string>;
using AnalyticsData = std::map<std::string, AnalyticsValue>;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void customEvent(std::string_view name, const AnalyticsData& data) = 0;
};

struct AnalyticsEvent {
    std::string name;
    AnalyticsData data;
};

// The JSON line of an event (no trailing newline).
std::string analyticsLine(std::string_view name, const AnalyticsData& data, std::string_view utcTime);

class FileAnalytics final : public Analytics {
public:
    FileAnalytics(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}
    void customEvent(std::string_view name, const AnalyticsData& data) override;
    const std::filesystem::path& file() const { return file_; }
    static constexpr const char* kFileName = "analytics.jsonl";

private:
    std::filesystem::path file_;
    Log& log_;
    bool failing_ = false;  // one error line per run of failures
};

class RecordingAnalytics final : public Analytics {
public:
    void customEvent(std::string_view name, const AnalyticsData& data) override {
        events_.push_back({std::string(name), data});
    }
    const std::vector<AnalyticsEvent>& events() const { return events_; }

private:
    std::vector<AnalyticsEvent> events_;
};

}  // namespace eng
