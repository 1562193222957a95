/*
 * Filters trace lines by channel and passes those that are on to the log as info lines. The free
 * function is the entry for code that holds just the services, and drops the line when no tracer
 * is set.
 */
#include "engine/core/trace.h"

#include "engine/core/log.h"
#include "engine/core/services.h"

namespace eng {

Tracer::Tracer(Log& log, const std::vector<std::string>& channels) : log_(log) {
    for (const std::string& c : channels) enable(c);
}

void Tracer::enable(const std::string& channel) {
    if (channel == "all")
        all_ = true;
    else
        channels_.insert(channel);
}

// The set's transparent comparison finds a string_view without building a string.
bool Tracer::enabled(std::string_view channel) const { return all_ || channels_.count(channel) > 0; }

void Tracer::line(std::string_view channel, std::string_view text) {
    if (!enabled(channel)) return;
    std::string out = "trace ";
    out.append(channel).append(": ").append(text);
    log_.info(out);
}

void trace(const Services& services, std::string_view channel, std::string_view text) {
    if (services.trace) services.trace->line(channel, text);
}

}  // namespace eng
