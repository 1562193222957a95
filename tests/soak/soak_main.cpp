// The soak: MINUTES of game time on one map, reached the way a player
// reaches it (the loading scene, the menu's start button, the sewer, and from
// there the switcher's launch for another map), headless at 60 frames a
// second, with the stick turned every few seconds. Not a CTest test: it runs
// from scripts/soak MAP MINUTES, usually in a sanitizer build, whose reports
// end the process with an error of their own.
//
// It fails on
//   - resident memory growing by more than 5 MB from the 10th minute to the
//     last (from the first minute in runs of 10 minutes or less),
//   - a position that is not finite on any object,
//   - a log line written in every frame of 5 seconds running.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "game/ges_switch_lv.h"
#include "test_world.h"

namespace {

using corvalt::GesSwitchLV;
using corvalt::test::TestWorld;

constexpr int kFramesPerMinute = 60 * 60;
constexpr double kMaxGrowthMb = 5.0;
constexpr int kRepeatFrames = 5 * 60;

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Soak {
public:
    explicit Soak(std::string map) : map_(std::move(map)) { w_.services().tracer.enable("all"); }

    bool reach(const std::string& scene, double seconds) {
        for (int f = static_cast<int>(seconds * 60); f > 0; --f) {
            if (w_->activeScene().name() == scene && GesSwitchLV::Instance && !GesSwitchLV::Instance->cambiandoMapa())
                return true;
            frame();
            if (failed_) return false;
        }
        return false;
    }

    bool pressButton(const std::string& path) {
        eng::GameObject* o = w_->find(path);
        auto* b = o && o->activeInHierarchy() ? o->getComponent<eng::Button>() : nullptr;
        if (!b) return false;
        b->press();
        return true;
    }

    // The menu route to the map.
    bool arrive() {
        if (!w_.load("0Carga")) return fail("the loading scene does not load");
        if (!reach("1Menu", 10)) return fail("the menu never came");
        if (!pressButton("MenuCanvas/Start")) return fail("the menu has no start button");
        if (!reach("2StSewer", 10)) return fail("the start button does not reach the sewer");
        if (map_ != "2StSewer") {
            GesSwitchLV::Instance->LanzaMapa(map_);
            if (!reach(map_, 30)) return fail("the switcher does not reach " + map_);
        }
        return true;
    }

    int run(int minutes) {
        if (!arrive()) return 1;
        std::printf("soak: %s reached at frame %u; %d minutes of game time\n", map_.c_str(),
                    w_->time().frameCount, minutes);
        double baseline = 0;
        const int baselineMinute = minutes > 10 ? 10 : 1;
        for (int minute = 1; minute <= minutes && !failed_; ++minute) {
            for (int f = 0; f < kFramesPerMinute && !failed_; ++f) {
                // Turn the stick every 4 seconds: walk, stop, walk elsewhere.
                if (f % 240 == 0) {
                    const int turn = (f / 240 + minute) % 5;
                    const eng::Vec2 dirs[] = {{0, 1}, {1, 0}, {0, 0}, {-1, 0}, {0, -1}};
                    w_.input().touch().setStick(dirs[turn]);
                }
                frame();
                if (f % 60 == 0) checkPositions();
            }
            const double mb = residentMb();
            std::printf("soak: minute %d, scene %s, %.1f MB resident\n", minute, w_->activeScene().name().c_str(), mb);
            std::fflush(stdout);
            if (minute == baselineMinute) baseline = mb;
            if (minute > baselineMinute && mb - baseline > kMaxGrowthMb)
                fail("memory grew by " + std::to_string(mb - baseline) + " MB since minute " +
                     std::to_string(baselineMinute));
        }
        if (failed_) return 1;
        std::printf("soak: ok\n");
        return 0;
    }

private:
    void frame() {
        w_.step();
        // Lines of this frame: a line also written in each of the frames
        // before it for 5 seconds is a fault left running.
        const std::uint32_t now = w_->time().frameCount;
        for (const eng::LogLine& l : w_.logged().lines()) {
            auto& seen = streaks_[l.text];
            if (seen.last == now) continue;
            seen.length = seen.last + 1 == now ? seen.length + 1 : 1;
            seen.last = now;
            if (seen.length == kRepeatFrames) fail("logged in every frame: " + l.text);
        }
        w_.logged().clear();
        if (now % 600 == 0)
            std::erase_if(streaks_, [&](const auto& s) { return s.second.last + 1 < now; });
    }

    void checkPositions() {
        for (const eng::GameObject* o : w_->allObjects()) {
            const eng::Vec3 p = o->transform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                fail("'" + o->path() + "' is at a position that is not finite");
                return;
            }
        }
    }

    bool fail(const std::string& what) {
        if (!failed_) std::printf("soak: FAILED at frame %u: %s\n", w_->time().frameCount, what.c_str());
        failed_ = true;
        return false;
    }

    struct Streak {
        std::uint32_t last = 0;
        int length = 0;
    };
    TestWorld w_;
    std::string map_;
    std::map<std::string, Streak> streaks_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvalt_soak MAP MINUTES\n");
        return 2;
    }
    const int minutes = std::atoi(argv[2]);
    if (minutes < 1) {
        std::fprintf(stderr, "corvalt_soak: MINUTES must be a whole number of 1 or more\n");
        return 2;
    }
    Soak soak(argv[1]);
    return soak.run(minutes);
}
