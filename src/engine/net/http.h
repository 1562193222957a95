#pragma once
// The HTTP client: one GET at a time per request, answered off the main
// thread so that no frame ever waits on the network. A timed sequence
// awaits the answer:
//
//   auto req = world().services().http->get("time.example.org", "/getdate.php");
//   co_await until([req] { return req->done(); });
//   if (req->response().ok) use(req->response().body);
//
// Every request ends: with the answer, or with an error after the connect,
// read or overall time-out, a refused connection, a non-200 status or a body
// longer than the cap. Redirects are not followed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng {

struct HttpResponse {
    bool ok = false;     // a 200 answer whose body is complete and within the cap
    int status = 0;      // 0 when no answer came
    std::string body;
    std::string error;   // why it failed, for log lines
};

struct HttpOptions {
    double connectTimeout = 3.0;  // seconds
    double readTimeout = 3.0;     // seconds between bytes
    double totalTimeout = 8.0;    // seconds from the request to its end, whatever the server does
    std::size_t maxBody = 4096;   // bytes
};

// The shared state of one request: written once by whoever answers it, read
// by the game on the main thread.
class HttpRequest {
public:
    explicit HttpRequest(double totalTimeout = HttpOptions{}.totalTimeout);
    // True once the answer (or the failure) is in; past the overall time-out
    // the request ends as failed, whatever the worker is still doing.
    bool done() const;
    // Valid once done().
    const HttpResponse& response() const;

    // The answering side: the first call wins, later ones are ignored.
    void finish(HttpResponse response);

private:
    mutable std::mutex mutex_;
    mutable std::atomic<bool> done_{false};
    mutable HttpResponse response_;
    std::chrono::steady_clock::time_point deadline_;
    double totalTimeout_;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // One GET of `path` ("/getdate.php") on `host`: "example.org",
    // "example.org:8080", "http://127.0.0.1:8080" or "https://example.org".
    virtual std::shared_ptr<HttpRequest> get(std::string_view host, std::string_view path) = 0;
};

// The real client: each request on a worker thread (cpp-httplib). A
// watchdog cuts a request's connection at its overall time-out, so its
// worker ends then even against a server that trickles bytes for ever. The
// destructor cuts every request still out, waits up to a second for the
// workers to end and lets one still connecting or resolving end on its own
// (by the connect time-out; it touches nothing the client owns).
class ThreadedHttpClient final : public HttpClient {
public:
    explicit ThreadedHttpClient(HttpOptions options = {});
    ~ThreadedHttpClient() override;
    ThreadedHttpClient(const ThreadedHttpClient&) = delete;
    ThreadedHttpClient& operator=(const ThreadedHttpClient&) = delete;

    std::shared_ptr<HttpRequest> get(std::string_view host, std::string_view path) override;
    const HttpOptions& options() const { return options_; }
    // Workers not yet ended (tests).
    std::size_t activeWorkers();

    struct Call;  // what a worker and the watchdog share about one request

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<Call> call;
    };
    void watch();
    void joinFinished();

    HttpOptions options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quitting_ = false;     // the destructor runs: cut every request
    bool watchdogDone_ = false;
    std::vector<Worker> workers_;
    std::thread watchdog_;
};

// For tests and for runs without a network: every request fails at once.
class OfflineHttpClient final : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(std::string_view host, std::string_view path) override;
    int requests() const { return requests_; }

private:
    int requests_ = 0;
};

// For tests of game code: answers from a table, at once or when released.
class CannedHttpClient final : public HttpClient {
public:
    // The answer to GETs of `path` on any host; unknown paths answer 404.
    void answer(std::string path, int status, std::string body);
    // While holding, requests stay pending until release().
    void hold(bool holding) { holding_ = holding; }
    void release();
    std::shared_ptr<HttpRequest> get(std::string_view host, std::string_view path) override;
    const std::vector<std::string>& asked() const { return asked_; }  // "host path"

private:
    HttpResponse responseFor(std::string_view path) const;
    std::vector<std::pair<std::string, HttpResponse>> answers_;
    std::vector<std::pair<std::shared_ptr<HttpRequest>, std::string>> held_;
    std::vector<std::string> asked_;
    bool holding_ = false;
};

// "http://host:port" from the forms get() accepts; empty with `error` set
// when `host` is not one of them.
std::string normaliseHost(std::string_view host, std::string& error);

}  // namespace eng
