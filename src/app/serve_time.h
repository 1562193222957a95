#pragma once
// The game's own time service: answers GET /getdate.php with the current UTC
// date and time as "YYYY-MM-DD/HH:MM:SS" (text/plain), and 404 elsewhere.
//   corvalt serve-time [--host 127.0.0.1] [--port 8080]
//                      [--at YYYY-MM-DD/HH:MM:SS | --offset SECONDS]
// --at answers that one time for as long as it runs; --offset shifts the
// system clock (negative: back). Both are for testing the daily reward.
// Port 0 picks a free port; the first line printed names the address.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>

namespace corvalt::app {

class TimeServer {
public:
    using Clock = std::function<long long()>;  // Unix seconds; the system clock when empty
    explicit TimeServer(Clock clock = {});
    ~TimeServer();
    TimeServer(const TimeServer&) = delete;
    TimeServer& operator=(const TimeServer&) = delete;

    // Binds; the port (the chosen one for 0), or -1 when it cannot.
    int bind(const std::string& host, int port);
    // Serves until stop(), on this thread or (start) on a thread of its own.
    bool run();
    void start();
    void stop();
    bool running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

struct ServeTimeOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string at;         // a fixed time, in the answer's own format; empty: the clock runs
    long long offset = 0;   // seconds added to the system clock
};

// The clock the options ask for: empty (the system clock) when neither is
// given; false with `error` when --at is not a time.
bool settableClock(const ServeTimeOptions& options, TimeServer::Clock& clock, std::string& error);

// The subcommand: serves until SIGINT or SIGTERM. Returns the exit status.
int serveTime(const ServeTimeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace corvalt::app
