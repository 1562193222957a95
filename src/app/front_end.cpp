#include "app/front_end.h"

#include <ostream>

namespace corvalt::app {

bool windowAvailable() { return false; }

int runWindowed(const RunOptions& /*options*/, std::ostream& out) {
    out << "corvalt: no window front end in this build\n";
    return 1;
}

}  // namespace corvalt::app
