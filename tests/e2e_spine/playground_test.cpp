// The Playground level end to end: the course walked headless with a
// scripted phone input (touch stick, the HUD's crouch button, a look drag)
// and with a desktop one (keys, the captured mouse), checked through the
// player's state along the way and through the runner's log and cue trace;
// and the spiral on the south wall, looked at through the interaction
// manager's ray.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "cinematics/simple_cam_controller.h"
#include "engine/input/script.h"
#include "engine/physics/character_controller.h"
#include "engine/render/components.h"
#include "game/game_gestor.h"
#include "player/control_player.h"
#include "run_command.h"
#include "spine_fixture.h"
#include "ui/ui_effects.h"

namespace corvalt::test {
namespace {

// Ends in a slash, so a script's file name can be appended directly.
const std::string kScripts = std::string(CORVALT_TEST_FIXTURES) + "/spine/";

// The player's state at one moment of the course.
struct Moment {
    eng::Vec3 position;
    float height = 0;
    bool crouching = false;
    bool climbing = false;
    // Taken from the character controller, while crouching and climbing come from ControlPlayer.
    bool grounded = false;
    int layer = 0;
};

// A Playground world driven by one input script. Tests ask for the player's state at rising times,
// and the world is stepped only as far as each question needs.
class Course {
public:
    explicit Course(const std::string& script) {
        eng::Problems problems;
        auto s = eng::InputScript::load(kScripts + script, problems);
        // ASSERT cannot be used in a constructor, so a bad script or level is recorded as a
        // failure and construction goes on.
        EXPECT_TRUE(problems.empty()) << script;
        w->addSystem<eng::ScriptPlayer>(std::move(s));
        EXPECT_TRUE(w.load("Playground"));
        player = w->find("ControlPlayer");
        cp = player->getComponent<ControlPlayer>();
        cc = player->getComponent<eng::CharacterController>();
    }
    // Runs to `seconds` since the start of the scene, and says where the player is.
    Moment at(double seconds) {
        while (w->time().unscaledTime + 1e-6 < seconds) w.step();
        // Values follow the order of Moment's fields. Time only moves forward: asking for a moment
        // already past steps nothing and gives the present state.
        return {player->transform().position(), cc->height, cp->isCrouching, cp->climbing, cc->isGrounded(),
                player->layer()};
    }
    // The footstep cues in the order they first played, repeats folded.
    std::vector<std::string> footstepRun() {
        std::vector<std::string> run;
        for (const eng::AudioEvent& e : w.audio().events()) {
            if (e.kind != eng::AudioEvent::Kind::PlayAt || e.name.rfind("paso", 0) != 0) continue;
            // Only neighbouring repeats are folded, so a surface walked on again later is listed
            // again, as pasoPiedra is at the end of the course.
            if (run.empty() || run.back() != e.name) run.push_back(e.name);
        }
        return run;
    }

    // Holds the objects that the pointers below refer to, so those are good only while this world
    // and its scene live.
    SpineWorld w;
    eng::GameObject* player = nullptr;
    ControlPlayer* cp = nullptr;
    eng::CharacterController* cc = nullptr;
};

// The one set of expectations for all three input scripts, so each script must reach the same
// places at the same times. The moments are asked for in rising order, and the log and cue totals
// at the end cover the whole course.
void expectTheCourse(Course& c) {
    const Moment start = c.at(0.25);
    EXPECT_NEAR(start.position.z, 0.0f, 1e-3f) << "frozen until the level lets the player go";
    EXPECT_TRUE(c.cp->playerFrozen);

    const Moment surfaces = c.at(4.9);
    EXPECT_FALSE(c.cp->playerFrozen);
    // From 0.5 s to 4.9 s is 4.4 s, which at 4 m/s makes 17.6 m.
    EXPECT_NEAR(surfaces.position.z, 17.6f, 0.6f) << "4 m/s from 0.5 s";

    const Moment crawling = c.at(7.5);
    EXPECT_TRUE(crawling.crouching);
    // About 0.909, the height while crouched.
    EXPECT_NEAR(crawling.height, 2.0f / 2.2f, 0.01f);
    EXPECT_GT(crawling.position.z, 22.0f) << "under the low ceiling";

    const Moment stillCrawling = c.at(9.0);
    EXPECT_TRUE(stillCrawling.crouching) << "no room to stand under the ceiling";
    EXPECT_TRUE(c.w.logged().contains("me toca LowCeiling"));

    const Moment standing = c.at(11.5);
    EXPECT_FALSE(standing.crouching);
    EXPECT_GT(standing.position.z, 28.5f);
    // Negative desiredY looks up.
    EXPECT_NEAR(SimpleCamController::Instance->desiredY, -59.0f, 4.0f) << "looking up the ladder";

    const Moment climbing = c.at(12.75);
    EXPECT_TRUE(climbing.climbing);
    EXPECT_GT(climbing.position.y, 3.0f);
    EXPECT_FALSE(climbing.grounded);

    const Moment onTop = c.at(15.0);
    EXPECT_FALSE(onTop.climbing);
    EXPECT_TRUE(onTop.grounded);
    // The position is the middle of the body, so half the height is taken off to get the feet:
    // with a height of 2, a middle at y 9 puts them at 8.
    EXPECT_NEAR(onTop.position.y - onTop.height / 2, 8.0f, 0.1f) << "feet on the ledge";
    EXPECT_EQ(onTop.layer, 10);

    const Moment fallen = c.at(17.5);
    EXPECT_TRUE(fallen.grounded);
    EXPECT_NEAR(fallen.position.y - fallen.height / 2, 0.0f, 0.1f);
    // The layer was 10 on the ledge; its change to 0 is how the death shows here.
    EXPECT_EQ(fallen.layer, 0) << "an 8 m fall kills";
    EXPECT_EQ(c.w.audio().played("huesos"), 1);
    EXPECT_TRUE(SimpleCamController::Instance->playCaid);

    const std::vector<std::string> expected = {"pasoPiedra", "pasoMadera", "pasoAgua", "pasoCesped", "pasoGrava",
                                               "pasoPiedra"};
    EXPECT_EQ(c.footstepRun(), expected);
    EXPECT_EQ(c.w.logged().count("Climbingtrue"), 1u);
    EXPECT_EQ(c.w.logged().count("Climbingfalse"), 1u);
    for (const auto& line : c.w.logged().lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST(Playground, ThePhoneCourseWalksCrouchesClimbsAndFalls) {
    Course c("playground_course.txt");
    expectTheCourse(c);
}

TEST(Playground, TheDesktopCourseDoesTheSameWithKeysAndTheMouse) {
    Course c("playground_desktop.txt");
    expectTheCourse(c);
}

TEST(Playground, TheGamepadCourseDoesTheSameWithBothSticks) {
    Course c("playground_gamepad.txt");
    expectTheCourse(c);
}

TEST(Playground, LookingAtTheSpiralHypnotisesUntilSleepAndLookingAwayReleases) {
    Course c("playground_course.txt");
    c.at(0.5);
    SimpleCamController& cam = *SimpleCamController::Instance;
    eng::Camera* view = cam.camera();
    ASSERT_NE(view, nullptr);
    // The view is turned by setting the camera's target angle directly, not through the script.
    cam.desiredX = 180.0f;  // turn round to the south wall
    c.at(1.5);
    EXPECT_TRUE(c.cp->hipnotizado);
    EXPECT_GE(c.w.audio().played("latidos"), 1);
    EXPECT_LT(view->fieldOfView, 60.0f);
    // The spell slows the walk from 4 to 1.4, and looking away must bring back the full speed.
    EXPECT_FLOAT_EQ(c.cp->m_WalkSpeedStanding, 1.4f);
    cam.desiredX = 0.0f;  // and away again
    c.at(2.0);
    EXPECT_FALSE(c.cp->hipnotizado);
    EXPECT_EQ(c.w.audio().stopped("latidos"), 1);
    EXPECT_FLOAT_EQ(c.cp->m_WalkSpeedStanding, 4.0f);
    // The field of view is given five more seconds to come back to 60, while the speed and the
    // heartbeat are checked half a second after looking away.
    c.at(7.0);
    EXPECT_NEAR(view->fieldOfView, 60.0f, 0.5f);

    cam.desiredX = 180.0f;  // long enough to fall asleep
    // Four seconds of looking, against the one second that only hypnotised the player above.
    c.at(11.0);
    EXPECT_TRUE(c.cp->dormido);
    EXPECT_FLOAT_EQ(GameGestor::Instance->FadeBackBlack->alpha(), 1.0f);
    EXPECT_EQ(c.w.audio().played("Latidos"), 1);
}

// ---- the runner -------------------------------------------------------------------------

using RunResult = corvalt::test::CommandResult;

// Inside this namespace the name hides the shared runCorvalt, so the tests below use this one with
// its own data folder.
RunResult runCorvalt(const std::string& args) {
    // One folder per process: test runs side by side must not share a store.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("corvalt_e2e_spine_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // Only the run command is given a data folder; validate goes through unchanged.
    const bool run = args.rfind("run ", 0) == 0;
    const std::string cmd =
        std::string(CORVALT_BINARY) + " " + args + (run ? " --data-dir " + data.string() : std::string());
    RunResult r = corvalt::test::runCommand(cmd);
    std::filesystem::remove_all(data);
    return r;
}

// Where each text first appears in the output, in the order given; npos when one is missing.
std::vector<std::size_t> positions(const std::string& out, const std::vector<std::string>& texts) {
    std::vector<std::size_t> at;
    std::size_t from = 0;
    for (const auto& t : texts) {
        const std::size_t p = out.find(t, from);
        at.push_back(p);
        // A missing text leaves the starting point where it was, so the later ones are still
        // looked for and each absence is reported by itself.
        if (p != std::string::npos) from = p;
    }
    return at;
}

TEST(Playground, TheRunnerPlaysTheCourseHeadless) {
    // 18 seconds reach just past the last moment of the course checked above, 17.5.
    const RunResult r = runCorvalt("run --scene Playground --headless --seconds 18 --trace cues --script " + kScripts +
                             "playground_course.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    // The leading "] " ties a text to the closing bracket before it, so the same words further
    // inside a line do not count.
    const std::vector<std::string> story = {
        "] Playground: go",
        "cue: play 'pasoPiedra' at ControlPlayer",
        "cue: play 'pasoMadera' at ControlPlayer",
        "cue: play 'pasoAgua' at ControlPlayer",
        "cue: play 'pasoCesped' at ControlPlayer",
        "cue: play 'pasoGrava' at ControlPlayer",
        "] me toca LowCeiling",
        "] Climbingtrue",
        "] Climbingfalse",
        "cue: play 'huesos'",
    };
    const auto at = positions(r.out, story);
    for (std::size_t i = 0; i < story.size(); ++i) EXPECT_NE(at[i], std::string::npos) << story[i] << "\n" << r.out;
    // Leaving out the first letter matches both "error" and "Error".
    EXPECT_EQ(r.out.find("rror"), std::string::npos) << r.out;
}

TEST(Playground, TheLevelValidates) {
    const std::string root = CORVALT_SOURCE_ROOT;
    // The level is validated together with three templates in one call, so a single status answers
    // for all four files.
    const RunResult r = runCorvalt("validate " + root + "/levels/Playground.json " + root +
                                   "/levels/templates/Player.json " + root + "/levels/templates/CameraRig.json " +
                                   root + "/levels/templates/LooseCrate.json");
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
}  // namespace corvalt::test
