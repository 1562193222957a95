/*
 * Runs GET requests on worker threads and hands each answer back through a shared request object
 * that the game polls. A call to get() checks the host and path, starts a worker and records it
 * beside a Call, through which a single watchdog thread can stop the worker's connection. The
 * request itself also turns into a failure once its deadline has passed, so a poller is never held
 * up by a stuck worker. The client's mutex guards the worker list and the quit flags, while each
 * Call has its own mutex for the connection pointer. Two further clients answer without a network.
 */
#include "engine/net/http.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

namespace {
std::chrono::steady_clock::duration seconds(double s) {
    // The cast cuts to whole clock ticks. With a nanosecond clock 1e9 seconds becomes 1e18 ticks,
    // which still fits 64 bits; ten times as much would not.
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Splits seconds into the whole and microsecond parts that httplib takes: 2.5 gives sec 2 and usec
// 500000. Negative values count as 0.
void setTimeout(double s, time_t& sec, time_t& usec) {
    s = std::max(0.0, s);
    sec = static_cast<time_t>(std::floor(s));
    usec = static_cast<time_t>((s - std::floor(s)) * 1e6);
}

std::string noAnswerWithin(double totalTimeout) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "no answer within %g s", totalTimeout);
    return buf;
}

std::string describe(httplib::Error e) {
    switch (e) {
        // These are the failures httplib itself reports. A bad status, an oversized body and a
        // slow one get their wording in the worker, which knows the numbers.
        case httplib::Error::Connection: return "cannot connect (refused or unreachable)";
        case httplib::Error::ConnectionTimeout: return "the connection timed out";
        case httplib::Error::Read: return "reading the answer failed or timed out";
        case httplib::Error::Write: return "sending the request failed";
        case httplib::Error::SSLConnection: return "the secure connection failed";
        case httplib::Error::SSLServerVerification: return "the server's certificate was not accepted";
        default: return httplib::to_string(e);
    }
}
}  // namespace

// ---- HttpRequest ---------------------------------------------------------------

HttpRequest::HttpRequest(double totalTimeout)
    : deadline_(std::chrono::steady_clock::now() + seconds(totalTimeout)), totalTimeout_(totalTimeout) {}

// Polling is what applies the deadline: the first call after it writes the failure itself, so no
// timer or worker has to. Before that it returns false without taking the lock.
bool HttpRequest::done() const {
    if (done_.load(std::memory_order_acquire)) return true;
    if (std::chrono::steady_clock::now() < deadline_) return false;
    std::lock_guard lock(mutex_);
    // Checked again under the lock, because finish() may have stored an answer between the first
    // check and here; that answer must not be overwritten.
    if (!done_.load(std::memory_order_relaxed)) {
        response_ = HttpResponse{false, 0, {}, noAnswerWithin(totalTimeout_)};
        // The release store comes after the response is written and pairs with the acquire load
        // above, so a thread that sees true also sees the whole response.
        done_.store(true, std::memory_order_release);
    }
    return true;
}

const HttpResponse& HttpRequest::response() const {
    // Called for its effect: an expired request gets its failure filled in first. Once done_ is
    // set nothing writes response_ again, so the returned reference keeps its contents as long as
    // the request lives.
    done();
    return response_;
}

void HttpRequest::finish(HttpResponse response) {
    std::lock_guard lock(mutex_);
    // A worker that answers after the deadline ends up here and its answer is dropped, so a result
    // the game has already read cannot change.
    if (done_.load(std::memory_order_relaxed)) return;
    response_ = std::move(response);
    done_.store(true, std::memory_order_release);
}

// ---- host names ----------------------------------------------------------------

std::string normaliseHost(std::string_view host, std::string& error) {
    std::string_view rest = host;
    std::string scheme = "http";
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        scheme = "https";
        rest.remove_prefix(8);
    } else if (rest.find("://") != std::string_view::npos) {
        error = "only http:// and https:// hosts are supported";
        return {};
    }
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view name = rest;
    std::string_view port;
    // Splits at the last colon. An earlier colon stays in the name, where the character check
    // below refuses it.
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        name = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // At most five digits keeps the sum below at 99999 or less, so it cannot overflow before
        // the range check.
        if (port.empty() || port.size() > 5) {
            error = "bad port";
            return {};
        }
        int p = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                error = "bad port";
                return {};
            }
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) {
            error = "bad port";
            return {};
        }
    }
    if (name.empty() || name.size() > 253) {
        error = "no host name";
        return {};
    }
    // Letting only these characters through also refuses a path, a query, a user name or white
    // space inside the host.
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            error = "a host name is letters, digits, dots and dashes";
            return {};
        }
    }
    std::string out = scheme + "://" + std::string(name);
    if (!port.empty()) out += ":" + std::string(port);
    return out;
}

// ---- ThreadedHttpClient ------------------------------------------------------------

struct ThreadedHttpClient::Call {
    // Guards client and cut. The worker sets client before its GET and clears it afterwards under
    // this lock, so cutOff() and the worker agree on whether there is a connection to stop.
    std::mutex mutex;
    httplib::Client* client = nullptr;  // while its request runs
    // Stays true once set. A worker that finds it set before publishing its client skips the GET
    // altogether.
    bool cut = false;
    // The worker's last store. Once it is true, joining the thread waits only for the thread to
    // return.
    std::atomic<bool> finished{false};
    std::chrono::steady_clock::time_point deadline;

    // Shuts the request's connection, so a worker blocked reading it wakes
    // and ends. Called again until the worker ends: one still connecting
    // only takes it once connected.
    void cutOff() {
        std::lock_guard lock(mutex);
        cut = true;
        if (client) client->stop();
    }
};

ThreadedHttpClient::ThreadedHttpClient(HttpOptions options) : options_(options) {}

ThreadedHttpClient::~ThreadedHttpClient() {
    std::unique_lock lock(mutex_);
    // Makes the watchdog treat each unfinished call as due, whatever its deadline; the notify
    // spares it the rest of its sleep.
    quitting_ = true;
    wake_.notify_all();
    // Quitting waits a little for requests still out; cut off, they end at
    // once unless still resolving or connecting.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    auto allFinished = [this] {
        return std::all_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.call->finished.load(); });
    };
    while (!allFinished() && std::chrono::steady_clock::now() < until) {
        // The lock is released while sleeping, since the watchdog needs it to collect the calls it
        // must cut.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        lock.lock();
    }
    // Set only after the wait, because until then the watchdog is what cuts the workers off. It is
    // joined with the lock released, as it must take the lock to see this flag.
    watchdogDone_ = true;
    wake_.notify_all();
    lock.unlock();
    if (watchdog_.joinable()) watchdog_.join();
    lock.lock();
    for (Worker& w : workers_) {
        if (w.call->finished.load())
            w.thread.join();
        else
            w.thread.detach();  // shares only its call and request, which it owns a share of
    }
}

void ThreadedHttpClient::watch() {
    std::unique_lock lock(mutex_);
    while (!watchdogDone_) {
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<Call>> due;
        // Sleeps one second at most, or less if a deadline is nearer: with deadlines 0.3 s and 5 s
        // away it wakes after 0.3 s.
        auto next = now + std::chrono::seconds(1);
        for (const Worker& w : workers_) {
            if (w.call->finished.load()) continue;
            if (quitting_ || now >= w.call->deadline)
                due.push_back(w.call);
            else
                next = std::min(next, w.call->deadline);
        }
        // Cutting may wait on a connect under way: never while holding the
        // lock that get() on the game's thread takes.
        lock.unlock();
        // The shared pointers in due keep these calls alive even if get() erases their workers
        // while the lock is released.
        for (const auto& call : due) call->cutOff();
        lock.lock();
        // A cut may not take effect the first time, so it is repeated after 20 ms until the worker
        // reports that it has finished.
        if (!due.empty()) next = std::min(next, now + std::chrono::milliseconds(20));
        wake_.wait_until(lock, next);
    }
}

// The caller must hold mutex_, which guards the list. The join is short because finished is set at
// the very end of a worker.
void ThreadedHttpClient::joinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->call->finished.load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t ThreadedHttpClient::activeWorkers() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(workers_.begin(), workers_.end(),
                                                  [](const Worker& w) { return !w.call->finished.load(); }));
}

std::shared_ptr<HttpRequest> ThreadedHttpClient::get(std::string_view host, std::string_view path) {
    // The request's clock starts here, a moment before the call's deadline is set below, so a
    // poller normally sees the overall time-out before the watchdog cuts the connection.
    auto request = std::make_shared<HttpRequest>(options_.totalTimeout);
    std::string error;
    const std::string base = normaliseHost(host, error);
    if (base.empty()) {
        request->finish({false, 0, {}, "bad host '" + std::string(host) + "': " + error});
        return request;
    }
    if (!path.starts_with("/")) {
        request->finish({false, 0, {}, "bad path '" + std::string(path) + "'"});
        return request;
    }

    std::lock_guard lock(mutex_);
    // Workers that ended are joined here, so the list stays short.
    joinFinished();
    auto call = std::make_shared<Call>();
    call->deadline = std::chrono::steady_clock::now() + seconds(options_.totalTimeout);
    const HttpOptions options = options_;
    // The worker captures copies and shared pointers but not this, so it can outlive the client if
    // the destructor detaches it. The path is copied because the caller's view may not last.
    std::thread thread([request, call, base, p = std::string(path), options] {
        HttpResponse out;
        try {
            httplib::Client client(base);
            time_t sec = 0, usec = 0;
            // Connecting may not take longer than the whole request: with 3 s to connect and 2 s
            // in total, the limit is 2 s.
            setTimeout(std::min(options.connectTimeout, options.totalTimeout), sec, usec);
            client.set_connection_timeout(sec, usec);
            setTimeout(options.readTimeout, sec, usec);
            client.set_read_timeout(sec, usec);
            client.set_write_timeout(sec, usec);
            client.set_follow_location(false);
            client.set_keep_alive(false);
            client.set_decompress(false);
            bool started = false;
            {
                std::lock_guard callLock(call->mutex);
                // Publishing the client and checking cut happen under one lock, so a cut comes
                // either before, and the GET is skipped, or after, and finds the client to stop.
                if (!call->cut) call->client = &client;
                started = call->client != nullptr;
            }
            bool tooLong = false;
            bool tooSlow = false;
            int status = 0;
            std::string body;
            httplib::Result result{nullptr, httplib::Error::Canceled};
            if (started) {
                result = client.Get(
                    p, httplib::Headers{},
                    [&](const httplib::Response& r) {
                        status = r.status;
                        // Returning false ends the GET before its body is read; the saved status
                        // then supplies the error.
                        return r.status == 200;
                    },
                    [&](const char* data, std::size_t len) {
                        // Checked before appending, so the body never exceeds the cap. With 4096,
                        // a body of exactly 4096 bytes passes and 4000 plus 97 is refused.
                        if (body.size() + len > options.maxBody) {
                            tooLong = true;
                            return false;
                        }
                        body.append(data, len);
                        // This runs only when bytes arrive, so it catches a trickle; silence is
                        // left to the read time-out and the watchdog.
                        if (std::chrono::steady_clock::now() > call->deadline) {
                            tooSlow = true;
                            return false;
                        }
                        return true;
                    });
            }
            bool cut = false;
            {
                std::lock_guard callLock(call->mutex);
                call->client = nullptr;
                cut = call->cut;
            }
            out.status = status;
            // The order matters: a handler that returned false also makes result an error, so the
            // specific causes are tested before the general one.
            if (status != 0 && status != 200) {
                out.error = "the server answered " + std::to_string(status);
            } else if (tooLong) {
                out.error = "the answer is longer than " + std::to_string(options.maxBody) + " bytes";
            } else if (tooSlow) {
                out.error = "the answer came too slowly";
            } else if (!result) {
                out.error = !cut ? describe(result.error())
                            : std::chrono::steady_clock::now() >= call->deadline ? noAnswerWithin(options.totalTimeout)
                                                                                 : "cut off: the client was closed";
            } else {
                out.ok = true;
                out.body = std::move(body);
            }
        } catch (const std::exception& e) {
            out = HttpResponse{false, 0, {}, e.what()};
        }
        // The answer is handed over before finished is set, so whoever sees a finished worker can
        // rely on its request being answered.
        request->finish(std::move(out));
        call->finished.store(true);
    });
    workers_.push_back({std::move(thread), call});
    // Started by the first valid request. The new thread blocks on mutex_ until get() returns, and
    // a watchdog already asleep is woken below to take the new deadline into account.
    if (!watchdog_.joinable()) watchdog_ = std::thread([this] { watch(); });
    wake_.notify_all();
    return request;
}

// ---- test clients -----------------------------------------------------------------

std::shared_ptr<HttpRequest> OfflineHttpClient::get(std::string_view, std::string_view) {
    ++requests_;
    auto request = std::make_shared<HttpRequest>();
    // Finished before it is returned, so done() is true on the first poll.
    request->finish({false, 0, {}, "offline"});
    return request;
}

void CannedHttpClient::answer(std::string path, int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.ok = status == 200;
    // As with the real client, only a 200 keeps its body; another status leaves it empty and sets
    // the error.
    r.body = r.ok ? std::move(body) : std::string();
    if (!r.ok) r.error = "the server answered " + std::to_string(status);
    for (auto& [p, resp] : answers_)
        if (p == path) {
            // A second answer for the same path replaces the first, so a test can change it
            // between requests.
            resp = r;
            return;
        }
    answers_.emplace_back(std::move(path), std::move(r));
}

HttpResponse CannedHttpClient::responseFor(std::string_view path) const {
    for (const auto& [p, resp] : answers_)
        if (p == path) return resp;
    return {false, 404, {}, "the server answered 404"};
}

std::shared_ptr<HttpRequest> CannedHttpClient::get(std::string_view host, std::string_view path) {
    asked_.push_back(std::string(host) + " " + std::string(path));
    // No overall time-out: a held request waits for the test.
    auto request = std::make_shared<HttpRequest>(1e9);
    if (holding_)
        held_.emplace_back(request, std::string(path));
    else
        request->finish(responseFor(path));
    return request;
}

void CannedHttpClient::release() {
    // Answers are looked up now and not when the request was made, so answer() calls made while
    // holding count. The holding flag is left as it is: later requests are still held until
    // hold(false).
    auto held = std::move(held_);
    held_.clear();
    for (auto& [req, path] : held) req->finish(responseFor(path));
}

}  // namespace eng
