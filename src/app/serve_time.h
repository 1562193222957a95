#pragma once
// The game's own time service: answers GET (and HEAD) /getdate.php with the
// current UTC date and time as "YYYY-MM-DD/HH:MM:SS" (text/plain), 404 on any
// other path and 405 on any other method.
//   corvalt serve-time [--host 127.0.0.1] [--port 8080]
//                      [--at YYYY-MM-DD/HH:MM:SS | --offset SECONDS]
// --at answers that one time for as long as it runs; --offset shifts the
// system clock (negative: back). Both are for testing the daily reward.
// Port 0 picks a free port; the first line printed names the address.
//
// One thread serves every connection from one poll loop, so a client that
// sends slowly, or not at all, holds up nobody else: each connection has a
// deadline for its whole request (and for sending the answer), after which
// it is closed. Requests sent back to back on one connection are answered in
// order. The port is bound exclusively: a second server on it fails to start.

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>

namespace corvalt::app {

class TimeServer {
public:
    using Clock = std::function<long long()>;  // Unix seconds; the system clock when empty
    struct Limits {
        // From a connection's start, or from its last answer, to the end of
        // its next request's head.
        std::chrono::milliseconds requestDeadline{5000};
        // For sending one answer.
        std::chrono::milliseconds writeDeadline{5000};
        // Open connections served at once; more wait in the listen backlog.
        std::size_t maxConnections = 512;
        int backlog = 1024;
        std::size_t maxHeadBytes = 8192;
        int maxRequestsPerConnection = 100;
    };

    explicit TimeServer(Clock clock = {});
    TimeServer(Clock clock, Limits limits);
    ~TimeServer();
    TimeServer(const TimeServer&) = delete;
    TimeServer& operator=(const TimeServer&) = delete;

    // Binds and listens; the port (the chosen one for 0), or -1 when it
    // cannot, with the reason in error().
    int bind(const std::string& host, int port);
    const std::string& error() const;
    // Serves until stop(), on this thread or (start) on a thread of its own.
    // False when it was not bound.
    bool run();
    void start();
    // From any thread, before or while it runs.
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
