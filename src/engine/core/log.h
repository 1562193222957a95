#pragma once
// Logging: the game's diagnostic lines go to one Log, which fans them out to
// sinks. Tests attach a MemorySink and assert on exact lines; the headless
// runner attaches a stream sink that prefixes frame and game time.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Sinks are not owned; the caller keeps them alive while attached.
    void attach(LogSink* sink);
    void detach(LogSink* sink);

private:
    std::mutex mutex_;  // the HTTP client's worker thread may log
    std::vector<LogSink*> sinks_;
};

// Keeps every line; what tests read.
class MemorySink final : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

// Writes each line to a callback after a prefix chosen by the owner (the
// runner's "[frame time]" stamp).
class PrefixSink final : public LogSink {
public:
    using Prefix = std::function<std::string()>;
    using Out = std::function<void(std::string_view)>;
    PrefixSink(Prefix prefix, Out out) : prefix_(std::move(prefix)), out_(std::move(out)) {}
    void write(LogLevel level, std::string_view text) override;

private:
    Prefix prefix_;
    Out out_;
};

// Attaches a sink for the lifetime of the guard.
class ScopedSink {
public:
    ScopedSink(Log& log, LogSink& sink) : log_(log), sink_(sink) { log_.attach(&sink_); }
    ~ScopedSink() { log_.detach(&sink_); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    Log& log_;
    LogSink& sink_;
};

}  // namespace eng
