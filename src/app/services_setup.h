#pragma once
// The real back ends of the platform services for a run of the game, owned
// together; tests build null or in-memory ones instead.

#include <filesystem>
#include <memory>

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

}  // namespace corvalt::app
