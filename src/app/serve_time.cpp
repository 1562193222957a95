#include "app/serve_time.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>

#include "engine/net/time_service.h"

namespace corvalt::app {

struct TimeServer::Impl {
    httplib::Server server;
    Clock clock;
};

TimeServer::TimeServer(Clock clock) : impl_(std::make_unique<Impl>()) {
    impl_->clock = clock ? std::move(clock) : [] {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    auto& s = impl_->server;
    s.set_tcp_nodelay(true);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_keep_alive_max_count(10);
    s.set_payload_max_length(1024);
    Impl* impl = impl_.get();
    s.Get(eng::kTimePath, [impl](const httplib::Request&, httplib::Response& res) {
        res.set_content(eng::formatTimeAnswer(eng::utcTime(impl->clock())), "text/plain");
    });
}

TimeServer::~TimeServer() {
    stop();
    if (thread_.joinable()) thread_.join();
}

int TimeServer::bind(const std::string& host, int port) {
    if (port == 0) return impl_->server.bind_to_any_port(host);
    return impl_->server.bind_to_port(host, port) ? port : -1;
}

bool TimeServer::run() { return impl_->server.listen_after_bind(); }

void TimeServer::start() {
    thread_ = std::thread([this] { run(); });
    // A stop before the loop runs would be lost, so wait for it.
    for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool TimeServer::running() const { return impl_->server.is_running(); }

void TimeServer::stop() { impl_->server.stop(); }

bool settableClock(const ServeTimeOptions& options, TimeServer::Clock& clock, std::string& error) {
    clock = {};
    if (!options.at.empty()) {
        std::string why;
        const std::optional<eng::NetworkTime> t = eng::parseTimeAnswer(options.at, &why);
        if (!t) {
            error = "--at '" + options.at + "' is not YYYY-MM-DD/HH:MM:SS: " + why;
            return false;
        }
        std::tm tm{};
        tm.tm_year = t->year - 1900;
        tm.tm_mon = t->month - 1;
        tm.tm_mday = t->day;
        tm.tm_hour = t->hour;
        tm.tm_min = t->minute;
        tm.tm_sec = t->second;
        const long long fixed = static_cast<long long>(timegm(&tm)) + options.offset;
        clock = [fixed] { return fixed; };
    } else if (options.offset != 0) {
        const long long offset = options.offset;
        clock = [offset] {
            return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count()) +
                   offset;
        };
    }
    return true;
}

int serveTime(const ServeTimeOptions& options, std::ostream& out, std::ostream& err) {
    TimeServer::Clock clock;
    if (std::string error; !settableClock(options, clock, error)) {
        err << "corvalt serve-time: " << error << '\n';
        return 2;
    }

    // The signals are taken by one thread that stops the server; every other
    // thread (the server's pool included) inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TimeServer server(clock);
    const int port = server.bind(options.host, options.port);
    if (port < 0) {
        err << "corvalt serve-time: cannot listen on " << options.host << ":" << options.port << '\n';
        return 1;
    }
    out << "corvalt serve-time: serving http://" << options.host << ":" << port << eng::kTimePath << std::endl;

    std::thread waiter([&server, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        for (int i = 0; i < 2000 && !server.running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
    });
    const bool ok = server.run();
    // When the loop ended by itself, wake the waiter so it can be joined.
    kill(getpid(), SIGTERM);
    waiter.join();
    out << "corvalt serve-time: stopped" << std::endl;
    return ok ? 0 : 1;
}

}  // namespace corvalt::app
