#pragma once
// DailyReward: the seven-slot calendar of the main menu. Each claim grants a
// permanent perk (a saved flag the other systems read); after a claim the
// next slot unlocks when the waiting time has passed by the network time of
// day, or at once on a later date. Without an answer from the time service
// nothing becomes claimable and the screen says why. The device's own clock
// is never read, so setting it back grants nothing.
//
// Slots (btnReward, in day order) have three children: 0 the label, 1 the
// icon, 2 the claim marker.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Image;
class ScrollRect;
class Text;
struct NetworkTime;
class TimeRequest;
}  // namespace eng
class UIEffects;

namespace corvalt {

class DailyReward : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DailyReward>& t);

    static constexpr int kSlots = 7;
    static constexpr std::size_t kTitleMaxChars = 20;

    void awake() override;
    void start() override;
    void update() override;

    void AbreScroll();
    void SumaDia();
    void OnEnterChannelName(const std::string& lolas);

    // ---- state ----
    int diaReawrded = 0;
    bool puedeSumar = false;
    bool resetea = false;
    float _value = 1.0f;
    double tcounter = 0;
    bool _timerIsReady = false;
    bool _timerComplete = false;

    // ---- scene-set ----
    std::vector<eng::Ref<eng::GameObject>> btnReward;
    int hours = 0, minutes = 0, seconds = 0;
    eng::Ref<eng::Text> timeLabel;
    eng::Ref<eng::Image> _progress;
    int RewardToEarn = 1;
    eng::Ref<eng::Text> MshReward;
    eng::Ref<UIEffects> RewardCanvas;
    eng::Ref<eng::ScrollRect> myScroll;
    eng::Ref<eng::Text> text1;
    eng::Ref<eng::Text> text2;
    std::string notifyTitle = "rewNotifyTitle";  // localization keys of the reminder
    std::string notifyText = "rewNotifyText";
    std::string timeHost = "127.0.0.1:8080";     // the game's time service

    // "HH:MM:SS" of a remaining time, the hours wrapping at 24.
    static std::string formatRemaining(double seconds);
    int waitSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
    bool checking() const { return checking_; }

private:
    void refresh();
    void showClaimed(eng::GameObject& slot);
    void grantPerk();
    void configure(const eng::NetworkTime& now, int startSeconds);
    void setLabel(const std::string& key);
    std::string translate(const std::string& key) const;
    eng::Sequence CheckTime();
    // The rest of the time check, once the service has answered or failed.
    void answered();
    eng::Sequence UseKeyboard();

    bool checking_ = false;
    std::shared_ptr<eng::TimeRequest> request_;
};

}  // namespace corvalt
