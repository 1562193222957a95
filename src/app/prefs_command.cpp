/*
 * Puts the saved preferences on the command line: one function describes the arguments to the
 * parser, the other acts on what was parsed. Parsing only fills a PrefsCommand, whose action says
 * which subcommand was given; no store is opened until runPrefsCommand gets that struct. There a
 * value for `set` is parsed first, then the log, the store and the Preferences on top of it are
 * built, and a switch does the work. Results go to `out` and messages to `err`, so a listing can
 * be piped without the complaints.
 */
#include "app/prefs_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include "app/services_setup.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/sqlite_store.h"

namespace corvalt::app {

// The options are bound to the fields of `cmd` and the callbacks hold a reference to it, so `cmd`
// must outlive the parsing of `app`.
CLI::App* addPrefsCommand(CLI::App& app, PrefsCommand& cmd) {
    auto* prefs = app.add_subcommand("prefs", "Read and change the saved preferences");
    prefs->add_option("--data-dir", cmd.dataDir, "Folder of the preferences store (default: the user's data folder)");
    prefs->require_subcommand(1);
    prefs->add_subcommand("list", "Every key with its type and value")->callback([&cmd] {
        cmd.action = PrefsCommand::Action::List;
    });
    auto* get = prefs->add_subcommand("get", "The value of one key");
    get->add_option("key", cmd.key, "Key")->required();
    get->callback([&cmd] { cmd.action = PrefsCommand::Action::Get; });
    auto* set = prefs->add_subcommand("set", "Set one key and save");
    set->add_option("key", cmd.key, "Key")->required();
    set->add_option("type", cmd.type, "int, float or string")->required()->check(CLI::IsMember({"int", "float", "string"}));
    set->add_option("value", cmd.value, "Value")->required();
    set->callback([&cmd] { cmd.action = PrefsCommand::Action::Set; });
    prefs->add_subcommand("delete-all", "Delete every key and save")->callback([&cmd] {
        cmd.action = PrefsCommand::Action::DeleteAll;
    });
    return prefs;
}

namespace {

// Tabs and line breaks would break the one-line-per-key listing.
std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        // The backslash is doubled too, so a tab can be told from a stored backslash followed by
        // the letter t: the first prints one backslash, the second two.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string shown(const eng::PrefValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) {
        char buf[32];
        // Nine significant digits are enough to read any float back exactly, so 0.1 appears as
        // 0.100000001.
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
        return buf;
    }
    return escaped(std::get<std::string>(v));
}

constexpr int kUsageError = 2;

// Prints a log line as level, colon and text, with no time prefix. It keeps a reference, so the
// stream must outlive the sink.
class StreamSink final : public eng::LogSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    void write(eng::LogLevel level, std::string_view text) override {
        out_ << eng::toString(level) << ": " << text << '\n';
    }

private:
    std::ostream& out_;
};

// A save the store refused at start has been reported once already; the
// command still must not end as if it had worked.
int save(eng::Preferences& prefs, const std::filesystem::path& file, std::ostream& err) {
    if (prefs.save()) return 0;
    if (!prefs.storage().writable()) err << "corvalt prefs: nothing was saved to " << file.string() << '\n';
    return 1;
}

}  // namespace

namespace {

// The value of `set`, parsed strictly before the store is opened, so a
// mistyped value touches no file.
std::optional<eng::PrefValue> parsedValue(const PrefsCommand& cmd, std::ostream& err) {
    const std::string& v = cmd.value;
    // from_chars takes no leading blank or plus sign and stops at the first character it cannot
    // use, so the end pointer must be checked as well: 12abc gives 12 but stops at the a, and is
    // refused. A number too large for int comes back as an error code.
    if (cmd.type == "int") {
        int i = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
        if (ec == std::errc() && p == v.data() + v.size()) return i;
        err << "corvalt prefs: '" << v << "' is not an int\n";
        return std::nullopt;
    }
    if (cmd.type == "float") {
        float f = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
        // from_chars also reads inf and nan, which isfinite turns away.
        if (ec == std::errc() && p == v.data() + v.size() && std::isfinite(f)) return f;
        err << "corvalt prefs: '" << v << "' is not a float\n";
        return std::nullopt;
    }
    return v;
}

}  // namespace

int runPrefsCommand(const PrefsCommand& cmd, std::ostream& out, std::ostream& err) {
    std::optional<eng::PrefValue> value;
    // Only `set` fills `value`; the other actions leave it empty and must not read it.
    if (cmd.action == PrefsCommand::Action::Set && !(value = parsedValue(cmd, err))) return kUsageError;
    eng::Log log;
    StreamSink sink(err);
    // Attached before the store is built, so what the store logs while opening reaches `err`.
    eng::ScopedSink attach(log, sink);
    const auto dir = userDataDir(cmd.dataDir);
    if (dir.empty()) {
        err << "corvalt prefs: no data folder (give --data-dir, or set $XDG_DATA_HOME or $HOME)\n";
        return 1;
    }
    const auto file = dir / eng::SqlitePrefsStorage::kFileName;
    const bool reading = cmd.action == PrefsCommand::Action::List || cmd.action == PrefsCommand::Action::Get;
    eng::SqlitePrefsStorage::Options options;
    // A command may wait longer than a frame can for a game saving beside it.
    options.busyTimeoutMs = 5000;
    options.loadBusyTimeoutMs = 5000;
    // Reading never changes a file, not even an unreadable one.
    options.readOnly = reading;
    auto storage = std::make_shared<eng::SqlitePrefsStorage>(file, log, options);
    eng::Preferences prefs(log, storage);
    // The storage has said why on the error stream; what was read is only the defaults.
    if (reading && storage->loadFailed()) return 1;

    switch (cmd.action) {
        case PrefsCommand::Action::List:
            for (const auto& [key, v] : prefs.all())
                out << escaped(key) << '\t' << eng::prefTypeName(v) << '\t' << shown(v) << '\n';
            out.flush();
            return 0;
        case PrefsCommand::Action::Get: {
            auto it = prefs.all().find(cmd.key);
            if (it == prefs.all().end()) {
                err << "corvalt prefs: no key '" << cmd.key << "' in " << file.string() << '\n';
                return 1;
            }
            out << shown(it->second) << '\n';
            return 0;
        }
        case PrefsCommand::Action::Set:
            // Past the early return, `value` is filled for `set`. The setter follows the parsed
            // alternative, so 5 given as float is stored as a float, not an int.
            if (const int* i = std::get_if<int>(&*value))
                prefs.setInt(cmd.key, *i);
            else if (const float* f = std::get_if<float>(&*value))
                prefs.setFloat(cmd.key, *f);
            else
                prefs.setString(cmd.key, std::get<std::string>(*value));
            return save(prefs, file, err);
        case PrefsCommand::Action::DeleteAll:
            prefs.deleteAll();
            return save(prefs, file, err);
        // Reached when no subcommand was recorded; it ends in status 1.
        case PrefsCommand::Action::None: break;
    }
    return 1;
}

}  // namespace corvalt::app
