#pragma once
// Local notifications: a reminder shown by the system after a delay (the
// daily reward schedules one after each claim).

#include <string>
#include <vector>

namespace eng {

class Log;

struct Notification {
    std::string title;
    std::string text;
    double delaySeconds = 0;  // from now
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void schedule(const Notification& notification) = 0;
    virtual void cancelAll() = 0;
};

// Keeps what was scheduled. A desktop has no reminder service that outlives
// the game, so the desktop build uses this one too and writes a log line for
// each request when given a log.
class RecordingNotifications final : public Notifications {
public:
    explicit RecordingNotifications(Log* log = nullptr) : log_(log) {}
    void schedule(const Notification& notification) override;
    void cancelAll() override;
    const std::vector<Notification>& scheduled() const { return scheduled_; }

private:
    Log* log_;
    std::vector<Notification> scheduled_;
};

}  // namespace eng
