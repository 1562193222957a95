// The camera director: following the eyes, drag look with its pitch limit,
// turning the body, scripted looks, the mount, falls, the tremor, the shakes
// and the radar; and look drags read from the input layer.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "game/ges_switch_lv.h"
#include "spine_scene.h"

namespace corvalt::test {
namespace {

using eng::Vec2;
using eng::Vec3;

// Puts a SpineScene into a known pose, calls the camera director or feeds the input layer, steps
// the world and compares the rig, the body and the look angles. Two layers are told apart
// throughout: desiredX and desiredY are the yaw and pitch asked for, in degrees, and the rig's
// rotation is what has been reached, so checks on the rig usually need some steps first.
// Preferences are written before finish(). Timed sequences are checked just before and just after
// their expected end.
Vec3 euler(const eng::GameObject& o) { return eng::toEuler(o.transform().rotation()); }
// Brings an angle into the range around zero, so that a small turn to the left compares as -10 and
// not as 350.
float signedAngle(float degrees) { return SimpleCamController::CheckAngle(degrees); }

// A whole drag: DoOrbit turns the view only between start and finish. The finishing call adds no
// turn of its own, and the 30 steps give the rig half a second to reach the wanted angles.
void drag(SpineScene& s, Vec2 delta, int frames) {
    s.cam->OnStartOrbit(eng::DragEvent{});
    for (int i = 0; i < frames; ++i) s.cam->DoOrbit(delta);
    s.cam->OnFinishOrbit(delta);
    s.w.step(30);
}

// A saved value below 0.5 is not raised to 0.5 but replaced by the default: 0.4 gives 10.5, the
// same as no saved value, while 0.5 itself is kept.
TEST(CameraDirector, TheSavedSensitivityHasAFloor) {
    // saved value (absent when negative) -> sensitivity
    for (auto [saved, expected] : {std::pair{0.4f, 10.5f}, {0.5f, 0.5f}, {7.0f, 7.0f}, {-1.0f, 10.5f}}) {
        SCOPED_TRACE(saved);
        SpineScene s;
        // The negative case writes nothing, which leaves the preference absent.
        if (saved >= 0) s.w.prefs().setFloat("looksensitivity", saved);
        s.finish();
        EXPECT_FLOAT_EQ(s.cam->sensivityValue, expected);
    }
}

TEST(CameraDirector, FollowsTheEyesAndTurnsTheBodyWithItsYaw) {
    SpineScene s;
    s.finish();
    s.cam->desiredX = 30.0f;
    s.cam->desiredY = 10.0f;
    s.w.stepSeconds(1.0);
    EXPECT_NEAR(glm::length(s.rig->transform().position() - s.eyes->transform().position()), 0.0f, 1e-4f);
    const Vec3 e = euler(*s.rig);
    EXPECT_NEAR(e.y, 30.0f, 0.05f);
    EXPECT_NEAR(e.x, 10.0f, 0.05f);
    // The body takes the yaw alone. Its pitch stays at 0 although the view looks 10 degrees down,
    // or the character would tilt with the camera.
    EXPECT_NEAR(euler(*s.player).y, 30.0f, 1e-3f);
    EXPECT_NEAR(signedAngle(euler(*s.player).x), 0.0f, 1e-3f);
    // With following off, the eyes go along with the player while the rig stays behind, so the
    // distance between them grows.
    s.cam->siguePlayer = false;
    s.player->transform().setPosition({5, 1, 5});
    s.w.step();
    EXPECT_GT(glm::length(s.rig->transform().position() - s.eyes->transform().position()), 4.0f);
}

TEST(CameraDirector, DragsTurnAndThePitchStopsAtEightyFive) {
    SpineScene s;
    s.w.prefs().setFloat("looksensitivity", 6.0f);
    s.finish();
    // pixels x sensitivity / 60 a step
    drag(s, {10, 0}, 6);
    // Each call turns 10 x 6 / 60 = 1 degree, and six calls make 6.
    EXPECT_NEAR(s.cam->desiredX, 6.0f, 1e-4f);
    drag(s, {0, 5000}, 3);  // up
    // One call would turn 5000 x 6 / 60 = 500 degrees, so the limit is hit at once. Dragging up
    // gives a negative pitch.
    EXPECT_FLOAT_EQ(s.cam->desiredY, -85.0f);
    drag(s, {0, -5000}, 3);  // down
    EXPECT_FLOAT_EQ(s.cam->desiredY, 85.0f);
    EXPECT_NEAR(euler(*s.rig).x, 85.0f, 0.1f);
    // Without a drag in progress DoOrbit does nothing.
    s.cam->DoOrbit({100, 100});
    EXPECT_FLOAT_EQ(s.cam->desiredY, 85.0f);
}

TEST(CameraDirector, WhileDockedThePitchIsHeldLevel) {
    SpineScene s;
    s.finish();
    s.cam->docked = true;
    drag(s, {0, -3000}, 2);
    // The wanted pitch still follows the drag while docked; it is the rig that is held level. At
    // the default sensitivity the drag runs into the limit of 85.
    EXPECT_GT(s.cam->desiredY, 80.0f);
    EXPECT_NEAR(signedAngle(euler(*s.rig).x), 0.0f, 0.01f);
}

TEST(CameraDirector, LookDragsComeFromTheInputLayer) {
    SpineScene s;
    s.w.prefs().setFloat("looksensitivity", 6.0f);
    s.finish();
    eng::Input& in = s.w.input();
    // A finger (or the free mouse) dragging right across the screen.
    in.setPointer(1, {600, 300}, true);
    s.w.step();
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 20 pixels make 200, which at this sensitivity is 200 x 6 / 60 = 20 degrees
        // at most.
        in.setPointer(1, {600.0f + 20.0f * static_cast<float>(i), 300}, true);
        s.w.step();
    }
    in.setPointer(1, {800, 300}, false);
    s.w.step();
    EXPECT_FALSE(s.cam->draging);
    // 200 pixels, less what the touch layer takes before the drag begins.
    EXPECT_GT(s.cam->desiredX, 15.0f);
    // The lower bound of 15 degrees leaves up to 50 pixels for the touch layer's threshold.
    EXPECT_LE(s.cam->desiredX, 20.0f + 1e-3f);

    // The captured mouse: its movement turns the view as a drag would.
    const float x = s.cam->desiredX;
    in.addMouseDelta({30, -10});
    s.w.step();
    // 30 pixels give 3 degrees of yaw. The -10 gives +1 of pitch, since moving down looks down.
    EXPECT_NEAR(s.cam->desiredX, x + 3.0f, 1e-4f);
    EXPECT_NEAR(s.cam->desiredY, 1.0f, 1e-4f);
    EXPECT_FALSE(s.cam->draging);

    // Paused: no turning.
    s.w->setTimeScale(0.0f);
    in.addMouseDelta({300, 0});
    // If it were not ignored, this movement would add 30 degrees.
    s.w.step();
    EXPECT_NEAR(s.cam->desiredX, x + 3.0f, 1e-4f);
    s.w->setTimeScale(1.0f);

    // Switched off for a level that feeds the rig some other way.
    s.cam->lookFromInput = false;
    // Time runs again here, so lookFromInput is what keeps the view still.
    in.addMouseDelta({300, 0});
    s.w.step();
    EXPECT_NEAR(s.cam->desiredX, x + 3.0f, 1e-4f);
}

TEST(CameraDirector, TheRightStickTurnsTheView) {
    SpineScene s;
    s.w.prefs().setFloat("looksensitivity", 6.0f);
    s.finish();
    s.w.input().setAxis("Gamepad Look X", 1.0f);
    s.w.stepSeconds(1.0);
    // 900 pixels a second x 6 / 60
    EXPECT_NEAR(s.cam->desiredX, 90.0f, 2.0f);
}

TEST(CameraDirector, TheAngleWrapMapsToPlusMinusOneEighty) {
    for (auto [in, out] : {std::pair{0.0f, 0.0f}, {10.0f, 10.0f}, {350.0f, -10.0f}, {270.0f, -90.0f}, {90.0f, 90.0f}})
        EXPECT_FLOAT_EQ(SimpleCamController::CheckAngle(in), out) << in;
    SpineScene s;
    s.finish();
    s.cam->canLook = false;
    // The angles read back must be signed: a pitch of -20 taken as 340 would lie outside the limit
    // of 85 and throw the view to the wrong end.
    s.rig->transform().setRotation(eng::fromEuler({-20, -40, 0}));
    s.cam->UpdateCameraToCurrentRotation();
    EXPECT_NEAR(s.cam->desiredX, -40.0f, 1e-3f);
    EXPECT_NEAR(s.cam->desiredY, -20.0f, 1e-3f);
}

TEST(CameraDirector, EnablingAndDisablingResetTheRotation) {
    SpineScene s;
    s.finish();
    s.rig->transform().setRotation(eng::fromEuler({10, 20, 0}));
    s.cam->setEnabled(false);
    EXPECT_EQ(s.rig->transform().rotation(), eng::identityQuat());
    // Turned away again, so that the second check doesn't pass on the reset made by disabling.
    s.rig->transform().setRotation(eng::fromEuler({10, 20, 0}));
    s.cam->setEnabled(true);
    EXPECT_EQ(s.rig->transform().rotation(), eng::identityQuat());
}

TEST(CameraDirector, LooksAtACharacterAPointAndTakesControl) {
    SpineScene s;
    eng::GameObject& npc = s.w.make("Npc");
    s.finish();
    // The character stands at the rig's own height straight along X, so the expected view
    // direction is exactly that axis.
    npc.transform().setPosition(s.rig->transform().position() + Vec3(10, 0, 0));
    s.cam->LookNPC(&npc);
    EXPECT_FALSE(s.cam->canLook);
    EXPECT_NEAR(glm::dot(s.rig->transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f);

    // Starts with a roll of 30 degrees to show that looking at a point also levels the horizon.
    s.rig->transform().setRotation(eng::fromEuler({0, 0, 30}));
    s.cam->LookAtPosition(nullptr, s.rig->transform().position() + Vec3(0, -1, 1));
    const Vec3 e = euler(*s.rig);
    // The point lies one unit down and one ahead, which makes a pitch of 45 degrees.
    EXPECT_NEAR(e.x, 45.0f, 0.01f);
    EXPECT_NEAR(signedAngle(e.z), 0.0f, 0.01f);

    // Switched off first, so that TomaControl is seen to switch it on.
    s.cp->setEnabled(false);
    s.cam->TomaControl();
    EXPECT_TRUE(s.cp->enabled());
    // Straight down is 90, past the 85 where a drag stops; the scripted look isn't held to that
    // limit.
    EXPECT_NEAR(s.cam->desiredY, 90.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(s.rig->transform().forward(), Vec3(0, -1, 0)), 1.0f, 1e-4f);
}

TEST(CameraDirector, TheHunterMountHoldsTheRigUntilTheSequenceEnds) {
    SpineScene s;
    eng::GameObject& boss = s.w.make("Boss");
    boss.transform().setPosition({0, 0, 4});
    // The mount is a child of the boss, so the rig hung on it is carried along when the boss
    // moves.
    eng::GameObject& mount = s.w.make("Mount", &boss);
    mount.transform().setLocalPosition({0, 2, -1});
    mount.transform().setLocalRotation(eng::fromEuler({0, 180, 0}));
    s.finish();
    s.cam->LookHunter(true, &boss, &mount);
    EXPECT_FALSE(s.cam->canLook);
    EXPECT_EQ(s.rig->transform().parent(), &mount.transform());
    EXPECT_EQ(s.rig->transform().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(s.rig->transform().localRotation(), eng::identityQuat());
    s.w.stepSeconds(0.5);
    boss.transform().setPosition({3, 0, 4});
    s.w.step();
    EXPECT_NEAR(glm::length(s.rig->transform().position() - mount.transform().position()), 0.0f, 1e-4f);

    // Pushes the rig off its mount, so that LookTempo has something to put back.
    s.rig->transform().setLocalPosition({1, 1, 1});
    s.cam->LookTempo();
    EXPECT_EQ(s.rig->transform().localPosition(), Vec3(0, 0, 0));

    s.cam->FinSeqhunter();
    EXPECT_TRUE(s.cam->canLook);
    // The rig must be released at the end, or it would go on moving with the boss after control
    // has returned.
    EXPECT_EQ(s.rig->transform().parent(), nullptr);
}

TEST(CameraDirector, AFallDropsTheCameraByHeightAndRollsItOntoItsSide) {
    for (bool crouched : {false, true}) {
        SCOPED_TRACE(crouched);
        SpineScene s;
        s.finish();
        s.cam->desiredX = 40.0f;
        // Lets the rig reach the yaw of 40 before the fall, since the fall has to keep it.
        s.w.stepSeconds(0.5);
        s.cp->isCrouching = crouched;
        // Read before PlayCaida, because the target height is worked out from where the rig is at
        // that moment.
        const float y = s.rig->transform().position().y;
        s.cam->PlayCaida();
        EXPECT_FALSE(s.cam->canLook);
        // The drop is 1.2 standing and 0.5 crouched, where the eyes are already nearer the ground.
        EXPECT_NEAR(s.cam->newYCae, y - (crouched ? 0.5f : 1.2f), 1e-5f);
        s.w.stepSeconds(1.0);
        EXPECT_NEAR(s.rig->transform().position().y, s.cam->newYCae, 1e-3f);
        const Vec3 e = euler(*s.rig);
        EXPECT_NEAR(signedAngle(e.z), -90.0f, 1.0f);
        EXPECT_NEAR(e.y, 40.0f, 1.0f) << "it keeps looking where it did";
    }
}

TEST(CameraDirector, TheGasFallDropsAtOnceAndRollsSlowly) {
    SpineScene s;
    s.finish();
    const float y = s.rig->transform().position().y;
    s.cam->PlayToxic();
    s.w.step();
    // One step is enough for the full drop of 1.2, while the roll has hardly begun; it goes past
    // 80 degrees within about five seconds. The ordinary fall is on its side after one.
    EXPECT_NEAR(s.rig->transform().position().y, y - 1.2f, 1e-4f);
    EXPECT_GT(signedAngle(euler(*s.rig).z), -10.0f);
    s.w.stepSeconds(5.0);
    EXPECT_LT(signedAngle(euler(*s.rig).z), -80.0f);
}

TEST(CameraDirector, TheTremorFreezesThePlayerForItsLength) {
    SpineScene s;
    s.finish();
    // Released first, so that the frozen state checked below comes from DemoraDos.
    s.unfreeze();
    s.camera->fieldOfView = 40.0f;
    s.cam->DemoraDos();
    EXPECT_FALSE(s.cam->canLook);
    EXPECT_TRUE(s.cp->playerFrozen);
    // The tremor ends between 2.1 and 2.2 seconds, and the release, the look and the field of view
    // all come back by then.
    s.w.stepSeconds(2.1);
    EXPECT_TRUE(s.cp->playerFrozen);
    s.w.stepSeconds(0.1);
    EXPECT_FALSE(s.cp->playerFrozen);
    EXPECT_TRUE(s.cam->canLook);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 60.0f);
}

TEST(CameraDirector, TheBossTremorLooksShakesAndFades) {
    SpineScene s;
    eng::GameObject& boss = s.w.make("Boss");
    s.finish();
    boss.transform().setPosition(s.rig->transform().position() + Vec3(-6, 0, 0));
    // Switched off so that the sequence itself has to enable it, which it does within 1.2 seconds.
    s.shake->setEnabled(false);
    s.cam->LookPeste(true, &boss);
    EXPECT_TRUE(s.w.logged().contains("mando a temblar"));
    EXPECT_NEAR(euler(*s.player).y, euler(*s.rig).y, 1e-3f);
    // The boss is on the negative X side, which is a yaw of 270. The body is turned along with the
    // rig, while desiredX stays at 0.
    EXPECT_NEAR(euler(*s.player).y, 270.0f, 1e-2f);
    EXPECT_FLOAT_EQ(s.cam->desiredX, 0.0f);
    s.w.stepSeconds(1.2);
    EXPECT_TRUE(s.shake->enabled());
    // Now at 3.8 seconds: the fade is under way but the sequence hasn't finished. Its last log
    // line comes before 4.2.
    s.w.stepSeconds(2.6);
    EXPECT_GT(s.fader->alpha(), 0.0f) << "the black fade comes in";
    EXPECT_FALSE(s.w.logged().contains("fin tembalr"));
    s.w.stepSeconds(0.4);
    EXPECT_TRUE(s.w.logged().contains("fin tembalr"));
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 60.0f);
}

TEST(CameraDirector, ShakesLogAfterTheirFirstBeat) {
    SpineScene s;
    s.finish();
    s.cam->ShakeJump();
    s.cam->ShakeBoss();
    // Neither call logs at once. Both write the same text after a short wait, so the count goes
    // from 0 to 2.
    EXPECT_EQ(s.w.logged().count("shake Jumpscare"), 0u);
    s.w.stepSeconds(0.2);
    EXPECT_EQ(s.w.logged().count("shake Jumpscare"), 2u);
    s.shake->setEnabled(false);
    s.cam->ShakeLol();
    // No step is made in between: the shake is enabled by the call itself.
    EXPECT_TRUE(s.shake->enabled());
}

TEST(CameraDirector, TheRadarMeasuresAndTheDirectorShowsIt) {
    SpineScene s;
    eng::GameObject& item = s.w.make("Item");
    s.finish();
    const Vec3 body = s.player->transform().position();
    item.transform().setPosition(body + Vec3(3, 0, 4));
    s.cam->DistanceItem(&item);
    // The offset of 3 and 4 gives a distance of 5, shown with two whole digits and one decimal as
    // 05.0.
    EXPECT_NEAR(s.cam->Distanca, 5.0f, 1e-3f);
    EXPECT_EQ(s.radar->text, "05.0 m");
    // From here on the text is renewed by the step, without another DistanceItem call, so the item
    // given before has to be remembered. 12.26 is rounded to 12.3.
    s.cam->radarActivo = true;
    item.transform().setPosition(body + Vec3(0, 0, 12.26f));
    s.w.step();
    EXPECT_EQ(s.radar->text, "12.3 m");
}

TEST(CameraDirector, ThePlagueMaskClearsTheHunterMask) {
    SpineScene s;
    eng::GameObject& sw = s.w.make("Switcher");
    auto& switcher = sw.addComponent<GesSwitchLV>();
    // Set beforehand, so that the test shows it being cleared: taking one mask gives up the other.
    switcher.MaskHunter = true;
    eng::GameObject& mask = s.w.make("MaskItem");
    mask.setActive(false);
    s.cam->itemMaskPlay = &mask;
    s.finish();
    s.cam->SetPesteMask();
    EXPECT_TRUE(s.cam->tengoPeste);
    EXPECT_FALSE(switcher.MaskHunter);
    EXPECT_TRUE(switcher.maskPeste);
    s.cam->PonMascara();
    // The mask object starts inactive and is shown by PonMascara.
    EXPECT_TRUE(mask.activeSelf());
}

}  // namespace
}  // namespace corvalt::test
