#pragma once
// The real back ends of the platform services for a run of the game, owned
// together; tests build null or in-memory ones instead (eng::InMemoryServices).
//
//   preferences    SQLite file prefs.db in the user's data folder
//   localisation   data/localisation/table.json, first language
//   audio          recording (silent); `--trace cues` writes each request to the log.
//                  The window front end swaps in its SDL2 output.
//   http           worker-thread client (cpp-httplib)
//   browser        xdg-open, for the addresses of data/urls.json only
//   notifications  logged and kept in memory (no reminder service on a desktop)
//   analytics      JSON lines appended to analytics.jsonl in the user's data folder
//   ads            no mediation SDK on a desktop: the start is logged and remembered

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/services.h"

namespace eng {
class Log;
}

namespace corvalt::app {

struct RunOptions;

class ServiceSet {
public:
    virtual ~ServiceSet() = default;
    virtual eng::Services view() = 0;
};

// Headless runs get the same services as windowed ones, with silent audio.
std::unique_ptr<ServiceSet> makeServices(const RunOptions& options, eng::Log& log);

// The folder for the user's data: `dataDir` when given (--data-dir), else
// $XDG_DATA_HOME/corvalt when that is an absolute path, else
// ~/.local/share/corvalt. Empty when there is no home folder either.
std::filesystem::path userDataDir(const std::string& dataDir);

}  // namespace corvalt::app
