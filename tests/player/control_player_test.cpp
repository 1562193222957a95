// The player controller on the physics character controller: speeds,
// crouching under the headroom ray, the step cycle and surface footsteps, the
// head bob, pushing, falls, ladders, dynamite, hypnosis and docking.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "audio/sound_manager.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "spine_scene.h"

namespace corvalt::test {
namespace {

using eng::Vec2;
using eng::Vec3;

// Leaves out y, because a grounded player keeps a steady downward speed that would swamp the
// walking speed.
float horizontalSpeed(const eng::CharacterController& cc) {
    const Vec3 v = cc.velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Counts only sounds played at an object under exactly this cue name; stops and other kinds of
// event are passed over.
int footsteps(eng::RecordingAudio& audio, const std::string& cue) {
    int n = 0;
    for (const eng::AudioEvent& e : audio.events())
        if (e.kind == eng::AudioEvent::Kind::PlayAt && e.name == cue) ++n;
    return n;
}

// ---- speeds -------------------------------------------------------------------------

TEST(PlayerSpeed, ChosenByCrouchingRunningAndTheRunSwitch) {
    // crouched, run held, run enabled -> speed
    const std::tuple<bool, bool, bool, float> table[] = {
        {false, false, true, 4.0f}, {false, true, true, 10.0f}, {false, true, false, 4.0f},
        {true, false, true, 2.0f},  {true, true, true, 2.0f},
    };
    // A fresh scene for each row, so no crouch or held key carries over. Crouching wins over
    // running: with both, the speed is 2, not 10.
    for (const auto& [crouched, run, runEnabled, expected] : table) {
        SCOPED_TRACE(testing::Message() << "crouched " << crouched << " run " << run << " enabled " << runEnabled);
        SpineScene s;
        s.finish();
        s.unfreeze();
        s.cp->runEnabled = runEnabled;
        if (crouched) s.cp->Sentarse();
        if (run) s.w.press("Run");
        s.stick(0, 1);
        s.w.stepSeconds(1.0);
        EXPECT_FLOAT_EQ(s.cp->currentSpeed, expected);
        // The setting and the real movement are checked apart; a second of walking lets the
        // controller reach its speed.
        EXPECT_NEAR(horizontalSpeed(*s.cc), expected, 0.1f);
        // Depends on the run key and its switch alone. The crouched row with run held expects
        // false here although the player moves at 2.
        EXPECT_EQ(s.cp->isWalking, !(run && runEnabled));
    }
}

// The raw stick (1, 1) has length 1.41, which would give about 5.7 metres a second; shortened to
// length 1 it gives 4.
TEST(PlayerSpeed, ADiagonalStickIsNoFasterThanAStraightOne) {
    SpineScene s;
    s.finish();
    s.unfreeze();
    s.stick(1, 1);
    s.w.stepSeconds(0.5);
    EXPECT_NEAR(glm::length(s.cp->m_Input), 1.0f, 1e-5f);
    EXPECT_NEAR(horizontalSpeed(*s.cc), 4.0f, 0.1f);
}

TEST(PlayerSpeed, TheTouchStickMovesThePlayerAlongItsFacing) {
    SpineScene s;
    s.finish();
    s.unfreeze();
    s.cam->desiredX = 90.0f;  // the rig turns the body to face +x
    s.w.input().touch().setStick({0, 1});
    s.w.stepSeconds(1.0);
    // At 4 metres a second the most possible is about 4 metres; asking for 3 leaves time for the
    // body to turn first.
    EXPECT_GT(s.player->transform().position().x, 3.0f);
    EXPECT_NEAR(s.player->transform().position().z, 0.0f, 0.3f);
}

// The perk is saved before finish(), so the controller must read it while starting. Calling
// SpecialSpeed again must leave 4.85 as it is, not add a second boost.
TEST(PlayerSpeed, TheSavedSpeedPerkGivesTheBoostedWalkFromTheFirstFrame) {
    SpineScene s;
    s.w.prefs().setInt("specilSpee", 1);
    s.finish();
    EXPECT_FLOAT_EQ(s.cp->m_WalkSpeedStanding, 4.85f);
    EXPECT_FLOAT_EQ(s.cp->wNormal, 4.85f);
    s.cp->SpecialSpeed();
    EXPECT_FLOAT_EQ(s.cp->m_WalkSpeedStanding, 4.85f);
}

// unfreeze() is left out on purpose. The floor has a surface and a cue, so silence comes from the
// freeze and not from a missing sound.
TEST(PlayerSpeed, WhileFrozenTheStickIsReadButNothingMovesOrSounds) {
    SpineScene s;
    s.floor->setTag("Madera");
    s.cp->walkAWood = "pasoMadera";
    s.cp->enableMovementSounds = true;
    s.finish();
    ASSERT_TRUE(s.cp->playerFrozen) << "the player starts frozen";
    const Vec3 start = s.player->transform().position();
    s.stick(0.6f, 0);
    s.w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.cp->m_Input.x, 0.6f);
    // Exact equality: a frozen player may not even settle by a fraction.
    EXPECT_EQ(s.player->transform().position(), start);
    EXPECT_EQ(footsteps(s.w.audio(), "pasoMadera"), 0);
}

// ---- crouching ----------------------------------------------------------------------

TEST(PlayerCrouch, TheToggleEasesHeightEyesAndStepAndKeepsTheFeetDown) {
    // Sentarse only switches the state and the button; height, eyes and step height follow over
    // the next frames, hence the two seconds before they are read.
    SpineScene s;
    s.finish();
    s.unfreeze();
    s.cp->Sentarse();
    EXPECT_TRUE(s.cp->isCrouching);
    EXPECT_TRUE(s.im->GetButton(eInput::INPUT_CROUCH));
    s.w.stepSeconds(2.0);
    // The crouched height is the standing one divided by 2.2, here about 0.909.
    EXPECT_NEAR(s.cc->height, 2.0f / 2.2f, 0.01f);
    // Compared exactly, so the easing has to arrive at its target and not just come close.
    EXPECT_EQ(s.eyesLocal(), Vec3(0, 0.28f, -0.15f));
    EXPECT_FLOAT_EQ(s.cc->stepOffset, 0.15f);
    // A capsule shrunk about its middle would lift the feet by (2.0 - 0.909) / 2, about 0.55, so
    // the position has to be corrected as the height changes.
    EXPECT_NEAR(s.feet().y, 0.0f, 0.05f);

    s.cp->Sentarse();
    EXPECT_FALSE(s.cp->isCrouching);
    EXPECT_FALSE(s.im->GetButton(eInput::INPUT_CROUCH));
    s.w.stepSeconds(2.0);
    EXPECT_NEAR(s.cc->height, 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(s.cc->stepOffset, 0.25f);
    EXPECT_NEAR(s.feet().y, 0.0f, 0.05f);
}

// The gap of 1.5 fits the crouched player of about 0.91 but not the standing one of 2.
TEST(PlayerCrouch, UnderALowCeilingTheButtonDoesNothingWhenCrouched) {
    SpineScene s;
    s.box("LowCeiling", {0, 1.5f + 0.5f, 6}, {4, 1, 4});  // its underside 1.5 m up, 4 m ahead
    s.finish();
    s.unfreeze();
    s.cp->Sentarse();
    s.w.stepSeconds(1.0);
    s.stick(0, 1);  // crouch-walk under it
    // At the crouched 2 metres a second this covers about 5.5 metres, well inside the ceiling,
    // which spans z 4 to 8. The two asserts below make sure of it, as standing up elsewhere would
    // prove nothing.
    s.w.stepSeconds(2.75);
    s.stick(0, 0);
    s.w.stepSeconds(0.2);
    ASSERT_GT(s.player->transform().position().z, 4.5f);
    ASSERT_LT(s.player->transform().position().z, 7.5f);
    // Cleared so that the logged touch can only come from the next press.
    s.w.logged().clear();
    s.cp->Sentarse();
    EXPECT_TRUE(s.cp->isCrouching) << "no room to stand";
    EXPECT_TRUE(s.w.logged().contains("me toca LowCeiling"));
}

// The headroom ray guards the button in both directions: without room above, a standing player
// does not crouch either. The first ceiling begins at 2.05, just over the 2 metre player.
TEST(PlayerCrouch, UnderALowCeilingTheButtonDoesNothingWhenStanding) {
    SpineScene s;
    s.box("Ceiling", {0, 2.05f + 0.5f, 0}, {4, 1, 4});
    s.finish();
    s.unfreeze();
    EXPECT_TRUE(s.cp->hasHeadroom()) << "a ceiling just above the head leaves room";
    // Centred at 2.0 and 0.1 thick, so its underside is at 1.95, just below the top of the
    // standing player.
    s.box("Beam", {0, 1.95f + 0.05f, 0}, {4, 0.1f, 4});
    s.w.step();
    s.cp->Sentarse();
    EXPECT_FALSE(s.cp->isCrouching);
    EXPECT_TRUE(s.w.logged().contains("me toca Beam"));
}

// Only the press changes the state; the release and the frames after it must not.
TEST(PlayerCrouch, TheDesktopCrouchKeyTogglesLikeTheButton) {
    SpineScene s;
    s.finish();
    s.unfreeze();
    s.w.press("Crouch");
    s.w.step();
    EXPECT_TRUE(s.cp->isCrouching);
    s.w.release("Crouch");
    s.w.step(3);
    EXPECT_TRUE(s.cp->isCrouching) << "a toggle: letting go keeps crouching";
    s.w.press("Crouch");
    s.w.step();
    EXPECT_FALSE(s.cp->isCrouching);
}

// No frame runs between the call and the checks, so the values must be set by the call itself and
// not eased as with Sentarse.
TEST(PlayerCrouch, EnPieRapidStandsAtOnce) {
    SpineScene s;
    s.finish();
    s.unfreeze();
    s.cp->Sentarse();
    s.w.stepSeconds(1.0);
    s.cp->EnPieRapid();
    EXPECT_FLOAT_EQ(s.cc->height, 2.0f);
    EXPECT_FLOAT_EQ(s.cc->stepOffset, 0.25f);
    EXPECT_FLOAT_EQ(s.cp->StepCrouch, 0.25f);
}

// ---- footsteps and bob --------------------------------------------------------------

TEST(PlayerFootsteps, TheSurfaceTagChoosesTheCue) {
    const std::pair<const char*, const char*> table[] = {
        {"Agua", "agua"}, {"Madera", "madera"}, {"Piedra", "piedra"}, {"Cesped", "cesped"}, {"Grava", "grava"}};
    for (const auto& [tag, cue] : table) {
        SCOPED_TRACE(tag);
        SpineScene s;
        s.floor->setTag(tag);
        // All five cues are set to different names in every round, so a wrong choice of surface
        // would show as another cue.
        s.cp->walkAgua = "agua";
        s.cp->walkAWood = "madera";
        s.cp->walkPiedra = "piedra";
        s.cp->walkCespe = "cesped";
        s.cp->walkGrave = "grava";
        s.cp->enableMovementSounds = true;
        s.finish();
        s.unfreeze();
        s.stick(0, 1);
        s.w.stepSeconds(2.0);
        EXPECT_GE(footsteps(s.w.audio(), cue), 2);
        // The total equals the count for this cue, so no other sound was played in the two
        // seconds.
        EXPECT_EQ(static_cast<int>(s.w.audio().events().size()), footsteps(s.w.audio(), cue));
        const eng::AudioEvent& e = s.w.audio().events().front();
        EXPECT_FLOAT_EQ(e.volume, 0.2f);
        EXPECT_EQ(e.object, "ControlPlayer");
    }
}

// Same cue and volume as without a manager, so the route through SoundManager must not change what
// is heard.
TEST(PlayerFootsteps, TheScenesSoundManagerPlaysThemWhenThereIsOne) {
    SpineScene s;
    s.floor->setTag("Madera");
    s.cp->walkAWood = "madera";
    s.cp->enableMovementSounds = true;
    s.w.make("Sound").addComponent<SoundManager>();
    s.w.make("Sound2").addComponent<SoundManager>();  // a second one removes itself
    s.finish();
    s.unfreeze();
    // Only one manager may remain, or the shared Instance would be in doubt.
    EXPECT_EQ(s.w->find("Sound2"), nullptr);
    EXPECT_TRUE(SoundManager::Instance->suenaGamePlay);
    s.stick(0, 1);
    s.w.stepSeconds(1.0);
    ASSERT_GE(footsteps(s.w.audio(), "madera"), 1);
    EXPECT_FLOAT_EQ(s.w.audio().events().front().volume, 0.2f);
}

TEST(PlayerFootsteps, OnePerStepIntervalOfTheCycle) {
    SpineScene s;
    s.floor->setTag("Piedra");
    s.cp->walkPiedra = "piedra";
    s.cp->enableMovementSounds = true;
    s.finish();
    s.unfreeze();
    s.stick(0, 1);
    s.w.stepSeconds(5.0);
    // Walking: (|v| 4 + 1 x 4) per second = 8 units a second, a step each 5.
    const int n = footsteps(s.w.audio(), "piedra");
    // Five seconds at 8 units make 40, and 40 / 5 gives 8 steps; one more is allowed for where the
    // cycle starts.
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 9);
    EXPECT_NEAR(s.cp->cumulativeStepCycleCount, 40.0f, 1.0f);

    // Running back: (10 + 0.7 x 10) = 17 units a second.
    s.w.audio().clear();
    s.w.press("Run");
    s.stick(0, -1);
    s.w.stepSeconds(3.0);
    // Three seconds at 17 units make 51, so about 10 steps; the margin covers the change of
    // direction and speed.
    EXPECT_GE(footsteps(s.w.audio(), "piedra"), 9);
    EXPECT_LE(footsteps(s.w.audio(), "piedra"), 11);
}

// Two separate reasons for silence, one per round: in the crouched round sounds are on, and in the
// other the player stands.
TEST(PlayerFootsteps, NoneWhileCrouchedOrWithSoundsOff) {
    for (bool crouch : {true, false}) {
        SpineScene s;
        s.floor->setTag("Piedra");
        s.cp->walkPiedra = "piedra";
        s.cp->enableMovementSounds = !crouch;
        s.finish();
        s.unfreeze();
        if (crouch) {
            s.cp->enableMovementSounds = true;
            s.cp->Sentarse();
        } else {
            s.cp->enableMovementSounds = false;
        }
        s.stick(0, 1);
        s.w.stepSeconds(2.0);
        EXPECT_EQ(footsteps(s.w.audio(), "piedra"), 0) << (crouch ? "crouched" : "sounds off");
        // Passing 5 units means at least one step fell due, so the silence is a choice and not a
        // player who never walked.
        EXPECT_GT(s.cp->cumulativeStepCycleCount, 5.0f) << "the cycle still runs";
    }
}

// The stick is not touched, so the single cue can only come from the key, which also sets
// tipoSuelo to 3.
TEST(PlayerFootsteps, TheDevelopmentKeysChooseASurfaceAndStep) {
    SpineScene s;
    s.cp->walkCespe = "cesped";
    s.cp->enableMovementSounds = true;
    s.finish();
    s.unfreeze();
    s.w.step(5);  // on the ground
    s.w.input().setKey(eng::Key::J, true);
    s.w.step();
    EXPECT_EQ(s.cp->tipoSuelo, 3);
    EXPECT_EQ(footsteps(s.w.audio(), "cesped"), 1);
}

TEST(PlayerBob, TheEyesSwayWhileWalkingStandingOnly) {
    SpineScene s;
    s.finish();
    s.unfreeze();
    s.w.stepSeconds(0.5);
    // At rest the eyes sit exactly on the standing offset, the point the sway is measured around.
    EXPECT_EQ(s.eyesLocal(), Vec3(0, 0.65f, -0.15f)) << "still: no bob";
    s.stick(0, 1);
    // Start values far outside any eye position, so the first frame replaces all four.
    float lo = 10, hi = -10, loX = 10, hiX = -10;
    for (int i = 0; i < 180; ++i) {
        s.w.step();
        lo = std::min(lo, s.eyesLocal().y);
        hi = std::max(hi, s.eyesLocal().y);
        loX = std::min(loX, s.eyesLocal().x);
        hiX = std::max(hiX, s.eyesLocal().x);
        EXPECT_FLOAT_EQ(s.eyesLocal().z, -0.15f);
    }
    // Both a lower and an upper bound: the sway must be there, yet stay small. Sideways it is
    // allowed about half of the vertical range, and z must not move at all.
    EXPECT_GT(hi - lo, 0.05f);
    EXPECT_LT(hi - lo, 0.21f);
    EXPECT_GT(hiX - loX, 0.02f);
    EXPECT_LT(hiX - loX, 0.11f);
}

// One swing up and one down, ending at the height where it began, so the curve can repeat without
// a jump. The two samples between keys check that each half stays on its own side of zero.
TEST(PlayerBob, TheDefaultCurveRisesAndFallsOverTwoSeconds) {
    const eng::AnimationCurve c = ControlPlayer::defaultBobCurve();
    EXPECT_FLOAT_EQ(c.lastKeyTime(), 2.0f);
    for (auto [t, v] : {std::pair{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {1.5f, -1.0f}, {2.0f, 0.0f}})
        EXPECT_NEAR(c.evaluate(t), v, 1e-5f);
    EXPECT_GT(c.evaluate(0.25f), 0.0f);
    EXPECT_LT(c.evaluate(1.25f), 0.0f);
}

// ---- pushing ------------------------------------------------------------------------

TEST(PlayerPush, WalkingIntoALooseCratePushesItAlong) {
    // The crates differ only in their tag, so the tag alone must decide whether contact pushes.
    const std::pair<const char*, bool> table[] = {{"Untagged", true}, {"LureDoll", false}, {"Toxico", false}};
    for (const auto& [tag, pushed] : table) {
        SCOPED_TRACE(tag);
        SpineScene s;
        eng::GameObject& crate = s.crate("Crate", {0, 0.5f, 2}, {1, 1, 1}, tag);
        s.finish();
        s.unfreeze();
        s.stick(0, 1);
        // At 4 metres a second there is ample time to reach the crate, whose near face is at z
        // 1.5.
        s.w.stepSeconds(1.5);
        const float moved = crate.transform().position().z - 2.0f;
        if (pushed) {
            EXPECT_GT(moved, 0.5f);
        } else {
            // A little play is allowed for the crate settling on the floor.
            EXPECT_LT(moved, 0.05f);
        }
    }
}

// Contact from above must not count as a push, or a player standing on a crate would send it
// sliding away underfoot. The crate's top is at height 1, where the feet must come to rest.
TEST(PlayerPush, ACrateLandedOnFromAboveIsNotPushed) {
    SpineScene s({0, 1.5f, 0});
    eng::GameObject& crate = s.crate("Crate", {0, 0.5f, 0}, {1.2f, 1, 1.2f});
    s.finish();
    s.unfreeze();
    s.w.stepSeconds(1.0);
    const Vec3 p = crate.transform().position();
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    EXPECT_NEAR(s.feet().y, 1.0f, 0.05f) << "stands on it";
}

// ---- falls --------------------------------------------------------------------------

TEST(PlayerFall, ALandingFasterThanFifteenMetresASecondKills) {
    // drop height -> landing speed sqrt(2 * 19.62 * h): 4.6 m ~ 13.4 m/s, 7 m ~ 16.6 m/s
    for (auto [height, dies] : {std::pair{4.6f, false}, {7.0f, true}}) {
        SCOPED_TRACE(height);
        SpineScene s({0, height, 0});
        s.finish();
        s.unfreeze();
        // The longer fall of 7 metres takes about 0.85 seconds, so both landings are over by now.
        s.w.stepSeconds(2.0);
        EXPECT_NEAR(s.feet().y, 0.0f, 0.05f);
        // A deadly landing shows in three places: the player leaves its layer for layer 0, the
        // bones cue sounds once, and the camera's fall flag is set.
        EXPECT_EQ(s.player->layer(), dies ? 0 : kPlayerLayer);
        EXPECT_EQ(s.w.audio().played("huesos"), dies ? 1 : 0);
        EXPECT_EQ(s.cam->playCaid, dies);
        // Once grounded, the downward speed is the stick-to-ground force of 10 and no longer the
        // speed of the fall.
        EXPECT_FLOAT_EQ(s.cp->m_MoveDir.y, -10.0f) << "grounded again";
    }
}

// Both rounds fall the same 3 metres in about 0.55 seconds. Without hanging, the landing comes
// inside the first second and the next step stays at 0; after 1.2 seconds frozen it comes later
// and sets the next step half a unit ahead of the cycle.
TEST(PlayerFall, OnlyALandingAfterTheFirstSecondReArmsTheNextStep) {
    for (auto [hang, rearms] : {std::pair{0.0, false}, {1.2, true}}) {
        SCOPED_TRACE(hang);
        SpineScene s({0, 3, 0});
        s.cp->enableMovementSounds = true;
        s.finish();
        s.w.stepSeconds(hang);  // frozen in the air
        s.unfreeze();
        s.w.stepSeconds(0.3);
        // Makes sure the landing happens in the second that follows and was not already over.
        EXPECT_FALSE(s.cc->isGrounded());
        s.w.stepSeconds(1.0);
        ASSERT_TRUE(s.cc->isGrounded());
        if (rearms) {
            EXPECT_FLOAT_EQ(s.cp->nextStepInCycle, s.cp->cumulativeStepCycleCount + 0.5f);
        } else {
            EXPECT_FLOAT_EQ(s.cp->nextStepInCycle, 0.0f);
        }
    }
}

// ---- ladders and dynamite ------------------------------------------------------------

TEST(PlayerLadder, InsideAClimbTriggerTheLookUpClimbs) {
    // The trigger reaches from the floor to height 5 around the start, so the player is inside it
    // from the first frames.
    SpineScene s;
    s.box("Ladder", {0, 2.5f, 0}, {2, 5, 2}, "Escalera", true);
    s.finish();
    s.unfreeze();
    s.w.step(2);
    EXPECT_TRUE(s.cp->climbing);
    EXPECT_TRUE(s.w.logged().contains("Climbingtrue"));
    s.cam->desiredY = -80.0f;  // look up
    // Gives the camera time to turn up before the stick is pushed, since on a ladder forward
    // follows the view.
    s.w.step(10);
    s.stick(0, 1);
    s.w.stepSeconds(1.5);
    EXPECT_GT(s.feet().y, 3.0f);
    // Climbing ends by leaving the trigger at its top; no key is needed.
    s.w.stepSeconds(1.5);  // out over the top
    EXPECT_FALSE(s.cp->climbing);
    EXPECT_TRUE(s.w.logged().contains("Climbingfalse"));
}

TEST(PlayerDynamite, TouchingLitDynamiteStartsTheCaptureOnce) {
    SpineScene s;
    s.box("Dynamite", {0, 0.5f, 1.5f}, {2, 1, 0.5f}, "Dinamita");
    s.finish();
    s.unfreeze();
    // Crouched first, because the capture must also stand the player up, release the button and
    // lock crouching.
    s.cp->Sentarse();
    s.w.step(30);
    s.stick(0, 1);
    // The near face is at z 1.25, which a crouched walk at 2 metres a second reaches within this
    // second.
    s.w.stepSeconds(1.0);
    EXPECT_TRUE(s.salud->muriendo);
    EXPECT_TRUE(s.keli->muriendo);
    EXPECT_FALSE(s.cp->isCrouching);
    EXPECT_FALSE(s.cp->crouchEnabled);
    EXPECT_FALSE(s.im->GetButton(eInput::INPUT_CROUCH));
    // The stick keeps pushing against the dynamite after the first touch, so a count of one shows
    // that repeated contact does not start the capture again.
    EXPECT_EQ(s.w.logged().count("nos capturan en mapa 0"), 1u);
}

// ---- hypnosis -----------------------------------------------------------------------

TEST(PlayerHypnosis, LookingAtASpiralDrainsTheViewUntilSleep) {
    // The latch starts the hypnosis, the controller then narrows the view and darkens the fader
    // frame by frame, and at the end sleep sets in and the director's sequence runs.
    SpineScene s;
    s.cp->latidos = "latidos";
    s.finish();
    s.unfreeze();
    s.latch->LatchOn();
    s.latch->LatchOn();  // latched already: no second start
    EXPECT_TRUE(s.cp->hipnotizado);
    EXPECT_EQ(s.w.audio().played("latidos"), 2) << "heartbeat and the message's beat";
    EXPECT_EQ(s.message->text, s.w.localisation().text("msgHypno"));
    EXPECT_EQ(s.dayLine->text, s.w.localisation().text("Hipnosis"));
    // The hypnosis slows both walking and looking at once, before any frame has run.
    EXPECT_FLOAT_EQ(s.cp->m_WalkSpeedStanding, 1.4f);
    EXPECT_FLOAT_EQ(s.cam->sensivityValue, 1.0f);
    s.w.stepSeconds(1.0);
    EXPECT_LT(s.camera->fieldOfView, 60.0f);
    EXPECT_GT(s.fader->alpha(), 0.05f);
    // After one second the effect is visible but not complete, so there is still time to look
    // away.
    EXPECT_FALSE(s.cp->dormido);
    s.w.stepSeconds(3.0);
    EXPECT_TRUE(s.cp->dormido);
    EXPECT_LT(s.camera->fieldOfView, 25.0f);
    // A different cue from "latidos" above: the capital letter matters.
    EXPECT_EQ(s.w.audio().played("Latidos"), 1) << "the director's sleep sequence";
    EXPECT_FLOAT_EQ(s.fader->alpha(), 1.0f);
}

// The same start as above, broken off after a second, before sleep. The speed, sensitivity and
// heartbeat are put right by the call itself, while view and fader ease back over the following
// seconds.
TEST(PlayerHypnosis, LookingAwayReleasesAndRestores) {
    SpineScene s;
    s.cp->latidos = "latidos";
    // The hypnosis lowers the live sensitivity to 1, so the release has to take the player's value
    // from the saved one.
    s.w.prefs().setFloat("looksensitivity", 7.0f);
    s.finish();
    s.unfreeze();
    s.latch->LatchOff();  // not latched: nothing
    EXPECT_EQ(s.w.audio().stopped("latidos"), 0);
    s.latch->LatchOn();
    s.w.stepSeconds(1.0);
    s.latch->LatchOff();
    EXPECT_FALSE(s.cp->hipnotizado);
    EXPECT_FALSE(s.cp->suenaHipno);
    EXPECT_FLOAT_EQ(s.cp->m_WalkSpeedStanding, 4.0f);
    EXPECT_FLOAT_EQ(s.cam->sensivityValue, 7.0f);
    EXPECT_EQ(s.w.audio().stopped("latidos"), 1);
    s.w.stepSeconds(5.5);
    EXPECT_NEAR(s.camera->fieldOfView, 60.0f, 0.5f);
    EXPECT_FLOAT_EQ(s.fader->alpha(), 0.0f);
    EXPECT_FALSE(s.cp->dormido);
}

// Works the controller directly, without the latch. With nothing saved, the release falls back to
// 10.5; keeping the lowered value or taking a zero would leave the view hard to turn.
TEST(PlayerHypnosis, TheReleaseRestoresAUsableSensitivityWhenNoneIsSaved) {
    SpineScene s;
    s.finish();
    s.cp->SacaEspiral(true);
    s.w.step(5);
    s.cp->DetenSpiral();
    EXPECT_FLOAT_EQ(s.cam->sensivityValue, 10.5f);
}

// ---- docking ------------------------------------------------------------------------

TEST(PlayerDocking, ASmoothDockGlidesInCrouchedAndTheUndockReturnsExactly) {
    SpineScene s;
    eng::GameObject& dock = s.w.make("Dock");
    dock.transform().setPosition({3, 1, 2});
    s.finish();
    s.unfreeze();
    s.w.stepSeconds(0.5);
    // Taken once the player has settled on the floor, since the undock must bring back exactly
    // this point.
    const Vec3 before = s.player->transform().position();
    s.cp->dockThePlayer(&dock, {45, 45}, {3, 1, 5}, true);
    EXPECT_TRUE(s.cp->dockInProgress());
    EXPECT_EQ(s.cp->targetMaxAngles, Vec2(45, 45));
    s.w.stepSeconds(2.0);
    EXPECT_FALSE(s.cp->dockInProgress());
    EXPECT_TRUE(s.cp->playerDocked);
    // Exact again: the glide has to finish on the dock's own position, and docking also leaves the
    // player crouched.
    EXPECT_EQ(s.player->transform().position(), dock.transform().position());
    EXPECT_TRUE(s.cp->isCrouching);
    EXPECT_EQ(s.eyesLocal(), Vec3(0, 0.28f, -0.15f));

    s.stick(0, 1);  // a docked player does not walk
    s.w.stepSeconds(0.5);
    EXPECT_EQ(s.player->transform().position(), dock.transform().position());
    // Let go before undocking, or the player would walk off as soon as it was free and miss the
    // starting point.
    s.stick(0, 0);

    s.cp->unDockThePlayer(true);
    EXPECT_EQ(s.cp->currentDockingState, ePlayerDockingState::UNDOCKING);
    // Stops at the first frame on which the player is free, before further movement could change
    // the position; 240 frames are the limit if it never happens.
    for (int i = 0; i < 240 && s.cp->playerDocked; ++i) s.w.step();
    EXPECT_FALSE(s.cp->playerDocked);
    EXPECT_EQ(s.player->transform().position(), before);
}

// No frame runs after unfreeze(), so each change of position must come from the calls themselves.
TEST(PlayerDocking, WithoutSmoothingTheDockIsAtOnceAndUndockingWhenFreeDoesNothing) {
    SpineScene s;
    eng::GameObject& dock = s.w.make("Dock");
    dock.transform().setPosition({-2, 1, 1});
    s.finish();
    s.unfreeze();
    const Vec3 before = s.player->transform().position();
    // Never docked, so there is no stored position to go back to and the player must stay put.
    s.cp->unDockThePlayer(false);
    EXPECT_EQ(s.player->transform().position(), before);
    s.cp->dockThePlayer(&dock, {30, 30}, {0, 0, 0}, false);
    EXPECT_FALSE(s.cp->dockInProgress());
    EXPECT_EQ(s.player->transform().position(), dock.transform().position());
    // The crouched step height is in force at once, without the easing of the smooth dock.
    EXPECT_FLOAT_EQ(s.cc->stepOffset, 0.15f);
    s.cp->unDockThePlayer(false);
    EXPECT_FALSE(s.cp->playerDocked);
    EXPECT_EQ(s.player->transform().position(), before);
}

// ---- small operations ----------------------------------------------------------------

TEST(PlayerOperations, SwitchesGravityAndResets) {
    // One scene for a chain of calls with no frames between, so each check sees the direct effect
    // of the call before it; the order matters.
    SpineScene s;
    s.finish();
    s.cp->MuevePlayerUp(3.0f);
    // The argument becomes the gravity multiplier, while the force holding the player down drops
    // to 1.5. RestoreGrave puts back 10 and 2.
    EXPECT_FLOAT_EQ(s.cp->m_StickToGroundForce, 1.5f);
    EXPECT_FLOAT_EQ(s.cp->m_GravityMultiplier, 3.0f);
    s.cp->RestoreGrave();
    EXPECT_FLOAT_EQ(s.cp->m_StickToGroundForce, 10.0f);
    EXPECT_FLOAT_EQ(s.cp->m_GravityMultiplier, 2.0f);
    s.cp->Sentarse();
    // Set by hand instead of docking, so the reset is tested on a docked and crouched state alone.
    s.cp->playerDocked = true;
    s.cp->resetPlayerForMainMenu();
    EXPECT_FALSE(s.cp->playerDocked);
    EXPECT_FALSE(s.cp->isCrouching);
    // Only presses the crouch button in the input manager; isCrouching stays false.
    s.cp->SiqueSientas();
    EXPECT_TRUE(s.im->GetButton(eInput::INPUT_CROUCH));
    EXPECT_FALSE(s.cp->isCrouching);
    s.cp->disableMovement();
    EXPECT_FALSE(s.cp->movementEnabled);
    const Vec3 focal = s.cp->GetCurrentPlayerFocalPoint();
    // The focal point lies 5 metres from the camera rig; only the distance is checked, not the
    // direction.
    EXPECT_NEAR(glm::length(focal - s.rig->transform().position()), 5.0f, 1e-4f);
}

// Everything here is changed before finish(), because the controller takes its heights and curve
// length from the scene when it starts.
TEST(PlayerCreation, EyesAndHeightsAreTakenAtCreation) {
    SpineScene s;
    s.cp->CameraBobCurve = eng::AnimationCurve({{0, 0, 0, 0}, {3, 1, 0, 0}});
    s.cc->height = 1.8f;
    s.camera->fieldOfView = 45.0f;
    s.finish();
    EXPECT_FLOAT_EQ(s.cp->standingHeight, 1.8f);
    // Derived from the height found, not from a fixed 2: 1.8 / 2.2 is about 0.818.
    EXPECT_FLOAT_EQ(s.cp->crouchingHeight, 1.8f / 2.2f);
    EXPECT_EQ(s.cp->cameraOffsetStanding, Vec3(0, 0.65f, -0.15f));
    // The length of the bob is the time of the curve's last key, here 3 in place of the default 2.
    EXPECT_FLOAT_EQ(s.cp->bobCurveTime, 3.0f);
    // The field of view is the exception: it is set to 60 whatever the camera had.
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 60.0f);
}

}  // namespace
}  // namespace corvalt::test
