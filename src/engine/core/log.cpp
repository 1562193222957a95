/*
 * Passes each line, under the log's mutex, to the attached sinks in the order they were attached,
 * and implements one sink that stores lines and one that formats them for a callback.
 */
#include "engine/core/log.h"

#include <algorithm>

namespace eng {

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    // Held for the whole loop and not recursive: a sink must not log, attach or detach on this Log
    // from its write.
    std::lock_guard lock(mutex_);
    for (LogSink* sink : sinks_) sink->write(level, text);
}

void Log::attach(LogSink* sink) {
    std::lock_guard lock(mutex_);
    // A sink attached twice is stored once, so it gets each line once.
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Log::detach(LogSink* sink) {
    std::lock_guard lock(mutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void MemorySink::write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

// Compares whole lines: "door" does not match "door opened".
bool MemorySink::contains(std::string_view text) const { return count(text) > 0; }

std::size_t MemorySink::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void PrefixSink::write(LogLevel level, std::string_view text) {
    std::string line = prefix_();
    if (level != LogLevel::Info) {
        line += toString(level);
        line += ": ";
    }
    line += text;
    out_(line);
}

}  // namespace eng
