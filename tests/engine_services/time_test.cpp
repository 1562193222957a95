// The network time: the strict parse of an answer, the game's own time
// service, and the client against good and misbehaving servers, awaited by a
// timed sequence without holding any frame.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "app/serve_time.h"
#include "engine/net/http.h"
#include "engine/net/time_service.h"
#include "engine/scene/component.h"
#include "run_command.h"
#include "test_world.h"

// POSIX leaves this declaration to the program; the spawned command below gets the test's own
// environment through it.
extern char** environ;

namespace {

using eng::NetworkTime;
using eng::parseTimeAnswer;

TEST(TimeAnswer, WellFormedAnswersParse) {
    struct Case {
        const char* body;
        NetworkTime t;
    };
    // Month and day may have one digit or two, and a line end or a space may follow. 2024 is a
    // leap year by the rule of four and 2000 by the rule of four hundred, so both have a 29
    // February.
    const std::vector<Case> cases = {
        {"2025-03-07/09:05:01", {2025, 3, 7, 9, 5, 1}},
        {"2025-3-7/09:05:01", {2025, 3, 7, 9, 5, 1}},
        {"2025-12-31/23:59:59\n", {2025, 12, 31, 23, 59, 59}},
        {"2024-02-29/00:00:00\r\n", {2024, 2, 29, 0, 0, 0}},
        {"2000-2-29/12:00:00 ", {2000, 2, 29, 12, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::string why;
        auto t = parseTimeAnswer(c.body, &why);
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(*t, c.t);
    }
    // Year, month and day take four, two and two decimal places, so the unpadded 2025-3-7 still
    // gives 20250307.
    EXPECT_EQ(parseTimeAnswer("2025-3-7/09:05:01")->dateNumber(), 20250307);
    EXPECT_EQ(parseTimeAnswer("2025-3-7/09:05:01")->timeOfDay(), "09:05:01");
}

TEST(TimeAnswer, AnythingElseIsRejected) {
    // Wrong shapes come first, then fields out of range, then stray characters. 1900 divides by
    // 100 but not by 400, so it has no 29 February; a leap second (23:59:60) and a year before
    // 1970 are refused too. The explicit length 20 keeps the NUL after the 19 characters of the
    // time, which a plain literal would lose. One trailing space is accepted in the test above, a
    // hundred are not.
    const std::vector<std::string> bad = {
        "", "hello", "2025-03-07", "2025-03-07/", "2025-03-07 09:05:01", "2025/03/07/09:05:01",
        "2025-03-07/9:05:01", "2025-03-07/09:5:01", "2025-03-07/09:05:1", "2025-03-07/09:05:01:00",
        " 2025-03-07/09:05:01", "25-03-07/09:05:01", "02025-03-07/09:05:01", "2025-003-07/09:05:01",
        "2025-13-01/00:00:00", "2025-00-01/00:00:00", "2025-02-29/00:00:00", "1900-02-29/00:00:00",
        "2025-04-31/00:00:00", "2025-01-00/00:00:00", "2025-01-01/24:00:00", "2025-01-01/23:60:00",
        "2025-01-01/23:59:60", "1969-12-31/23:59:59", "2025-+1-01/00:00:00", "2025-01-01/0x:00:00",
        std::string("2025-01-01/00:00:00\0", 20), "2025-01-01/00:00:00 junk", "<html>2025-01-01/00:00:00</html>",
        "2025-01-01/00:00:00" + std::string(100, ' '),
    };
    for (const std::string& b : bad) {
        SCOPED_TRACE(b);
        std::string why;
        EXPECT_FALSE(parseTimeAnswer(b, &why));
        // A rejection has to give its reason, since a request's failure text is built for people
        // to read.
        EXPECT_FALSE(why.empty());
    }
}

TEST(TimeAnswer, ALaterDateIsAlwaysALargerNumberWhateverThePadding) {
    // Written one after another without padding, 2025-1-15 would read
    // 2025115 and 2025-10-1 2025101: later but smaller.
    const auto jan15 = parseTimeAnswer("2025-1-15/00:00:00");
    // The padded numbers compare as 20250115 < 20251001.
    const auto oct1 = parseTimeAnswer("2025-10-1/00:00:00");
    // Across the year end the order must hold as well: 20241231 < 20250115.
    const auto dec31 = parseTimeAnswer("2024-12-31/23:59:59");
    ASSERT_TRUE(jan15 && oct1 && dec31);
    EXPECT_LT(jan15->dateNumber(), oct1->dateNumber());
    EXPECT_LT(dec31->dateNumber(), jan15->dateNumber());
    // Both spellings of one day must give one number.
    EXPECT_EQ(parseTimeAnswer("2025-01-15/00:00:00")->dateNumber(), jan15->dateNumber());
}

TEST(TimeAnswer, UtcTimeAndTheServedFormatRoundTrip) {
    EXPECT_EQ(eng::formatTimeAnswer(eng::utcTime(0)), "1970-01-01/00:00:00");
    // These two seconds hit calendar edges: the leap day of a century year, and the last second of
    // 2024.
    EXPECT_EQ(eng::formatTimeAnswer(eng::utcTime(951782400)), "2000-02-29/00:00:00");
    EXPECT_EQ(eng::formatTimeAnswer(eng::utcTime(1735689599)), "2024-12-31/23:59:59");
    // Runs from 1970 up to the start of 2100. The step is 37 days plus 1 h 1 min 11 s, so day,
    // hour, minute and second all shift from one sample to the next rather than staying at
    // midnight.
    for (long long t = 0; t < 4102444800LL; t += 86400LL * 37 + 3671) {
        const NetworkTime n = eng::utcTime(t);
        const auto back = parseTimeAnswer(eng::formatTimeAnswer(n));
        ASSERT_TRUE(back) << t;
        // Fatal in the loop, so one broken conversion stops at its first sample instead of failing
        // over a thousand times.
        ASSERT_EQ(*back, n);
    }
}

// ---- against servers on loopback ----------------------------------------------------

// A server that misbehaves on purpose, one way per path.
class BadServer {
public:
    // Registers the handlers, then binds and starts listening. The port is known before the thread
    // starts, and the constructor returns once the server is running, so a test can use host()
    // straight away.
    BadServer() {
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The predicate covers a release that came before the request. The five seconds bound
            // the wait, so a handler ends even if nobody calls release().
            cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
            res.set_content("2025-03-07/09:05:01", "text/plain");
        });
        // The right path, answered well, but only once the test lets it.
        server_.Get(eng::kTimePath, [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
            res.set_content("2025-03-07/09:05:01", "text/plain");
        });
        // One mebibyte, far over the 256 bytes that the test of bad answers allows.
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, '7'), "text/plain");
        });
        server_.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Tuesday, about noon", "text/plain");
        });
        // Well shaped, but with 30 February and hour 25, so the range checks have to catch it.
        server_.Get("/outofrange", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("2025-02-30/25:00:00", "text/plain");
        });
        // The body is a valid time on purpose: the status by itself must make the answer count as
        // a failure.
        server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("2025-03-07/09:05:01", "text/plain");
        });
        // The test expects the 302 itself as the reason; a client that followed the redirect would
        // report the malformed body instead.
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/malformed");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BadServer() {
        // Handlers may still be waiting on the condition variable. Waking them first lets the
        // listening thread finish, so that join() does not have to sit out their five seconds.
        release();
        server_.stop();
        thread_.join();
    }
    void release() {
        // The flag changes under the mutex, so a handler between checking it and going to sleep
        // cannot miss the notification.
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
};

// A port with nothing listening on it.
int closedPort() {
    // The zeroed port makes the kernel pick a free one, and getsockname() tells which. The socket
    // never listens and is closed before the number is returned, so a connection to it is refused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// Waits (off any frame) for a request to end.
template <class R>
void finish(const R& req) {
    // Gives up after 2000 naps of 5 ms, about ten seconds, so a request that hangs fails the test
    // instead of blocking the run. The function returns void because a fatal gtest assertion
    // leaves it without a value.
    for (int i = 0; i < 2000 && !req->done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(req->done());
}

constexpr long long kFixedNow = 1741338301;  // 2025-03-07/09:05:01 UTC

TEST(TimeService, TheGameAsksItsOwnServiceAndGetsTheDateAndTime) {
    // The clock is passed in, so the answer can be compared with an exact date and time.
    corvalt::app::TimeServer server([] { return kFixedNow; });
    // Port 0 asks for any free port; bind() returns the one it got, which goes into the host
    // string below.
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    server.start();
    eng::Log log;
    eng::MemorySink sink;
    eng::ScopedSink attach(log, sink);
    eng::ThreadedHttpClient http;
    auto t = eng::requestNetworkTime(&http, "127.0.0.1:" + std::to_string(port), log);
    finish(t);
    ASSERT_FALSE(t->offline()) << t->failure();
    EXPECT_EQ(t->time().dateNumber(), 20250307);
    EXPECT_EQ(t->time().timeOfDay(), "09:05:01");
    // A good answer writes nothing to the log; the offline cases below write one line each.
    EXPECT_TRUE(sink.lines().empty());

    // Any other path is not found.
    auto other = http.get("http://127.0.0.1:" + std::to_string(port), "/index.html");
    finish(other);
    EXPECT_FALSE(other->response().ok);
    EXPECT_EQ(other->response().status, 404);
}

TEST(TimeService, EveryBadAnswerIsOffline) {
    BadServer bad;
    eng::HttpOptions options;
    // Well below the five seconds for which /slow holds its answer, so the client's time-out comes
    // first.
    options.readTimeout = 0.3;
    // The limit appears in the expected message for /huge.
    options.maxBody = 256;
    eng::ThreadedHttpClient http(options);
    // The reason is a fragment looked for inside the failure text, not the whole text.
    struct Case {
        std::string host;
        std::string path;
        std::string reason;
    };
    // The first row fails at connecting, the middle rows in what the server sends, and the last
    // three in the address: a scheme other than http, a port above 65535 and a host with spaces.
    // /nothing has no handler, so the server's own 404 answers it.
    const std::vector<Case> cases = {
        {"127.0.0.1:" + std::to_string(closedPort()), eng::kTimePath, "cannot connect"},
        {bad.host(), "/slow", "timed out"},
        {bad.host(), "/huge", "longer than 256 bytes"},
        {bad.host(), "/malformed", "is not YYYY-MM-DD/HH:MM:SS"},
        {bad.host(), "/outofrange", "has no day 30"},
        {bad.host(), "/error", "the server answered 500"},
        {bad.host(), "/redirect", "the server answered 302"},
        {bad.host(), "/nothing", "the server answered 404"},
        {"ftp://127.0.0.1", eng::kTimePath, "only http:// and https://"},
        {"127.0.0.1:99999", eng::kTimePath, "bad port"},
        {"bad host name", eng::kTimePath, "letters, digits, dots and dashes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + c.path);
        // A fresh log and sink for each row, so that the count of one line below belongs to that
        // row.
        eng::Log log;
        eng::MemorySink sink;
        eng::ScopedSink attach(log, sink);
        auto req = http.get(c.host, c.path);
        // Built by hand around the HTTP request, because requestNetworkTime() takes no path and
        // the rows need different ones.
        eng::TimeRequest t(req, log, c.host);
        for (int i = 0; i < 2000 && !t.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(t.done());
        EXPECT_TRUE(t.offline());
        EXPECT_NE(t.failure().find(c.reason), std::string::npos) << t.failure();
        ASSERT_EQ(sink.lines().size(), 1u);
        EXPECT_EQ(sink.lines().front().text, "Time service: offline (" + c.host + "): " + t.failure());
        // Asked again after the end, done() must not log a second time; a sequence may poll it on
        // many frames.
        t.done();
        EXPECT_EQ(sink.lines().size(), 1u) << "the failure is logged once";
    }
    // No network service at all.
    eng::Log log;
    // Without a client there is still a request object to ask, and it is offline from the start,
    // so callers need no null check on the result.
    EXPECT_TRUE(eng::requestNetworkTime(nullptr, "anywhere", log)->offline());
}

TEST(TimeService, ARequestPastItsOverallTimeOutEndsWhateverTheServerDoes) {
    BadServer bad;
    eng::HttpOptions options;
    // Ten seconds keeps the read time-out out of the way; the overall 0.2 s is what has to end the
    // request while the server holds its answer.
    options.readTimeout = 10;
    options.totalTimeout = 0.2;
    eng::ThreadedHttpClient http(options);
    auto req = http.get(bad.host(), eng::kTimePath);
    finish(req);
    EXPECT_FALSE(req->response().ok);
    // The text names the overall limit, which tells this end apart from a read time-out.
    EXPECT_NE(req->response().error.find("no answer within 0.2 s"), std::string::npos) << req->response().error;
    bad.release();
}

// A component that asks for the time in a timed sequence, as the daily
// reward does, and notes the frame the answer arrives in.
class TimeAsker : public eng::Component {
public:
    void start() override { startSequence("CheckTime", CheckTime()); }
    eng::Sequence CheckTime() {
        // Kept in a member, because the wait condition below looks at it through this on later
        // frames and the test reads its result.
        request = eng::requestNetworkTime(world().services().http, host, log());
        asked = world().time().frameCount;
        // Suspends the sequence until the condition holds. The frame itself goes on, so nothing
        // here may block.
        co_await eng::until([this] { return request->done(); });
        answered = static_cast<int>(world().time().frameCount);
        offline = request->offline();
    }
    std::string host;
    std::shared_ptr<eng::TimeRequest> request;
    std::uint32_t asked = 0;
    // Stays at -1 until the answer is in, which is how the test tells waiting from answered.
    int answered = -1;
    bool offline = true;
};

TEST(TimeService, ASequenceAwaitsTheAnswerWhileFramesGoOn) {
    BadServer bad;
    corvalt::test::TestWorld w;
    eng::ThreadedHttpClient http;
    // Has to be in place before the first step, since the sequence picks the client up from the
    // world's services.
    w->services().http = &http;
    auto& asker = w.make("Reward").addComponent<TimeAsker>();
    // Set after the component is added but before the first step, and the test counts on start()
    // not running earlier.
    asker.host = bad.host();
    w.step();
    // The server holds its answer: frames keep coming, the sequence waits.
    w.step(30);
    // One step and then thirty more: a blocked frame would have kept the loop from getting here
    // while the server still held its answer.
    EXPECT_EQ(w->time().frameCount, 31u);
    EXPECT_EQ(asker.answered, -1);
    EXPECT_FALSE(asker.request->done());

    bad.release();
    // The answer arrives on another thread, but the sequence notices it only when a frame runs, so
    // the loop keeps stepping. It gives up after 400 rounds, at least two seconds.
    for (int i = 0; i < 400 && asker.answered < 0; ++i) {
        w.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still -1 if the answer never came; otherwise it cannot be earlier than the 31 frames already
    // run.
    ASSERT_GE(asker.answered, 31);
    EXPECT_FALSE(asker.offline) << asker.request->failure();
    EXPECT_EQ(asker.request->time().dateNumber(), 20250307);
}

TEST(TimeService, TheServeTimeCommandAnswersOnTheChosenPort) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, and the child has no use for
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string binary = CORVALT_BINARY;
    // The argument list must end in a null pointer, and its elements are non-const, hence the
    // mutable copy of the path and the casts.
    std::vector<char*> argv = {binary.data(), const_cast<char*>("serve-time"), const_cast<char*>("--port"),
                               const_cast<char*>("0"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go; while it is open, the reading loop at the end
    // would never see the end of the output.
    close(out[1]);
    FILE* p = fdopen(out[0], "r");
    char line[256] = {};
    // Blocks until the command prints its first line. That line also carries the port, which is
    // unknown until then because port 0 was asked for.
    ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
    const std::string first = line;
    const auto at = first.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << first;
    const int port = std::stoi(first.substr(at + 17));
    eng::Log log;
    eng::ThreadedHttpClient http;
    auto t = eng::requestNetworkTime(&http, "127.0.0.1:" + std::to_string(port), log);
    finish(t);
    EXPECT_FALSE(t->offline()) << t->failure();
    const NetworkTime now = eng::utcTime(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    EXPECT_NEAR(t->time().dateNumber(), now.dateNumber(), 1) << "the answer is today's UTC date";
    // The loop after this reads until the child closes its output, so the child's last words are
    // collected before it is reaped.
    kill(pid, SIGTERM);
    std::string rest;
    while (std::fgets(line, sizeof line, p)) rest += line;
    fclose(p);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_NE(rest.find("stopped"), std::string::npos) << rest;
    // A process killed by the signal would not count as exited, so this asks that the command
    // handles SIGTERM and ends with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// ---- raw loopback clients and a server that never finishes --------------------------

using Steady = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so the time limits in these tests
// hold.
double secondsSince(Steady::time_point t) { return std::chrono::duration<double>(Steady::now() - t).count(); }

// A blocking loopback connection whose reads give up after `recvTimeout`.
int connectLoopback(int port, double recvTimeout = 3.0) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // Splits the seconds into whole seconds and microseconds: 2.5 becomes 2 and 500000.
    timeval tv{static_cast<time_t>(recvTimeout), static_cast<suseconds_t>((recvTimeout - std::floor(recvTimeout)) * 1e6)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // The caller gets -1 and has nothing to close.
        close(fd);
        return -1;
    }
    return fd;
}

// send() may take just part of the text, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// closed peer into an error return instead of a SIGPIPE that would end the test program, and an
// error simply ends the sending.
void sendText(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Everything until the peer closes; `closed` is false when the receive
// time-out came first.
std::string readUntilClosed(int fd, bool& closed) {
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        // Zero is an orderly close, and a reset counts as closed too, since a server may close
        // with bytes it has not read. A receive time-out gives -1 with another errno and leaves
        // closed false.
        closed = n == 0 || errno == ECONNRESET;
        return out;
    }
}

// Cuts from each "HTTP/1.1 " to its line end, so several answers on one connection come out in the
// order they were sent. It does not parse bodies: the marker inside one would count as well.
std::vector<std::string> statusLines(const std::string& answers) {
    std::vector<std::string> lines;
    for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1))
        lines.push_back(answers.substr(at, answers.find("\r\n", at) - at));
    return lines;
}

// Accepts connections and answers each with a status line and then one byte
// of a header every 50 ms, never ending it; notes when each client hangs up.
class TrickleServer {
public:
    // The socket listens before the thread starts, so a client may connect at once and wait in the
    // backlog until serve() accepts it.
    TrickleServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 16);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TrickleServer() {
        // The thread must be gone before the descriptors are closed, because open_ has no lock and
        // serve() uses it until it returns.
        stop_ = true;
        thread_.join();
        for (int fd : open_) close(fd);
        close(listen_);
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_; }
    int hungUp() const { return hungUp_; }
    // Waits (bounded) until `n` clients have hung up.
    bool waitHungUp(int n, double seconds) const {
        const auto start = Steady::now();
        while (hungUp_ < n && secondsSince(start) < seconds) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return hungUp_ >= n;
    }
    bool waitAccepted(int n, double seconds) const {
        const auto start = Steady::now();
        while (accepted_ < n && secondsSince(start) < seconds) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return accepted_ >= n;
    }

private:
    void serve() {
        const auto start = Steady::now();
        // Bounded: no test needs it for more than half a minute.
        while (!stop_ && secondsSince(start) < 30) {
            // A zero time-out makes this a mere look: one thread both accepts and trickles, and
            // waiting for a new client would stop the bytes to the others. At most one client is
            // accepted per round.
            pollfd l{listen_, POLLIN, 0};
            if (poll(&l, 1, 0) > 0) {
                const int fd = accept(listen_, nullptr, nullptr);
                if (fd >= 0) {
                    // The header line is opened but gets no line end, so the client never sees the
                    // end of the headers.
                    sendText(fd, "HTTP/1.1 200 OK\r\nX-Slow: ");
                    open_.push_back(fd);
                    ++accepted_;
                }
            }
            for (auto it = open_.begin(); it != open_.end();) {
                pollfd p{*it, POLLIN, 0};
                char buf[512];
                // Readable means either request bytes, which are read and dropped, or a hang-up,
                // for which recv() returns zero or less.
                if (poll(&p, 1, 0) > 0 && recv(*it, buf, sizeof buf, MSG_DONTWAIT) <= 0) {
                    close(*it);
                    // erase() already gives the next element, so the increment below is skipped.
                    it = open_.erase(it);
                    ++hungUp_;
                    continue;
                }
                sendText(*it, "a");
                ++it;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    int listen_ = -1;
    int port_ = 0;
    // Touched by the serving thread, and by the destructor once that thread has been joined; the
    // counters are atomic because tests read them meanwhile.
    std::vector<int> open_;
    std::atomic<int> accepted_{0};
    std::atomic<int> hungUp_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(TimeClient, ARequestsWorkerEndsByTheOverallTimeOutWhateverTheServerTrickles) {
    TrickleServer trickle;
    eng::HttpOptions options;
    options.readTimeout = 5;  // each trickled byte would restart it
    // With a byte about every 50 ms the five-second read time-out never runs out, which leaves
    // this limit to end the request.
    options.totalTimeout = 0.4;
    eng::ThreadedHttpClient http(options);
    const auto start = Steady::now();
    auto req = http.get(trickle.host(), eng::kTimePath);
    finish(req);
    EXPECT_FALSE(req->response().ok);
    // done() alone would not prove it: a request can be reported as over while its worker goes on
    // reading. The server sees the connection close only when the worker lets go.
    ASSERT_TRUE(trickle.waitHungUp(1, 4.0)) << "the worker still reads from the server";
    EXPECT_LT(secondsSince(start), 2.0) << "the connection ends soon after the overall time-out";
    // The worker may still be winding up just after its connection closes, so it gets about a
    // second more.
    for (int i = 0; i < 200 && http.activeWorkers() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(http.activeWorkers(), 0u) << "the worker thread has ended while the client lives on";
}

TEST(TimeClient, DestroyingTheClientEndsItsRequests) {
    TrickleServer trickle;
    eng::HttpOptions options;
    // Both limits lie far beyond the two seconds the test waits, so if the connections close, the
    // client's destruction did it.
    options.readTimeout = 30;
    options.totalTimeout = 60;
    // Declared outside the block so that the requests outlive their client and can be asked for
    // their results afterwards.
    std::vector<std::shared_ptr<eng::HttpRequest>> requests;
    {
        eng::ThreadedHttpClient http(options);
        for (int i = 0; i < 3; ++i) requests.push_back(http.get(trickle.host(), eng::kTimePath));
        // Without this wait the client could be destroyed before a request had connected, and the
        // hang-ups counted below would fall short of three.
        ASSERT_TRUE(trickle.waitAccepted(3, 3.0));
    }
    EXPECT_TRUE(trickle.waitHungUp(3, 2.0)) << "every connection is closed once the client is gone";
    for (const auto& r : requests) {
        // Checked without polling: a request must not stay pending once its client is gone.
        ASSERT_TRUE(r->done());
        EXPECT_FALSE(r->response().ok);
        EXPECT_NE(r->response().error.find("cut off"), std::string::npos) << r->response().error;
    }
}

// Forty clients that drip a request a byte at a time hold no worker: a normal
// client beside them is answered at once, and each drip is cut off at the
// deadline for its whole request.
TEST(TimeServer, SlowClientsHoldUpNobody) {
    corvalt::app::TimeServer::Limits limits;
    // Short enough to pass within the test, yet well before the drips stop by themselves after
    // about three seconds.
    limits.requestDeadline = std::chrono::milliseconds(1000);
    corvalt::app::TimeServer server([] { return kFixedNow; }, limits);
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0) << server.error();
    server.start();
    constexpr int kSlow = 40;
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        // Reads wait up to four seconds, longer than the one-second deadline, so a time-out here
        // means that the server did not cut the client off.
        const int fd = connectLoopback(port, 4.0);
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    const auto dripStart = Steady::now();
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        const std::string request = "GET /getdate.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
        // Thirty steps send 30 of the 51 characters, which ends inside the Host line, so none of
        // these requests is ever complete.
        for (std::size_t step = 0; step < 30 && dripping; ++step) {
            // The server closes these connections while the drip goes on, so failed sends are
            // expected and must not raise SIGPIPE.
            for (int fd : slow) send(fd, &request[step % request.size()], 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Lets the slow requests get a few bytes in, so that the normal client arrives while they are
    // all under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto asked = Steady::now();
    const int normal = connectLoopback(port, 3.0);
    ASSERT_GE(normal, 0);
    // Asking to close makes the read below end with the answer; on a connection kept open it would
    // last until the receive time-out.
    sendText(normal, "GET /getdate.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    bool closed = false;
    const std::string answer = readUntilClosed(normal, closed);
    const double took = secondsSince(asked);
    close(normal);
    EXPECT_TRUE(closed);
    EXPECT_LT(took, 1.0) << "the normal client waited behind the slow ones";
    EXPECT_NE(answer.find("HTTP/1.1 200 OK"), std::string::npos) << answer;
    EXPECT_NE(answer.find("2025-03-07/09:05:01"), std::string::npos) << answer;

    // Reading them one after another costs little: by the time the first is cut, the others are at
    // or near their own deadline.
    for (int fd : slow) {
        bool cut = false;
        readUntilClosed(fd, cut);
        EXPECT_TRUE(cut) << "a slow client is closed at its deadline";
    }
    EXPECT_LT(secondsSince(dripStart), 3.0) << "the drips were cut at about a second, not when they stopped";
    // The thread still sends on these descriptors, so it is stopped and joined before they are
    // closed.
    dripping = false;
    drip.join();
    for (int fd : slow) close(fd);
}

TEST(TimeServer, PipelinedRequestsAreAnsweredInOrder) {
    corvalt::app::TimeServer server([] { return kFixedNow; });
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    server.start();
    const int fd = connectLoopback(port);
    ASSERT_GE(fd, 0);
    // Four requests go out in one piece. The 404 in the middle must not end the connection, HEAD
    // gets a status line of its own, and a query string does not change the path. The last one
    // asks to close, which ends the read.
    sendText(fd,
             "GET /getdate.php HTTP/1.1\r\nHost: a\r\n\r\n"
             "GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n"
             "HEAD /getdate.php HTTP/1.1\r\nHost: a\r\n\r\n"
             "GET /getdate.php?x=1 HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    bool closed = false;
    const std::string answers = readUntilClosed(fd, closed);
    close(fd);
    EXPECT_TRUE(closed) << "the last request asked to close";
    EXPECT_EQ(statusLines(answers), (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 404 Not Found",
                                                              "HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}))
        << answers;
}

// Anything but GET and HEAD is answered at once, whether or not its body
// ever comes, and the connection closes.
TEST(TimeServer, OtherMethodsAreAnsweredAtOnce) {
    corvalt::app::TimeServer server([] { return kFixedNow; });
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    server.start();
    // A POST without a length, one that announces 100 bytes that never come, another method in
    // HTTP/1.0, and a line that is no request at all.
    for (const char* request : {"POST /getdate.php HTTP/1.1\r\nHost: a\r\n\r\n",
                                "POST /getdate.php HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\n",
                                "PUT /other HTTP/1.0\r\n\r\n", "garbage\r\n\r\n"}) {
        SCOPED_TRACE(request);
        const int fd = connectLoopback(port, 3.0);
        ASSERT_GE(fd, 0);
        const auto asked = Steady::now();
        sendText(fd, request);
        bool closed = false;
        const std::string answer = readUntilClosed(fd, closed);
        close(fd);
        EXPECT_TRUE(closed);
        // A server that waited for the announced body would hold the answer back until this limit
        // had passed.
        EXPECT_LT(secondsSince(asked), 1.0);
        const auto lines = statusLines(answer);
        // Exactly one answer per connection; the check is also fatal because lines[0] is read
        // next.
        ASSERT_EQ(lines.size(), 1u) << answer;
        EXPECT_TRUE(lines[0] == "HTTP/1.1 405 Method Not Allowed" || lines[0] == "HTTP/1.1 400 Bad Request") << lines[0];
    }
}

TEST(TimeServer, ASecondServerCannotTakeThePort) {
    corvalt::app::TimeServer first([] { return kFixedNow; });
    const int port = first.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    first.start();
    corvalt::app::TimeServer second;
    // The port is passed explicitly this time, and the first server still holds it.
    EXPECT_EQ(second.bind("127.0.0.1", port), -1);
    EXPECT_NE(second.error().find("in use"), std::string::npos) << second.error();
    // The command says so and fails, rather than serving beside the first.
    const auto r = corvalt::test::runCommand("timeout 10 " + std::string(CORVALT_BINARY) + " serve-time --port " +
                                             std::to_string(port));
    // The status must come from the command itself: timeout would report 124 if it had to stop a
    // server that went on running.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("another server holds the port"), std::string::npos) << r.out;
}

}  // namespace
