#pragma once
// The game's own time service: answers GET /getdate.php with the current UTC
// date and time as "YYYY-MM-DD/HH:MM:SS" (text/plain), and 404 elsewhere.
//   corvalt serve-time [--host 127.0.0.1] [--port 8080]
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
};

// The subcommand: serves until SIGINT or SIGTERM. Returns the exit status.
int serveTime(const ServeTimeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace corvalt::app
