// The daily reward on a calendar built in code: slot 1 at once without the
// network; later slots only by the network time (refused before the wait
// and offline, granted after it, on a later date at once, never for a
// service clock set back); the seventh claim; the title typed on the first.
// The network cases ask the game's own `corvalt serve-time` with its clock
// set by its command line.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/keyboard.h"
#include "game/saved_keys.h"
#include "run_command.h"
#include "services/daily_reward.h"
#include "test_world.h"

extern char** environ;

namespace corvalt::test {
namespace {

// `corvalt serve-time --port 0 ARGS...` for the life of the object.
class ServeTime {
public:
    explicit ServeTime(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> all = {CORVALT_BINARY, "serve-time", "--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = fdopen(out[0], "r");
        char line[256] = {};
        if (pid_ && std::fgets(line, sizeof line, out_)) {
            const std::string first = line;
            const auto at = first.find("http://");
            if (at != std::string::npos) host_ = first.substr(at + 7, first.find("/getdate") - at - 7);
        }
    }
    ~ServeTime() {
        if (pid_) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_) fclose(out_);
    }
    const std::string& host() const { return host_; }

private:
    pid_t pid_ = 0;
    FILE* out_ = nullptr;
    std::string host_;
};

class Calendar : public ::testing::Test {
protected:
    void SetUp() override { w->services().http = &http; }

    // (Re)opens the menu's calendar: a new component reads the saved state.
    DailyReward& open(const std::string& host = "127.0.0.1:1") {
        if (root) w->destroy(*root);
        w.step();
        root = &w.make("Calendar");
        slots.clear();
        std::vector<eng::Ref<eng::GameObject>> refs;
        for (int i = 0; i < DailyReward::kSlots; ++i) {
            eng::GameObject& slot = w.make("Day" + std::to_string(i + 1), root);
            slot.addComponent<eng::Image>();
            w.make("Label", &slot).addComponent<eng::Text>();
            w.make("Icon", &slot).addComponent<eng::Image>();
            w.make("Marker", &slot);
            slots.push_back(&slot);
            refs.emplace_back(&slot);
        }
        label = &w.make("TimeLabel", root).addComponent<eng::Text>();
        bar = &w.make("Progress", root).addComponent<eng::Image>();
        root->setActive(false);
        reward = &root->addComponent<DailyReward>();
        reward->btnReward = refs;
        reward->minutes = 20;
        reward->timeLabel = label;
        reward->_progress = bar;
        reward->timeHost = host;
        root->setActive(true);
        w.step();
        return *reward;
    }
    // Lets the time check finish (a real request answers on its own thread).
    void settle() {
        for (int i = 0; i < 400 && reward->checking(); ++i) {
            w.step();
            usleep(5000);
        }
        ASSERT_FALSE(reward->checking());
    }
    bool marker(int slot) { return slots[static_cast<std::size_t>(slot)]->transform().child(2)->gameObject().activeSelf(); }
    void claimFirst() {
        open();
        ASSERT_TRUE(reward->puedeSumar);
        reward->SumaDia();
        eng::OnScreenKeyboard::of(w.world()).cancel();
        w.step();
        settle();
    }
    SavedKeys saved() { return SavedKeys(w.world()); }
    std::string text(const std::string& key) { return w.services().localisation.text(key); }

    eng::ThreadedHttpClient http;  // outlives the world, which may hold its requests
    TestWorld w;
    eng::GameObject* root = nullptr;
    DailyReward* reward = nullptr;
    std::vector<eng::GameObject*> slots;
    eng::Text* label = nullptr;
    eng::Image* bar = nullptr;
};

TEST_F(Calendar, TheFirstSlotIsClaimableAtOnceWithoutTheNetwork) {
    open();
    EXPECT_TRUE(reward->puedeSumar);
    EXPECT_TRUE(marker(0));
    EXPECT_FALSE(marker(1));
    EXPECT_FALSE(reward->checking()) << "no time check before the first claim";

    reward->SumaDia();
    eng::OnScreenKeyboard& keyboard = eng::OnScreenKeyboard::of(w.world());
    ASSERT_TRUE(keyboard.visible()) << "the first claim asks for a title";
    keyboard.type("Ana\x01<b>Lopez of the tunnels");
    keyboard.done();
    w.step();
    EXPECT_EQ(saved().get(keys::DiaCogido), 1);
    EXPECT_EQ(saved().get(keys::TitleSion), 1);
    EXPECT_EQ(saved().get(keys::NameSion), "Ana<b>Lopez of the ") << "printable and at most 20 characters";
    ASSERT_EQ(w.services().notifications.scheduled().size(), 1u);
    EXPECT_DOUBLE_EQ(w.services().notifications.scheduled()[0].delaySeconds, 20 * 60);

    // Nothing answers on 127.0.0.1:1: offline, and the screen says so.
    settle();
    EXPECT_EQ(label->text, text("rewOffline"));
    EXPECT_EQ(saved().get(keys::timer), "Standby") << "the claim is stamped at the next good answer";
    reward->SumaDia();
    EXPECT_EQ(saved().get(keys::DiaCogido), 1) << "nothing more offline";
}

TEST_F(Calendar, TheSecondSlotWaitsForTheNetworkClock) {
    {
        ServeTime at10({"--at", "2026-12-25/10:00:00"});
        ASSERT_FALSE(at10.host().empty());
        open();
        reward->timeHost = at10.host();
        reward->SumaDia();
        eng::OnScreenKeyboard::of(w.world()).cancel();
        w.step();
        settle();
        EXPECT_EQ(saved().get(keys::NameSion), "") << "a cancelled keyboard saves the empty title";
        EXPECT_EQ(saved().get(keys::timer), "10:00:00");
        EXPECT_EQ(saved().get(keys::date), 20261225);
        EXPECT_EQ(label->text, "00:20:00");

        // Before its time, by the network clock.
        open(at10.host());
        settle();
        EXPECT_FALSE(reward->puedeSumar);
        EXPECT_FALSE(marker(1));
        reward->SumaDia();
        EXPECT_EQ(saved().get(keys::DiaCogido), 1);
    }
    // Offline.
    open("127.0.0.1:1");
    settle();
    EXPECT_FALSE(reward->puedeSumar);
    EXPECT_EQ(label->text, text("rewOffline"));

    // Halfway through the wait: the countdown resumes with the bar matching.
    {
        ServeTime later({"--at", "2026-12-25/10:10:00"});
        open(later.host());
        settle();
        EXPECT_FALSE(reward->puedeSumar);
        EXPECT_NEAR(bar->fillAmount, 0.5f, 1e-3f);
        EXPECT_EQ(label->text, "00:10:00");
    }
    // After its time.
    {
        ServeTime after({"--at", "2026-12-25/10:20:00"});
        open(after.host());
        settle();
        ASSERT_TRUE(reward->puedeSumar);
        EXPECT_TRUE(marker(1));
        reward->SumaDia();
        EXPECT_EQ(saved().get(keys::DiaCogido), 2);
        EXPECT_EQ(saved().get(keys::extraBalas), 1);
        settle();
        EXPECT_FALSE(reward->puedeSumar);
        EXPECT_EQ(saved().get(keys::timer), "10:20:00");
    }
    // A service clock set back a day, hours after that claim, grants
    // nothing: the wait starts again from the answer's time.
    {
        ServeTime back({"--at", "2026-12-24/12:00:00"});
        open(back.host());
        settle();
        EXPECT_FALSE(reward->puedeSumar);
        EXPECT_TRUE(w.logged().contains("error with date"));
        EXPECT_EQ(saved().get(keys::timer), "12:00:00");
        EXPECT_EQ(label->text, "00:20:00");
    }
}

// The clock set forward past midnight: the next date opens the slot at once.
TEST_F(Calendar, ALaterDateOpensTheNextSlotAtOnce) {
    {
        ServeTime now({});
        open();
        reward->timeHost = now.host();
        reward->SumaDia();
        eng::OnScreenKeyboard::of(w.world()).cancel();
        w.step();
        settle();
        ASSERT_NE(saved().get(keys::timer), "Standby");
    }
    ServeTime tomorrow({"--offset", "90000"});
    open(tomorrow.host());
    settle();
    EXPECT_TRUE(reward->puedeSumar);
}

TEST_F(Calendar, TheSeventhClaimGreysEverySlotAndStartsNoWait) {
    saved().set(keys::DiaCogido, 6);
    open();
    ASSERT_TRUE(reward->puedeSumar);
    reward->SumaDia();
    EXPECT_EQ(saved().get(keys::DiaCogido), 7);
    EXPECT_EQ(saved().get(keys::noadsDead), 1);
    EXPECT_EQ(saved().get(keys::timer), "");
    EXPECT_FALSE(reward->checking());
    for (eng::GameObject* slot : slots) EXPECT_FLOAT_EQ(slot->getComponent<eng::Image>()->color.x, 0.5f);
    reward->SumaDia();
    EXPECT_EQ(saved().get(keys::DiaCogido), 7);
}

// The menu's screen as its template builds it: opened, the first slot is
// claimable and claimed by a tap on it.
TEST(DailyRewardScreen, TheTemplatesFirstSlotIsClaimedByATap) {
    TestWorld w;
    eng::GameObject& canvas = w.make("Canvas");
    canvas.addComponent<eng::Canvas>();
    eng::GameObject* screen = w->instantiate("templates/DailyReward", &canvas);
    ASSERT_NE(screen, nullptr);
    w.step();
    auto* reward = screen->getComponent<DailyReward>();
    reward->AbreScroll();
    eng::GameObject* day1 = screen->child("Panel/Scroll/Content/Day1");
    EXPECT_TRUE(day1->child("Marker")->activeSelf());
    day1->getComponent<eng::Button>()->press();
    EXPECT_EQ(SavedKeys(w.world()).get(keys::DiaCogido), 1);
    EXPECT_EQ(screen->child("Panel/Mensaje")->getComponent<eng::Text>()->text, w.services().localisation.text("rew1"));
    EXPECT_FLOAT_EQ(day1->getComponent<eng::Image>()->color.x, 0.5f) << "shown as claimed";
}

TEST(ServeTimeClock, ABadFixedTimeIsRefusedByName) {
    const CommandResult r = runCorvalt("serve-time --port 0 --at 2026-13-01/10:00:00");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--at '2026-13-01/10:00:00'"), std::string::npos) << r.out;
}

TEST(DailyRewardFormat, HoursWrapAtADay) {
    EXPECT_EQ(DailyReward::formatRemaining(0), "00:00:00");
    EXPECT_EQ(DailyReward::formatRemaining(3723), "01:02:03");
    EXPECT_EQ(DailyReward::formatRemaining(25 * 3600 + 5), "01:00:05");
}

}  // namespace
}  // namespace corvalt::test
