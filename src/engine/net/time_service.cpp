/*
 * Turns the body of an HTTP answer into a checked date and time, or into an offline state with a
 * reason. A TimeRequest wraps the HTTP request, and polling done() drives it: when the transfer
 * has ended, the first poll parses the body, stores the outcome and logs a failure. The parser
 * reads left to right through small helpers that advance a shared position, then checks ranges.
 * Formatting and the conversion from Unix time stand apart from that path.
 */
#include "engine/net/time_service.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/net/http.h"

namespace eng {

namespace {

// Reads between `min` and `max` decimal digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, std::size_t min, std::size_t max, int& out) {
    // On failure pos and out are left untouched. With min 1 and max 2, "3-" reads 3, while "123"
    // fails instead of reading 12 and leaving a digit behind.
    std::size_t n = 0;
    int v = 0;
    while (pos + n < s.size() && n < max && s[pos + n] >= '0' && s[pos + n] <= '9') {
        v = v * 10 + (s[pos + n] - '0');
        ++n;
    }
    if (n < min) return false;
    if (pos + n < s.size() && s[pos + n] >= '0' && s[pos + n] <= '9') return false;  // too many digits
    pos += n;
    out = v;
    return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A century year is leap only when divisible by 400: 2000 has a 29 February, 1900 has not. The
    // month must be 1 to 12, as it indexes the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string shown(std::string_view body) {
    std::string out;
    // Keeps a log line short and printable: 40 bytes at most, with control and non-ASCII bytes
    // shown as '?'.
    for (char c : body.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7f)
            out += c;
        else
            out += '?';
    }
    if (body.size() > 40) out += "...";
    return out;
}

}  // namespace

std::string NetworkTime::timeOfDay() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

std::optional<NetworkTime> parseTimeAnswer(std::string_view body, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<NetworkTime> {
        if (why) *why = "answer '" + shown(body) + "' " + reason;
        return std::nullopt;
    };
    // Measured before trimming, so trailing white space counts towards the limit.
    if (body.size() > kTimeAnswerMaxBytes) return fail("is too long");
    while (!body.empty() && (body.back() == ' ' || body.back() == '\t' || body.back() == '\r' || body.back() == '\n'))
        body.remove_suffix(1);
    NetworkTime t;
    std::size_t pos = 0;
    // The && chain stops at the first mismatch, and each step starts where the last one ended.
    // "2025-3-7/09:05:00" passes; the final position test refuses anything after the seconds.
    const bool shape = digits(body, pos, 4, 4, t.year) && expect(body, pos, '-') && digits(body, pos, 1, 2, t.month) &&
                       expect(body, pos, '-') && digits(body, pos, 1, 2, t.day) && expect(body, pos, '/') &&
                       digits(body, pos, 2, 2, t.hour) && expect(body, pos, ':') &&
                       digits(body, pos, 2, 2, t.minute) && expect(body, pos, ':') &&
                       digits(body, pos, 2, 2, t.second) && pos == body.size();
    if (!shape) return fail("is not YYYY-MM-DD/HH:MM:SS");
    if (t.year < 1970) return fail("has a year before 1970");
    // The month has to be checked before the day, because daysIn() indexes its table with it.
    // Signs are never parsed, so the fields cannot be negative.
    if (t.month < 1 || t.month > 12) return fail("has no month " + std::to_string(t.month));
    if (t.day < 1 || t.day > daysIn(t.year, t.month)) return fail("has no day " + std::to_string(t.day) + " in its month");
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return fail("has a time of day out of range");
    return t;
}

std::string formatTimeAnswer(const NetworkTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d/%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

NetworkTime utcTime(long long unixSeconds) {
    // Days to civil date (proleptic Gregorian), so no time zone or locale enters.
    long long days = unixSeconds / 86400;
    long long rem = unixSeconds % 86400;
    // Division rounds towards zero, so times before 1970 need a step back: -1 gives day -1 and
    // second 86399, which is 1969-12-31 23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Counts days from 1 March of year 0. Starting years in March puts the leap day last, so it
    // does not shift the other months.
    days += 719468;
    // An era is 400 years, or 146097 days. The adjustment makes the division round down for
    // negative days as well.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    // Year within the era, 0 to 399, with the leap days taken out. Unix time 0 gives era 4, doe
    // 135080, yoe 369 and doy 306.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. For doy 306 mp is 10, which gives day 1 and month 1; January
    // and February belong to the next calendar year, so 369 + 1600 + 1 is 1970.
    const long long mp = (5 * doy + 2) / 153;
    NetworkTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

TimeRequest::TimeRequest(std::shared_ptr<HttpRequest> http, Log& log, std::string host)
    : http_(std::move(http)), log_(log), host_(std::move(host)) {}

void TimeRequest::settle() const {
    // Runs its body once, which keeps the warning to a single line however often done() is polled.
    // The fields it writes have no lock, so poll from one thread.
    if (settled_) return;
    settled_ = true;
    if (!http_) {
        failure_ = "no network service";
    } else if (const HttpResponse& r = http_->response(); !r.ok) {
        failure_ = r.error;
    } else if (auto t = parseTimeAnswer(r.body, &failure_)) {
        time_ = *t;
        offline_ = false;
        return;
    }
    log_.warning("Time service: offline (" + host_ + "): " + failure_);
}

bool TimeRequest::done() const {
    // Settling waits for the HTTP request to end, since it takes the response as final.
    if (http_ && !http_->done()) return false;
    settle();
    return true;
}

// Also true while the answer is pending, so it says nothing final until done() is true. Calling it
// may itself settle the request and log.
bool TimeRequest::offline() const { return !done() || offline_; }

std::shared_ptr<TimeRequest> requestNetworkTime(HttpClient* client, std::string_view host, Log& log) {
    std::shared_ptr<HttpRequest> http;
    // Without a client http stays null, and the first done() settles it as "no network service";
    // nothing is logged before that poll.
    if (client) http = client->get(host, kTimePath);
    return std::make_shared<TimeRequest>(std::move(http), log, std::string(host));
}

}  // namespace eng
