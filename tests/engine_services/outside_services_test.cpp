// The outside services: the browser's address list, analytics lines, the
// ads start, notifications; the run's service set and its data folder; the
// prefs command.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/prefs_command.h"
#include "app/runner.h"
#include "app/services_setup.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/services/in_memory.h"
#include "engine/services/notifications.h"
#include "temp_dir.h"
#include "test_world.h"

using corvalt::test::readFile;
using corvalt::test::TempDir;
using corvalt::test::writeFile;

namespace {

struct Logged {
    eng::Log log;
    eng::MemorySink sink;
    Logged() { log.attach(&sink); }
    // Runs while log and sink both still exist. The sink is the later member and is destroyed
    // first, so without this the log would be left with a dangling pointer.
    ~Logged() { log.detach(&sink); }
};

// Sets an environment variable for one scope.
class Env {
public:
    Env(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid once the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Puts back the earlier state, including "not set at all". Nested objects for the same
    // variable unwind in reverse order, so the outermost one restores the value the test started
    // with.
    ~Env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    // Empty when the variable was not set, which is not the same as set to an empty text.
    std::optional<std::string> old_;
};

TEST(Browser, OnlyListedAddressesAreOpened) {
    corvalt::test::TestWorld w;
    auto& browser = w.services().browser;
    EXPECT_TRUE(browser.open("https://corvalt.example/privacy-policy/"));
    // Near misses of the listed address: without the final slash, with a query added, in capitals.
    // The match is on the exact text, with no prefix rule and no tidying of the address.
    for (const char* other : {"https://corvalt.example/privacy-policy", "https://corvalt.example/privacy-policy/?x=1",
                              "https://evil.example/", "file:///etc/passwd", "https://corvalt.example/ ; rm -rf ~",
                              "HTTPS://CORVALT.EXAMPLE/", ""}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(browser.open(other));
        EXPECT_TRUE(w.logged().contains(std::string("Browser: '") + other +
                                        "' is not one of the addresses in data/urls.json; not opened"));
    }
    EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://corvalt.example/privacy-policy/"});
}

TEST(Browser, TheSystemBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    // A stand-in xdg-open that writes its arguments, one per line.
    const auto fake = dir / "xdg-open";
    writeFile(fake, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + (dir / "args").string() + "\"; done\n");
    // Without the execute bit the script could not be started, and open() would fail before any
    // argument was passed.
    chmod(fake.c_str(), 0755);
    // The temporary folder comes first in PATH, so its xdg-open is found before an installed one.
    Env path("PATH", dir.path().string() + ":/usr/bin:/bin");
    Logged l;
    auto list = std::make_shared<eng::UrlList>();
    // A shell would split this at the & and run the touch command, leaving a file behind. Passed
    // as a plain argument, the address arrives with both parts unchanged.
    const std::string url = "https://corvalt.example/?a=1&b=$(touch " + (dir / "pwned").string() + ")";
    list->urls = {url};
    eng::SystemBrowser browser(l.log, list);
    ASSERT_TRUE(browser.open(url)) << (l.sink.lines().empty() ? "" : l.sink.lines().front().text);
    // The script runs in a process of its own, so its output may come after open() returns. The
    // loop polls every 5 ms for at most 400 rounds, about 2 s, and stops at the first content.
    for (int i = 0; i < 400 && readFile(dir / "args").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(readFile(dir / "args"), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    // No xdg-open at all: one error line, the game goes on.
    Env nowhere("PATH", (dir / "empty").string());
    // With nothing to start, the failure has to come back to the caller as false. The system's
    // reason is in the logged line, so the child's failed start is known before open() returns.
    EXPECT_FALSE(browser.open(url));
    EXPECT_TRUE(l.sink.contains("Browser: cannot open '" + url + "': cannot start xdg-open: No such file or directory"));
}

TEST(Browser, TheAddressListIsChecked) {
    eng::Problems p;
    eng::ReadContext ctx;
    ctx.problems = &p;
    ctx.file = "data/urls.json";
    // Entry 0 is fine; entry 1 has another scheme, entry 2 a space and entry 3 is a number. That
    // makes three problems, so checking goes on after the first one, and a single bad entry is
    // enough for a null list. Indexes in the messages count from 0.
    const auto j = nlohmann::json::parse(R"json({"asset": "UrlList", "urls": ["https://ok.example/", "javascript:alert(1)",
        "https://sp ace.example/", 4]})json");
    EXPECT_EQ(eng::UrlList::load(j, ctx), nullptr);
    EXPECT_EQ(p.size(), 3u) << p.text();
    EXPECT_NE(p.text().find("data/urls.json: urls[1]: 'javascript:alert(1)' is not an http:// or https:// address"),
              std::string::npos)
        << p.text();
}

TEST(Analytics, EventsAreAppendedAsJsonLines) {
    TempDir dir;
    Logged l;
    // The "user" folder does not exist yet, so the service has to create it before the first
    // append.
    eng::FileAnalytics analytics(dir / "user/analytics.jsonl", l.log);
    analytics.customEvent("Terminus", {{"Paso Hecho", 3}, {"time_elapsed", 41.5}});
    // The quote and the line break must be escaped in the file. A raw line break would cut the
    // record in two, and the loop below would hand half an object to the parser.
    analytics.customEvent("Sewer", {{"secret_id", std::string("rat\"s \n nest")}, {"found", true}});
    const std::string text = readFile(dir / "user/analytics.jsonl");
    std::vector<nlohmann::json> lines;
    std::size_t pos = 0;
    // Takes one record per line and relies on the newline after the last one: pos then ends
    // exactly at text.size().
    while (pos < text.size()) {
        const auto end = text.find('\n', pos);
        lines.push_back(nlohmann::json::parse(text.substr(pos, end - pos)));
        pos = end + 1;
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "Terminus");
    EXPECT_EQ(lines[0]["data"]["Paso Hecho"], 3);
    EXPECT_EQ(lines[0]["data"]["time_elapsed"], 41.5);
    EXPECT_EQ(lines[1]["data"]["secret_id"], "rat\"s \n nest");
    EXPECT_EQ(lines[1]["data"]["found"], true);
    // The clock differs from run to run, so only the length is pinned: 10 characters of date, the
    // T, 8 of time and the Z make 20.
    EXPECT_EQ(lines[1]["time"].get<std::string>().size(), 20u);  // 2025-03-07T09:05:01Z
    EXPECT_TRUE(l.sink.lines().empty());

    // A file that cannot be written loses the event with one error line per run of failures.
    std::filesystem::create_directories(dir / "blocked.jsonl");
    // A folder sits at the path of the file, so opening it for writing fails whatever rights the
    // test runs with.
    eng::FileAnalytics blocked(dir / "blocked.jsonl", l.log);
    blocked.customEvent("Sewer", {});
    blocked.customEvent("Sewer", {});
    // Nothing had been logged before, so this one line covers both lost events.
    EXPECT_EQ(l.sink.lines().size(), 1u);
}

TEST(OutsideServices, AdsStartOnceWithTheirPrivacyFlagsAndNotificationsAreKept) {
    Logged l;
    eng::RecordingAds ads(&l.log);
    EXPECT_FALSE(ads.initialised());
    ads.initialise({true, false, false});
    // Each flag is the opposite of the first start, so any flag taken over from this call would
    // show in privacy().
    ads.initialise({false, true, true});
    EXPECT_TRUE(ads.initialised());
    EXPECT_EQ(ads.privacy(), (eng::AdsPrivacy{true, false, false})) << "a second start changes nothing";
    EXPECT_TRUE(l.sink.contains("Ads: mediation started (consent given, not child-directed, no opt-out of data sale)"));

    eng::RecordingNotifications n(&l.log);
    n.schedule({"Daily reward", "Your next reward is ready", 3600});
    ASSERT_EQ(n.scheduled().size(), 1u);
    EXPECT_TRUE(l.sink.contains("Notifications: 'Daily reward' scheduled in 3600 s"));
    n.cancelAll();
    EXPECT_TRUE(n.scheduled().empty());
}

TEST(ServiceSet, TheDataFolderFollowsTheOptionThenXdgThenHome) {
    {
        Env xdg("XDG_DATA_HOME", "/srv/xdg");
        // A folder given as an option is used as it stands, even with XDG_DATA_HOME set, and gets
        // no "corvalt" below it. The XDG folder does.
        EXPECT_EQ(corvalt::app::userDataDir("/tmp/mine"), "/tmp/mine");
        EXPECT_EQ(corvalt::app::userDataDir(""), "/srv/xdg/corvalt");
    }
    // A fixed HOME makes the fallback path the same on every machine. It stays in force until the
    // end of the test.
    Env home("HOME", "/home/tester");
    {
        Env xdg("XDG_DATA_HOME", "relative/path");
        EXPECT_EQ(corvalt::app::userDataDir(""), "/home/tester/.local/share/corvalt") << "a relative XDG path is ignored";
    }
    // An empty variable counts as not set, so the path falls back to HOME and does not become
    // "/corvalt".
    Env xdg("XDG_DATA_HOME", "");
    EXPECT_EQ(corvalt::app::userDataDir(""), "/home/tester/.local/share/corvalt");
}

TEST(ServiceSet, ARunGetsEveryServiceAndKeepsItsDataInTheDataFolder) {
    TempDir dir;
    Logged l;
    corvalt::app::RunOptions options;
    options.dataDir = (dir / "data").string();
    {
        // This set ends with the block. The second set below therefore has to get LevelDone from
        // the file and cannot share memory with the first.
        auto set = corvalt::app::makeServices(options, l.log);
        eng::Services s = set->view();
        ASSERT_TRUE(s.prefs && s.localisation && s.audio && s.http && s.browser && s.notifications && s.analytics && s.ads);
        EXPECT_TRUE(s.localisation->has("rew1")) << "the project's table";
        s.prefs->setInt("LevelDone", 2);
        EXPECT_TRUE(s.prefs->save());
        s.analytics->customEvent("Sewer", {{"secret_id", 1}});
        // The address is not on the list, so it is refused and the test starts no real browser.
        EXPECT_FALSE(s.browser->open("https://elsewhere.example/"));
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "data/prefs.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data/analytics.jsonl"));
    auto again = corvalt::app::makeServices(options, l.log);
    EXPECT_EQ(again->view().prefs->getInt("LevelDone"), 2);
}

// A store the game cannot write (here its folder cannot be created): one
// error line at start names the file and says the progress is not kept;
// the saves of the run fail without a line each, and the run goes on.
TEST(ServiceSet, AStoreThatCannotBeWrittenIsReportedOnceAtStart) {
    TempDir dir;
    // A plain file stands where a parent folder is needed, so creating the data folder fails for
    // any user, root included.
    writeFile(dir / "plain-file", "not a folder");
    Logged l;
    corvalt::app::RunOptions options;
    options.dataDir = (dir / "plain-file" / "data").string();
    auto set = corvalt::app::makeServices(options, l.log);
    // Collects afresh at each call, so the last check also sees lines logged during the saves. The
    // prefix keeps errors of other services in the same folder out of the count.
    auto errors = [&] {
        std::vector<std::string> out;
        for (const auto& line : l.sink.lines())
            if (line.level == eng::LogLevel::Error && line.text.starts_with("Preferences:")) out.push_back(line.text);
        return out;
    };
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors().front().find((dir / "plain-file" / "data" / "prefs.db").string()), std::string::npos)
        << errors().front();
    EXPECT_NE(errors().front().find("will not be kept"), std::string::npos) << errors().front();
    eng::Preferences& prefs = *set->view().prefs;
    for (int i = 0; i < 3; ++i) {
        prefs.setInt("LevelDone", i);
        EXPECT_FALSE(prefs.save());
    }
    EXPECT_EQ(prefs.getInt("LevelDone"), 2) << "the run goes on with its values in memory";
    EXPECT_EQ(errors().size(), 1u) << "said once, not at every save";
}

// Reading commands never touch the store: an unreadable file stays where and
// as it is, the command says it cannot be read and fails, and `get` does
// not pretend the key is missing. A missing store reads as empty and is not
// created.
TEST(PrefsCommand, ReadingAnUnreadableStoreChangesNoFileAndFails) {
    using A = corvalt::app::PrefsCommand::Action;
    TempDir dir;
    // Returns exit status, output and error text together. Type and value stay empty, as the
    // reading actions used here have no need of them.
    auto run = [&](A action, std::string key = {}) {
        corvalt::app::PrefsCommand cmd{action, dir.path().string(), std::move(key), {}, {}};
        std::ostringstream out, err;
        const int status = corvalt::app::runPrefsCommand(cmd, out, err);
        return std::tuple{status, out.str(), err.str()};
    };
    // The names in the folder give away a store that was created, renamed or joined by a second
    // file.
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
        return names;
    };
    EXPECT_EQ(run(A::List), std::tuple(0, std::string(), std::string()));
    EXPECT_TRUE(files().empty()) << "listing a store that does not exist creates none";

    const auto file = dir / "prefs.db";
    const std::string garbage(3000, 'z');
    writeFile(file, garbage);
    for (A action : {A::List, A::Get}) {
        auto [status, out, err] = run(action, "LevelDone");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find(file.string() + " cannot be read"), std::string::npos) << err;
        EXPECT_EQ(err.find("no key"), std::string::npos) << err;
        // The game moves a file like this aside when it loads; the command must leave it under its
        // own name with nothing next to it.
        EXPECT_EQ(files(), std::vector<std::string>{"prefs.db"});
        EXPECT_TRUE(readFile(file) == garbage) << "the file is left as it was";
    }
}

TEST(PrefsCommand, TestersListGetSetAndDeleteKeys) {
    TempDir dir;
    auto run = [&](corvalt::app::PrefsCommand::Action action, std::string key = {}, std::string type = {},
                   std::string value = {}) {
        corvalt::app::PrefsCommand cmd{action, dir.path().string(), std::move(key), std::move(type), std::move(value)};
        std::ostringstream out, err;
        const int status = corvalt::app::runPrefsCommand(cmd, out, err);
        return std::tuple{status, out.str(), err.str()};
    };
    using A = corvalt::app::PrefsCommand::Action;
    EXPECT_EQ(std::get<0>(run(A::Set, "LevelDone", "int", "3")), 0);
    EXPECT_EQ(std::get<0>(run(A::Set, "looksensitivity", "float", "0.1")), 0);
    EXPECT_EQ(std::get<0>(run(A::Set, "NameSion", "string", "Reloj\tNegro")), 0);
    // One line per key with tabs between name, type and value, so a tab inside a value is written
    // as \t. Names sort by byte, capitals before small letters, which puts looksensitivity last.
    // The float 0.1 prints with nine significant digits, enough to read the same float back.
    EXPECT_EQ(std::get<1>(run(A::List)), "LevelDone\tint\t3\nNameSion\tstring\tReloj\\tNegro\nlooksensitivity\tfloat\t0.100000001\n");
    EXPECT_EQ(std::get<1>(run(A::Get, "LevelDone")), "3\n");
    // Status 1 means the key is not there; a value that does not fit its type gives 2, as checked
    // below.
    auto [missing, o1, e1] = run(A::Get, "Rated");
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(e1, "corvalt prefs: no key 'Rated' in " + (dir / "prefs.db").string() + "\n");
    // Values that do not fit the type: a fraction, an int beyond 32 bits and an empty text, then a
    // NaN, a number beyond the range of float and a word.
    for (const auto& [type, value] : std::vector<std::pair<std::string, std::string>>{
             {"int", "3.5"}, {"int", "99999999999"}, {"int", ""}, {"float", "nan"}, {"float", "1e99"}, {"float", "x"}}) {
        SCOPED_TRACE(type + " " + value);
        EXPECT_EQ(std::get<0>(run(A::Set, "LevelDone", type, value)), 2) << "a bad value is a usage error";
    }
    EXPECT_EQ(std::get<1>(run(A::Get, "LevelDone")), "3\n") << "a refused value changes nothing";
    EXPECT_EQ(std::get<0>(run(A::DeleteAll)), 0);
    // Every run loads the store anew, so the empty list shows that the delete was saved by the
    // command itself.
    EXPECT_EQ(std::get<1>(run(A::List)), "");

    // The command line itself.
    const std::string bin = CORVALT_BINARY;
    const std::string d = " --data-dir " + dir.path().string();
    EXPECT_EQ(std::system((bin + " prefs" + d + " set Rated int 1 >/dev/null").c_str()), 0);
    // A second process reads the key back, so the value must have reached the file when the first
    // one exited.
    FILE* p = popen((bin + " prefs" + d + " get Rated").c_str(), "r");
    char buf[64] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
    pclose(p);
    EXPECT_STREQ(buf, "1\n");
    EXPECT_NE(std::system((bin + " prefs" + d + " set Rated number 1 >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
