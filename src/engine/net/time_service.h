#pragma once
// The network time of day: one GET of "/getdate.php" on the game's time
// host, answered with "YYYY-MM-DD/HH:MM:SS" (UTC). The daily reward asks it
// before every check and awaits the answer in a timed sequence:
//
//   auto t = eng::requestNetworkTime(world().services().http, host, log());
//   co_await until([t] { return t->done(); });
//   if (t->offline()) ...; else use(t->time().dateNumber(), t->time().timeOfDay());
//
// Anything but a well-formed answer is offline: no answer, a refused
// connection, a time-out, a status other than 200, a long or malformed body,
// or fields out of range. The date fields may come with or without leading
// zeros; the time fields are two digits each. Trailing white space is allowed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class HttpClient;
class HttpRequest;
class Log;

struct NetworkTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;

    // The date as one number that grows with the date: year, month and day
    // written one after another with two digits each for month and day
    // (2025-03-07 reads 20250307), whatever padding the answer used.
    int dateNumber() const { return year * 10000 + month * 100 + day; }
    // "HH:MM:SS".
    std::string timeOfDay() const;
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
    friend bool operator==(const NetworkTime&, const NetworkTime&) = default;
};

inline constexpr const char* kTimePath = "/getdate.php";
inline constexpr std::size_t kTimeAnswerMaxBytes = 64;

// The strict parse of an answer body; empty, with the reason in `why`, when
// it is not one.
std::optional<NetworkTime> parseTimeAnswer(std::string_view body, std::string* why = nullptr);
// "YYYY-MM-DD/HH:MM:SS", zero-padded: what the game's own time service sends.
std::string formatTimeAnswer(const NetworkTime& t);
// The UTC date and time of a Unix time.
NetworkTime utcTime(long long unixSeconds);

class TimeRequest {
public:
    TimeRequest(std::shared_ptr<HttpRequest> http, Log& log, std::string host);
    // True once the answer is in or the request failed. The first call that
    // sees a failure logs one warning with the reason.
    bool done() const;
    // True until a good answer has arrived, and after any failure.
    bool offline() const;
    // The answer; valid when done() and not offline().
    const NetworkTime& time() const { return time_; }
    const std::string& failure() const { return failure_; }

private:
    void settle() const;
    std::shared_ptr<HttpRequest> http_;
    Log& log_;
    std::string host_;
    mutable bool settled_ = false;
    mutable bool offline_ = true;
    mutable NetworkTime time_;
    mutable std::string failure_;
};

// Starts a request; without a client (no network service) it is offline at once.
std::shared_ptr<TimeRequest> requestNetworkTime(HttpClient* client, std::string_view host, Log& log);

}  // namespace eng
