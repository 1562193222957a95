#pragma once
// Trace lines: what a run did, on channels chosen at the command line
// (`corvalt run --trace scenes,cinematics,...`), so that a whole run can be
// read from its output. A channel that is off costs one lookup.
//
//   eng::trace(world().services(), "lives", "2 (23:11)");
//   -> "trace lives: 2 (23:11)" in the log
//
// Channels in use: "scenes" (every scene change), "cinematics" (start and
// end), "messages" (on-screen messages, key and text), "lives" (the run's
// life count), "hunters" (a hunter sees or hears the player, starts a kill);
// "cues" is the audio back end's own. "all" turns every one on.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log;
struct Services;

class Tracer {
public:
    explicit Tracer(Log& log, const std::vector<std::string>& channels = {});

    void enable(const std::string& channel);
    bool enabled(std::string_view channel) const;
    void line(std::string_view channel, std::string_view text);

private:
    Log& log_;
    bool all_ = false;
    std::set<std::string, std::less<>> channels_;
};

// A trace line when the services carry a tracer with that channel on.
void trace(const Services& services, std::string_view channel, std::string_view text);

}  // namespace eng
