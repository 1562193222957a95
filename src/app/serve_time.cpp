#include "app/serve_time.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "engine/net/time_service.h"

namespace corvalt::app {

namespace {

using SteadyClock = std::chrono::steady_clock;

long long systemNow() {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// What the server needs of one request head.
struct RequestHead {
    bool valid = false;
    std::string method;
    std::string path;
    bool keepAlive = true;
    bool hasBody = false;  // a body we do not read: the connection closes after the answer
};

RequestHead parseHead(std::string_view head) {
    RequestHead r;
    const auto lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const auto sp1 = line.find(' ');
    const auto sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return r;
    const std::string_view version = line.substr(sp2 + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return r;
    r.method = std::string(line.substr(0, sp1));
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    if (target.empty() || r.method.empty()) return r;
    target = target.substr(0, target.find('?'));
    r.path = std::string(target);
    r.keepAlive = version == "HTTP/1.1";
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string_view field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = field.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trimmed(field.substr(0, colon));
        const std::string_view value = trimmed(field.substr(colon + 1));
        if (iequals(name, "Connection")) {
            if (iequals(value, "close")) r.keepAlive = false;
            if (iequals(value, "keep-alive")) r.keepAlive = true;
        } else if (iequals(name, "Content-Length")) {
            r.hasBody = r.hasBody || value != "0";
        } else if (iequals(name, "Transfer-Encoding")) {
            r.hasBody = true;
        }
    }
    r.valid = true;
    return r;
}

std::string answer(int status, const char* reason, const std::string& body, bool withBody, bool keepAlive,
                   const char* extraHeader = nullptr) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    out += "Content-Type: text/plain\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (extraHeader) out += std::string(extraHeader) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (withBody) out += body;
    return out;
}

std::string errnoText(int e) { return std::strerror(e); }

}  // namespace

struct TimeServer::Impl {
    struct Connection {
        int fd = -1;
        std::string in;
        std::string out;
        SteadyClock::time_point deadline;
        int answered = 0;
        bool closeWhenSent = false;
    };

    Clock clock;
    Limits limits;
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::string error;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::vector<Connection> connections;

    ~Impl() {
        for (Connection& c : connections) ::close(c.fd);
        for (int fd : {listenFd, wakeRead, wakeWrite})
            if (fd >= 0) ::close(fd);
    }

    void acceptAll() {
        // A burst waits in the backlog; each turn of the loop takes what it may.
        for (int i = 0; i < 64 && connections.size() < limits.maxConnections; ++i) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Connection c;
            c.fd = fd;
            c.deadline = SteadyClock::now() + limits.requestDeadline;
            connections.push_back(std::move(c));
        }
    }

    // Answers every whole request head in the buffer, in order.
    void answerRequests(Connection& c) {
        while (!c.closeWhenSent) {
            const auto end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (c.in.size() > limits.maxHeadBytes) {
                    c.out += answer(431, "Request Header Fields Too Large", "request head too large\n", true, false);
                    c.closeWhenSent = true;
                }
                return;
            }
            const RequestHead head = parseHead(std::string_view(c.in).substr(0, end));
            c.in.erase(0, end + 4);
            ++c.answered;
            bool keepAlive = head.valid && head.keepAlive && !head.hasBody &&
                             c.answered < limits.maxRequestsPerConnection;
            const bool get = head.method == "GET";
            if (!head.valid) {
                c.out += answer(400, "Bad Request", "bad request\n", true, false);
                keepAlive = false;
            } else if (!get && head.method != "HEAD") {
                // Its body, if any, is never read: answer now and close.
                c.out += answer(405, "Method Not Allowed", "only GET\n", true, false, "Allow: GET, HEAD");
                keepAlive = false;
            } else if (head.path == eng::kTimePath) {
                c.out += answer(200, "OK", eng::formatTimeAnswer(eng::utcTime(clock())), get, keepAlive);
            } else {
                c.out += answer(404, "Not Found", "not found\n", get, keepAlive);
            }
            if (!keepAlive) c.closeWhenSent = true;
        }
    }

    // False when the connection is done with.
    bool readFrom(Connection& c) {
        char buf[4096];
        bool peerDone = false;
        // A bounded share per turn: one client pouring bytes in waits its turn.
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                // Bytes after a request that closes the connection are not kept.
                if (!c.closeWhenSent) c.in.append(buf, static_cast<std::size_t>(n));
                if (c.in.size() > limits.maxHeadBytes * 4) break;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n < 0) return false;
            peerDone = true;  // it sends no more; what it sent is still answered
            break;
        }
        const bool hadOutput = !c.out.empty();
        answerRequests(c);
        if (peerDone) c.closeWhenSent = true;
        if (!hadOutput && !c.out.empty()) c.deadline = SteadyClock::now() + limits.writeDeadline;
        return !c.out.empty() || !peerDone;
    }

    bool writeTo(Connection& c) {
        while (!c.out.empty()) {
            const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                c.out.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            return false;
        }
        if (c.closeWhenSent) return false;
        // The next request's deadline starts once this answer is out.
        c.deadline = SteadyClock::now() + limits.requestDeadline;
        answerRequests(c);
        return true;
    }

    bool serve() {
        if (listenFd < 0) return false;
        running = true;
        std::vector<pollfd> fds;
        while (!stopping) {
            fds.clear();
            fds.push_back({wakeRead, POLLIN, 0});
            const bool accepting = connections.size() < limits.maxConnections;
            fds.push_back({accepting ? listenFd : -1, POLLIN, 0});
            auto next = SteadyClock::now() + std::chrono::seconds(1);
            for (const Connection& c : connections) {
                fds.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
                next = std::min(next, c.deadline);
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - SteadyClock::now());
            const int rc = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait.count() + 1)));
            if (rc < 0 && errno != EINTR) break;
            if (fds[0].revents) break;
            const auto now = SteadyClock::now();
            std::vector<Connection> kept;
            kept.reserve(connections.size());
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& c = connections[i];
                const short ev = fds[i + 2].revents;
                bool open = true;
                if (ev & (POLLIN | POLLHUP | POLLERR)) open = readFrom(c);
                if (open && (ev & POLLOUT || !c.out.empty())) open = writeTo(c);
                if (open && now >= c.deadline) open = false;  // too slow: its whole request or answer is late
                if (open)
                    kept.push_back(std::move(c));
                else
                    ::close(c.fd);
            }
            connections = std::move(kept);
            if (fds[1].revents & POLLIN) acceptAll();
        }
        running = false;
        return true;
    }
};

TimeServer::TimeServer(Clock clock) : TimeServer(std::move(clock), Limits{}) {}

TimeServer::TimeServer(Clock clock, Limits limits) : impl_(std::make_unique<Impl>()) {
    impl_->clock = clock ? std::move(clock) : Clock(systemNow);
    impl_->limits = limits;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        impl_->wakeRead = pipeFds[0];
        impl_->wakeWrite = pipeFds[1];
    }
}

TimeServer::~TimeServer() {
    stop();
    if (thread_.joinable()) thread_.join();
}

int TimeServer::bind(const std::string& host, int port) {
    Impl& s = *impl_;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        s.error = gai_strerror(rc);
        return -1;
    }
    s.error = "no address";
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            s.error = errnoText(errno);
            continue;
        }
        // SO_REUSEADDR only lets a restart take over a port whose old
        // connections linger; unlike SO_REUSEPORT it never lets two servers
        // listen on one port.
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, s.limits.backlog) != 0) {
            s.error = errnoText(errno);
            ::close(fd);
            continue;
        }
        sockaddr_storage bound{};
        socklen_t len = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
        const int boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                          : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        ::freeaddrinfo(found);
        if (s.listenFd >= 0) ::close(s.listenFd);
        s.listenFd = fd;
        s.error.clear();
        return boundPort;
    }
    ::freeaddrinfo(found);
    return -1;
}

const std::string& TimeServer::error() const { return impl_->error; }

bool TimeServer::run() { return impl_->serve(); }

void TimeServer::start() {
    thread_ = std::thread([this] { run(); });
    for (int i = 0; i < 2000 && !impl_->running && !impl_->stopping; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool TimeServer::running() const { return impl_->running; }

void TimeServer::stop() {
    impl_->stopping = true;
    // The loop may be asleep in poll: a byte on the pipe wakes it.
    const char wake = 's';
    if (impl_->wakeWrite >= 0) {
        const ssize_t n = ::write(impl_->wakeWrite, &wake, 1);
        static_cast<void>(n);  // a full pipe already holds a wake-up
    }
}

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
    // thread inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TimeServer server(clock);
    const int port = server.bind(options.host, options.port);
    if (port < 0) {
        err << "corvalt serve-time: cannot listen on " << options.host << ":" << options.port << ": " << server.error()
            << (server.error() == std::strerror(EADDRINUSE) ? " (another server holds the port)" : "") << '\n';
        return 1;
    }
    out << "corvalt serve-time: serving http://" << options.host << ":" << port << eng::kTimePath << std::endl;

    std::thread waiter([&server, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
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
