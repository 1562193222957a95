/*
 * Runs a claim calendar from three saved values: the claim count, a time stamp and a date. At
 * start it either opens a claim or asks the time service, and answered turns the reply into a
 * claimable slot or a countdown. The countdown in update grants nothing itself; at zero it asks
 * the service again. SumaDia takes a claim, and the check it starts stamps that claim with the
 * service's time. puedeSumar gates the claim, and refresh draws the slots from it and diaReawrded.
 */
#include "services/daily_reward.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/services.h"
#include "engine/loc/localisation.h"
#include "engine/net/time_service.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"
#include "engine/services/notifications.h"
#include "engine/ui/graphic.h"
#include "engine/ui/keyboard.h"
#include "engine/ui/widgets.h"
#include "services/services_links.h"
#include "ui/ui_effects.h"  // the type of the RewardCanvas field

namespace corvalt {

namespace {

const eng::Vec4 kClaimed{0.5f, 0.5f, 0.5f, 1.0f};

// "HH:MM:SS" as seconds of the day; -1 when it is not one.
int parseTimeOfDay(const std::string& text) {
    int h = 0, m = 0, s = 0;
    char tail = 0;
    // The extra %c catches trailing text: "1:02:03x" also has eight characters, but yields four
    // conversions instead of three and is refused. "09:05:30" gives 9 * 3600 + 5 * 60 + 30 =
    // 32730.
    if (text.size() != 8 || std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3) return -1;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    return h * 3600 + m * 60 + s;
}

eng::GameObject* child(eng::GameObject& slot, std::size_t i) {
    eng::Transform* t = slot.transform().child(i);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

void DailyReward::describe(eng::TypeBuilder<DailyReward>& t) {
    t.field("diaReawrded", &DailyReward::diaReawrded)
        .field("resetea", &DailyReward::resetea)
        .field("btnReward", &DailyReward::btnReward)
        .field("hours", &DailyReward::hours)
        .field("minutes", &DailyReward::minutes)
        .field("seconds", &DailyReward::seconds)
        .field("timeLabel", &DailyReward::timeLabel)
        .field("_progress", &DailyReward::_progress)
        .field("RewardToEarn", &DailyReward::RewardToEarn)
        .field("MshReward", &DailyReward::MshReward)
        .field("RewardCanvas", &DailyReward::RewardCanvas)
        .field("myScroll", &DailyReward::myScroll)
        .field("text1", &DailyReward::text1)
        .field("text2", &DailyReward::text2)
        .field("notifyTitle", &DailyReward::notifyTitle)
        .field("notifyText", &DailyReward::notifyText)
        .field("timeHost", &DailyReward::timeHost)
        .op("AbreScroll", &DailyReward::AbreScroll)
        .op("SumaDia", &DailyReward::SumaDia)
        .op("OnEnterChannelName", &DailyReward::OnEnterChannelName);
}

// ---- lifecycle ---------------------------------------------------------------------

void DailyReward::awake() {
    // This must come before the claim count is read, so that the calendar starts from the cleared
    // store. It wipes every preference, not only the calendar's.
    if (resetea) {
        log().warning("DailyReward:: resetea is set: the whole preferences store is cleared");
        if (eng::Preferences* prefs = world().services().prefs) prefs->deleteAll();
    }
    // A saved count outside the calendar is pulled back into range, so 9 becomes 7 and -2 becomes
    // 0; refresh and SumaDia compare slot positions with it.
    diaReawrded = std::clamp(servicelinks::rewardClaims(world()), 0, kSlots);
    puedeSumar = false;
    for (auto& ref : btnReward)
        if (eng::GameObject* slot = ref.get())
            if (eng::GameObject* marker = child(*slot, 2)) marker->setActive(false);
}

void DailyReward::start() {
    // Without a stamp there is no earlier claim to wait for, so the slot opens without asking the
    // time service.
    if (servicelinks::rewardStamp(world()).empty()) {
        puedeSumar = true;
        refresh();
        return;
    }
    refresh();
    startSequence("CheckTime", CheckTime());
}

void DailyReward::update() {
    if (!_timerIsReady || servicelinks::rewardStamp(world()).empty()) return;
    // At least one second, since all three scene values may be zero and the wait is a divisor
    // below.
    const double wait = std::max(1, waitSeconds());
    // Unscaled time keeps the countdown moving while the game's time scale is 0.
    const double dt = world().time().unscaledDeltaTime;
    // _value is the fraction left and tcounter the milliseconds left. With a wait of one hour, 36
    // seconds take 0.01 from the first and 36000 from the second.
    _value -= static_cast<float>(dt / wait);
    tcounter -= dt * 1000.0;
    if (eng::Image* bar = _progress.get()) bar->setFillAmount(_value);
    if (eng::Text* label = timeLabel.get()) label->text = formatRemaining(std::max(0.0, tcounter / 1000.0));
    if (_value <= 0.0f) {
        // Cleared before the check starts, or update would start another one on each frame until
        // the answer came.
        _timerIsReady = false;
        _timerComplete = true;
        startSequence("CheckTime", CheckTime());
    }
}

std::string DailyReward::formatRemaining(double secondsLeft) {
    // Fractions of a second are cut off, so 3725.9 shows as "01:02:05".
    const long long total = static_cast<long long>(secondsLeft);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (total / 3600) % 24, (total / 60) % 60, total % 60);
    return buf;
}

// ---- the slots ---------------------------------------------------------------------------

void DailyReward::showClaimed(eng::GameObject& slot) {
    if (eng::GameObject* label = child(slot, 0))
        if (eng::Text* text = label->getComponent<eng::Text>()) text->color = kClaimed;
    if (eng::GameObject* icon = child(slot, 1))
        if (eng::Image* image = icon->getComponent<eng::Image>()) image->color = kClaimed;
    if (eng::Image* own = slot.getComponent<eng::Image>()) own->color = kClaimed;
    if (eng::GameObject* marker = child(slot, 2)) marker->setActive(false);
}

void DailyReward::refresh() {
    // With nothing claimed yet the first slot is open whatever the time check says, even offline.
    if (diaReawrded == 0) puedeSumar = true;
    for (int i = 0; i < static_cast<int>(btnReward.size()); ++i) {
        eng::GameObject* slot = btnReward[static_cast<std::size_t>(i)].get();
        if (!slot) continue;
        // With three claims, slots 0 to 2 turn grey, slot 3 shows its marker if puedeSumar is set,
        // and later slots hide theirs.
        if (i < diaReawrded) {
            showClaimed(*slot);
        } else if (eng::GameObject* marker = child(*slot, 2)) {
            marker->setActive(i == diaReawrded && puedeSumar);
        }
    }
    if (const auto title = servicelinks::rewardTitle(world())) {
        if (eng::Text* t = text1.get()) t->text = *title;
        if (eng::Text* t = text2.get()) t->text = *title;
    }
}

void DailyReward::AbreScroll() {
    if (eng::ScrollRect* scroll = myScroll.get()) {
        // After the seventh claim the count is one past the last slot, so it is capped at 6, which
        // scrolls to 6 / 6 = 1.0. Three claims give 0.5.
        const int current = std::min(diaReawrded, kSlots - 1);
        scroll->setHorizontalNormalizedPosition(std::clamp(static_cast<float>(current) / 6.0f, 0.0f, 1.0f));
    }
    servicelinks::fadeIn(RewardCanvas.get());
}

// ---- the time check ----------------------------------------------------------------------

void DailyReward::setLabel(const std::string& key) {
    if (eng::Text* label = timeLabel.get()) label->text = translate(key);
}

std::string DailyReward::translate(const std::string& key) const {
    if (const eng::Localisation* loc = world().services().localisation) return loc->text(key);
    // Without a localisation service the key itself is shown.
    return key;
}

eng::Sequence DailyReward::CheckTime() {
    checking_ = true;
    setLabel("rewGetReward");
    request_ = eng::requestNetworkTime(world().services().http, timeHost, log());
    co_await eng::until([this] { return request_->done(); });
    checking_ = false;
    answered();
}

void DailyReward::answered() {
    const std::shared_ptr<eng::TimeRequest> request = std::move(request_);
    // puedeSumar stays as it was, and no new check is started from here.
    if (request->offline()) {
        log().info("Error");
        setLabel("rewOffline");
        return;
    }
    log().info("got the php information");
    const eng::NetworkTime now = request->time();
    const std::string timer = servicelinks::rewardStamp(world());
    // "Standby" is not a time, so it gives -1 and a fresh claim skips both date branches; the date
    // still saved from an earlier claim cannot unlock the next slot.
    const int start = parseTimeOfDay(timer);
    const int date = servicelinks::rewardDate(world());
    // A later date opens the slot however short the gap: a claim at 23:50 is ready again at 00:10.
    if (start >= 0 && date < now.dateNumber()) {
        puedeSumar = true;
        refresh();
        return;
    }
    if (start >= 0 && date == now.dateNumber()) {
        configure(now, start);
        return;
    }
    if (start >= 0) {
        // The service's date is before the claim's: the claim's time cannot
        // be trusted. The wait starts again from now, which grants nothing
        // extra and cannot lock the calendar until that date comes round.
        log().warning("error with date");
    } else if (timer != "Standby") {
        // A stamp that is not a time of day: taken as a claim made now,
        // rather than the screen staying broken.
        log().warning("DailyReward:: saved _timer '" + timer + "' is not a time; restamped");
    }
    // The stamp and date are saved together, then the countdown starts with nothing elapsed, so
    // the full wait lies ahead.
    servicelinks::setRewardStamp(world(), now.timeOfDay());
    servicelinks::setRewardDate(world(), now.dateNumber());
    servicelinks::saveStore(world());
    configure(now, now.secondsOfDay());
}

void DailyReward::configure(const eng::NetworkTime& now, int startSeconds) {
    const int wait = std::max(1, waitSeconds());
    // A service time earlier than the stamp counts as no time passed. For a stamp of 10:00:00, a
    // time of 10:30:00 and a wait of 7200 seconds, elapsed is 1800, remaining 5400 and _value
    // 0.75.
    const int elapsed = std::max(0, now.secondsOfDay() - startSeconds);
    const int remaining = std::max(0, wait - elapsed);
    tcounter = remaining * 1000.0;
    _value = std::clamp(static_cast<float>(remaining) / static_cast<float>(wait), 0.0f, 1.0f);
    if (eng::Image* bar = _progress.get()) bar->setFillAmount(_value);
    if (elapsed >= wait) {
        _timerComplete = true;
        _timerIsReady = false;
        puedeSumar = true;
        refresh();
    } else {
        _timerComplete = false;
        _timerIsReady = true;
        if (eng::Text* label = timeLabel.get()) label->text = formatRemaining(remaining);
    }
}

// ---- claiming ----------------------------------------------------------------------------

void DailyReward::SumaDia() {
    if (diaReawrded >= kSlots || !puedeSumar) return;
    ++diaReawrded;
    // The seventh claim has no slot after it, so it sets no stamp, check or reminder.
    if (diaReawrded <= kSlots - 1) {
        log().info("YOU EARN " + std::to_string(RewardToEarn) + " REWARDS");
        // Marks the claim as not yet timed. If the service is offline the mark stays, and the wait
        // runs from the first later check that gets an answer.
        servicelinks::setRewardStamp(world(), "Standby");
        startSequence("CheckTime", CheckTime());
        if (eng::Notifications* notes = world().services().notifications)
            notes->schedule({translate(notifyTitle), translate(notifyText), static_cast<double>(waitSeconds())});
    }
    servicelinks::setRewardClaims(world(), diaReawrded);
    grantPerk();
    // A claim must survive the game being killed right after it.
    servicelinks::saveStore(world());
    // Cleared before refresh, so the next slot's marker stays hidden until a time check opens it.
    puedeSumar = false;
    refresh();
}

void DailyReward::grantPerk() {
    // The count is already raised, so the first claim passes 1.
    servicelinks::grantRewardPerk(world(), diaReawrded);
    if (diaReawrded == 1) {
        if (eng::Text* msg = MshReward.get()) msg->text = translate("rew1");
        startSequence("UseKeyboard", UseKeyboard());
    }
}

eng::Sequence DailyReward::UseKeyboard() {
    eng::OnScreenKeyboard& keyboard = eng::OnScreenKeyboard::of(world());
    eng::KeyboardRequest request;
    request.characterLimit = static_cast<int>(kTitleMaxChars);
    keyboard.open(request);
    // Closing the keyboard is all that is waited for; whatever text it then holds becomes the
    // title.
    co_await eng::until([&keyboard] { return !keyboard.visible(); });
    OnEnterChannelName(keyboard.text());
}

void DailyReward::OnEnterChannelName(const std::string& lolas) {
    // The title is shown on signs in the levels: printable text only, and short.
    std::string title;
    // Unsigned, so that bytes from 0x80 up pass the test below; as signed values they would be
    // negative and dropped. The length is checked here again because this method is also a
    // registered operation, not only the keyboard's target.
    for (unsigned char c : lolas) {
        if (title.size() >= kTitleMaxChars) break;
        if (c >= 0x20 && c != 0x7f) title.push_back(static_cast<char>(c));
    }
    if (eng::Text* t = text1.get()) t->text = title;
    if (eng::Text* t = text2.get()) t->text = title;
    // Saved so that refresh can fill both texts again the next time the calendar loads.
    servicelinks::setRewardTitle(world(), title);
    servicelinks::saveStore(world());
}

}  // namespace corvalt
