#pragma once
// The system browser. It opens only the addresses listed in data/urls.json,
// compared whole and exactly:
//   { "asset": "UrlList", "urls": ["https://corvalt.example/privacy-policy/", ...] }
// Anything else is refused with an error line. The real back end starts
// xdg-open with the address as its one argument, without a shell.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/codecs.h"

namespace eng {

class Log;

struct UrlList {
    std::vector<std::string> urls;
    bool contains(std::string_view url) const;
    static std::shared_ptr<UrlList> load(const Json& j, ReadContext& ctx);
    static constexpr const char* kPath = "data/urls.json";
};

class Browser {
public:
    virtual ~Browser() = default;
    // True when the address was handed to the system.
    virtual bool open(std::string_view url) = 0;
};

// The allow-list every back end applies; subclasses only launch.
class ListedBrowser : public Browser {
public:
    ListedBrowser(Log& log, std::shared_ptr<const UrlList> allowed);
    bool open(std::string_view url) final;
    const UrlList& allowed() const { return *allowed_; }

protected:
    virtual bool launch(const std::string& url, std::string& error) = 0;

private:
    Log& log_;
    std::shared_ptr<const UrlList> allowed_;
};

// Starts `argv[0]` (found on PATH) with the given arguments, no shell, and
// reaps it in the background. False with `error` when it could not start.
bool spawnDetached(const std::vector<std::string>& argv, std::string& error);

class SystemBrowser final : public ListedBrowser {
public:
    using ListedBrowser::ListedBrowser;

protected:
    bool launch(const std::string& url, std::string& error) override;
};

// Opens nothing; keeps the addresses that passed the list.
class RecordingBrowser final : public ListedBrowser {
public:
    using ListedBrowser::ListedBrowser;
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    bool launch(const std::string& url, std::string& error) override;

private:
    std::vector<std::string> opened_;
};

}  // namespace eng
