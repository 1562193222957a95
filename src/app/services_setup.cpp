#include "app/services_setup.h"

#include "app/runner.h"

namespace corvalt::app {

namespace {
class EmptyServices final : public ServiceSet {
public:
    eng::Services view() override { return {}; }
};
}  // namespace

std::unique_ptr<ServiceSet> makeServices(const RunOptions& /*options*/, eng::Log& /*log*/) {
    return std::make_unique<EmptyServices>();
}

}  // namespace corvalt::app
