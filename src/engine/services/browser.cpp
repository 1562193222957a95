/*
 * Checks an address against a list and, when it is there, passes it to a launcher that starts a
 * process or just records it. UrlList::load builds the list from JSON; open() searches it and then
 * calls the subclass's launch(), which therefore sees listed addresses only. A launcher reports
 * failure as false plus a text, and open() turns that into the log line.
 */
#include "engine/services/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace eng {

bool UrlList::contains(std::string_view url) const {
    for (const auto& u : urls)
        if (u == url) return true;
    return false;
}

// Goes on after a bad entry so that one run reports them all, yet a single bad entry makes the
// result null: a partial list is never returned. An unknown key is reported but does not by itself
// make the result null.
std::shared_ptr<UrlList> UrlList::load(const Json& j, ReadContext& ctx) {
    auto list = std::make_shared<UrlList>();
    for (const auto& [k, v] : j.items())
        if (k != "asset" && k != "urls") ctx.at(k).problem("unknown key (urls)");
    const auto urls = j.find("urls");
    if (urls == j.end() || !urls->is_array()) {
        ctx.at("urls").problem("expected a list of web addresses");
        return nullptr;
    }
    bool ok = true;
    for (std::size_t i = 0; i < urls->size(); ++i) {
        const Json& u = (*urls)[i];
        const ReadContext at = ctx.at("urls[" + std::to_string(i) + "]");
        if (!u.is_string()) {
            at.problem("expected an address, got " + describeJson(u));
            ok = false;
            continue;
        }
        const std::string s = u.get<std::string>();
        bool clean = s.starts_with("https://") || s.starts_with("http://");
        // Bytes 0x21 to 0x7e pass; a space (0x20), DEL (0x7f) or a UTF-8 multibyte character
        // rejects the whole address.
        for (unsigned char c : s)
            if (c <= 0x20 || c >= 0x7f) clean = false;
        if (!clean || s.size() > 2000) {
            at.problem("'" + s + "' is not an http:// or https:// address without spaces");
            ok = false;
            continue;
        }
        list->urls.push_back(s);
    }
    return ok ? list : nullptr;
}

// A null list is replaced by an empty one, so allowed_ can be dereferenced freely and every
// address is refused.
ListedBrowser::ListedBrowser(Log& log, std::shared_ptr<const UrlList> allowed)
    : log_(log), allowed_(allowed ? std::move(allowed) : std::make_shared<UrlList>()) {}

bool ListedBrowser::open(std::string_view url) {
    if (!allowed_->contains(url)) {
        log_.error("Browser: '" + std::string(url) + "' is not one of the addresses in " + UrlList::kPath +
                   "; not opened");
        return false;
    }
    std::string error;
    if (!launch(std::string(url), error)) {
        log_.error("Browser: cannot open '" + std::string(url) + "': " + error);
        return false;
    }
    return true;
}

bool spawnDetached(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "nothing to start";
        return false;
    }
    std::vector<char*> args;
    // These pointers borrow from argv, which outlives the spawn call; the array must end in a null
    // pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value, not errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    // The child is reaped off the main thread; it never holds a frame.
    std::thread([pid] {
        // A wait interrupted by a signal is retried. The exit status is dropped, so true from
        // spawnDetached means started, not succeeded.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool SystemBrowser::launch(const std::string& url, std::string& error) {
    return spawnDetached({"xdg-open", url}, error);
}

bool RecordingBrowser::launch(const std::string& url, std::string&) {
    opened_.push_back(url);
    return true;
}

}  // namespace eng
