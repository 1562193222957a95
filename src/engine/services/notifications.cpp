/*
 * Keeps requested reminders in a list, in call order, until all are cancelled; with a log it also
 * writes a line for each request.
 */
#include "engine/services/notifications.h"

#include <cstdio>

#include "engine/core/log.h"

namespace eng {

void RecordingNotifications::schedule(const Notification& n) {
    scheduled_.push_back(n);
    if (log_) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", n.delaySeconds);
        log_->info("Notifications: '" + n.title + "' scheduled in " + buf + " s");
    }
}

void RecordingNotifications::cancelAll() {
    scheduled_.clear();
    if (log_) log_->info("Notifications: all cancelled");
}

}  // namespace eng
