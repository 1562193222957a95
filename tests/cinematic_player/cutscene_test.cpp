// Short look-at cutscenes and their look target, the numbered cinematic
// messages and the control panel that hides while its timeline plays.

#include <gtest/gtest.h>

#include "cinema_scene.h"
#include "effects/force_look_me.h"
#include "game/controlador_cinemas.h"
#include "game/frases_cine.h"
#include "game/gestor_cut_scn.h"

namespace corvalt::test {
namespace {

// The cinema scene with the director's own short cutscene, another one, and
// a point of interest to the player's right.
struct CutScene {
    // Every object is made and wired before finish() sets the scene live. The look target starts
    // disabled, and starting a cutscene enables it, so the tests read look->enabled() as "a
    // cutscene is playing".
    CutScene() {
        eng::GameObject& p = c.s.w.make("PointOfInterest");
        p.transform().setPosition({10, 1.65f, 0});
        look = &p.addComponent<ForceLookMe>();
        look->setEnabled(false);
        point = &p;
        mapCut = &c.s.w.make("cutScMapa").addComponent<GestorCutScn>();
        // Makes mapCut the director's own cutscene, which may play again after it ends; otherCut
        // stays an ordinary one that plays once.
        c.s.director->cutScMapa = mapCut;
        otherCut = &c.s.w.make("OtherCut").addComponent<GestorCutScn>();
        c.finish();
    }
    eng::Quat view() const { return c.s.rig->transform().rotation(); }
    // Steps until the look ends, for at most 300 frames or 5 s. The longest look here takes 0.25 +
    // 2 s, about 135 frames. Reaching the limit isn't reported, so callers check the state
    // themselves.
    void lookedOut() {
        for (int i = 0; i < 300 && look->enabled(); ++i) c.s.w.step();
    }

    CinemaScene c;
    ForceLookMe* look = nullptr;
    eng::GameObject* point = nullptr;
    GestorCutScn* mapCut = nullptr;
    GestorCutScn* otherCut = nullptr;
};

// The angle in degrees between two views. inverse(a) * b is the turn left between them, which is
// no turn at all when they match. It is normalised because glm::angle expects a unit quaternion.
float angle(const eng::Quat& a, const eng::Quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST(LookTarget, KeepsStillForItsDelayThenGlidesAndEndsTheCutsceneAfterItsGaze) {
    CutScene t;
    t.c.s.director->IniciCutScn();
    // Taken before the start, to show that the focus sets out from where the player was already
    // looking and the view doesn't jump.
    const eng::Vec3 focal = t.c.s.cp->GetCurrentPlayerFocalPoint();
    const eng::Quat before = t.view();
    t.mapCut->startMyCutscene(t.point);

    ASSERT_TRUE(t.look->enabled());
    EXPECT_FLOAT_EQ(t.look->gazeCounter, 2.0f);
    EXPECT_FLOAT_EQ(t.look->focusLerpFactor, 5.0f);
    EXPECT_FLOAT_EQ(t.look->delayCounter, 0.25f);
    EXPECT_NEAR(glm::length(t.look->currentFocusPosition - focal), 0.0f, 1e-5f);

    // 0.25 s of keeping still: 15 frames, and one more should the sum of
    // the frame times fall a hair short of the delay.
    int still = 0;
    while (still < 15 || t.look->delayCounter > 0.0f) {
        t.c.s.w.step();
        ++still;
        EXPECT_LT(angle(before, t.view()), 1e-3f) << "frame " << still;
        // The gaze time doesn't run during the delay, so the full 2 s are left for the turn.
        EXPECT_FLOAT_EQ(t.look->gazeCounter, 2.0f);
        // Also ends the loop if the delay never runs out.
        ASSERT_LE(still, 16);
    }
    // The first turning frame: the focus moves 5/60 of the way.
    t.c.s.w.step();
    const eng::Vec3 expected = focal + (t.point->transform().position() - focal) * (5.0f * kFrame);
    EXPECT_NEAR(glm::length(t.look->currentFocusPosition - expected), 0.0f, 1e-4f);
    EXPECT_GT(angle(before, t.view()), 0.1f);
    EXPECT_NEAR(t.look->gazeCounter, 2.0f - kFrame, 1e-5f);

    // Near the end of the gaze the camera faces the point; then the
    // director ends the cutscene.
    int frames = 1;
    // Stops while the look is still on. After 118 turning frames two are left, more than 1.5;
    // after 119 one is left and the loop ends. The half frame of margin absorbs rounding.
    while (t.look->gazeCounter > 1.5f * kFrame) {
        t.c.s.w.step();
        ++frames;
    }
    const eng::Vec3 toPoint = glm::normalize(t.point->transform().position() - t.c.s.rig->transform().position());
    // A dot product of 0.999 allows about 2.6 degrees between the camera's direction and the
    // point.
    EXPECT_GT(glm::dot(t.c.s.rig->transform().forward(), toPoint), 0.999f);
    EXPECT_TRUE(t.look->enabled());
    EXPECT_FALSE(t.c.s.cam->canLook);
    // frames has counted from the first turning frame, so a 2 s gaze at 60 frames a second should
    // end near 120. The limit of 300 keeps a look that never ends from hanging the test.
    while (t.look->enabled() && frames < 300) {
        t.c.s.w.step();
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_FALSE(t.look->enabled());
    EXPECT_TRUE(t.c.s.cam->canLook);
    EXPECT_FALSE(t.mapCut->cutsceneHasPlayed);  // the director's own one may play again
}

TEST(ShortCutscene, PlaysOnceUnlessItIsTheDirectorsOwn) {
    CutScene t;
    t.otherCut->startMyCutscene(t.point);
    EXPECT_TRUE(t.otherCut->cutsceneHasPlayed);
    // The first look must be over, or the check below couldn't tell a refused start from one still
    // playing.
    t.lookedOut();
    t.otherCut->startMyCutscene(t.point);
    EXPECT_FALSE(t.look->enabled());

    t.mapCut->startMyCutscene(t.point);
    EXPECT_TRUE(t.look->enabled());
    t.mapCut->startMyCutscene(t.point);  // while it plays: nothing new
    EXPECT_FLOAT_EQ(t.look->delayCounter, 0.25f);
    t.lookedOut();
    // The end of the look clears the flag on the director's own cutscene, which is what lets the
    // next start through.
    EXPECT_FALSE(t.mapCut->cutsceneHasPlayed);
    t.mapCut->startMyCutscene(t.point);
    EXPECT_TRUE(t.look->enabled());
}

TEST(ShortCutscene, StartingOneClearsTheMessages) {
    CutScene t;
    t.c.s.director->SacaTexto("welcome1");
    // Makes sure there is a text to clear, so the empty message at the end proves something.
    ASSERT_FALSE(t.c.s.message->text.empty());
    t.otherCut->startMyCutscene(t.point);
    EXPECT_TRUE(t.c.s.message->text.empty());
}

// Each row calls one start method through a member pointer. The brief one has the usual timing and
// plays once; the fast one halves the gaze, doubles the turning factor, cuts the delay to 0.05 s,
// or 3 frames, and may repeat.
TEST(ShortCutscene, BriefAndFastOnesWaitUntilNobodyChasesThePlayer) {
    struct Case {
        const char* name;
        void (GestorCutScn::*start)(eng::GameObject*);
        float gaze, factor, delay;
        bool repeats;
    };
    for (const Case& k : {Case{"CutSceneBreve", &GestorCutScn::CutSceneBreve, 2.0f, 5.0f, 0.25f, false},
                          Case{"CutSceneFast", &GestorCutScn::CutSceneFast, 1.0f, 10.0f, 0.05f, true}}) {
        SCOPED_TRACE(k.name);
        // A new scene for each row, so no played flag or counter carries over.
        CutScene t;
        // The cutscenes take this flag as the sign of a chase. No frame runs before it is set
        // back, so the manager's own timed check can't change it in between.
        GestorIA::Instance->mePuedoEsconde = false;
        (t.otherCut->*k.start)(t.point);
        EXPECT_FALSE(t.look->enabled());
        // A start refused during a chase doesn't use up the cutscene: the same object plays once
        // the chase is over.
        EXPECT_FALSE(t.otherCut->cutsceneHasPlayed);

        GestorIA::Instance->mePuedoEsconde = true;
        (t.otherCut->*k.start)(t.point);
        ASSERT_TRUE(t.look->enabled());
        EXPECT_TRUE(t.otherCut->cutsceneHasPlayed);
        EXPECT_FLOAT_EQ(t.look->gazeCounter, k.gaze);
        EXPECT_FLOAT_EQ(t.look->focusLerpFactor, k.factor);
        EXPECT_FLOAT_EQ(t.look->delayCounter, k.delay);
        t.lookedOut();
        (t.otherCut->*k.start)(t.point);
        // The played flag is set for both by now, and only the fast one ignores it.
        EXPECT_EQ(t.look->enabled(), k.repeats);
    }
}

TEST(ShortCutscene, ALookWithoutATargetIsNamedAndLetsThePlayerGo) {
    CutScene t;
    eng::GameObject& bare = t.c.s.w.make("Bare");
    // Takes the look away from the player first, so the checks below show that the failed start
    // gives it back.
    t.c.s.director->IniciCutScn();
    ASSERT_FALSE(t.c.s.cam->canLook);
    t.otherCut->startMyCutscene(&bare);
    EXPECT_TRUE(t.c.logged("GestorCutScn: Bare no tiene ForceLookMe"));
    EXPECT_TRUE(t.c.s.cam->canLook);

    t.c.s.director->IniciCutScn();
    // Cleared by hand, so the play-once rule can't be what stops this second start.
    t.otherCut->cutsceneHasPlayed = false;
    t.otherCut->startMyCutscene(nullptr);
    EXPECT_TRUE(t.c.logged("GestorCutScn: sin objeto que mirar"));
    EXPECT_TRUE(t.c.s.cam->canLook);
}

TEST(NumberedMessages, ShareOneCounterAndAreReachableByName) {
    CinemaScene c;
    auto& frases = c.s.w.make("Frases").addComponent<FrasesCine>();
    c.finish();
    eng::TypeRegistry& r = c.s.w.registry();
    // Called by name through the registry, the way signals and events in the data reach a
    // component.
    for (const char* op : {"Mesage", "Hari", "FinHari", "Mesage"}) ASSERT_TRUE(r.invoke(frases, op)) << op;
    EXPECT_EQ(frases.numMsg, 4);
    // The number in each key is the shared count at that call, whichever method was used: the
    // second call is Hari, so it shows Hari2, and the second Mesage comes fourth and shows cine4.
    for (const char* key : {"cine1", "Hari2", "end1msg3", "cine4"}) EXPECT_EQ(c.shown(key), 1) << key;
    // The total matches the number of calls, so no call showed a second message.
    EXPECT_EQ(c.messages(), 4);
}

// Runs twice, with the director assigned before the scene goes live and then on a component added
// to a running scene. The panel must follow the timeline either way.
TEST(ControlPanel, HiddenWhileItsTimelinePlays) {
    for (bool wiredInCode : {false, true}) {
        SCOPED_TRACE(wiredInCode ? "director set after creation" : "director set before creation");
        CinemaScene c;
        eng::GameObject& panel = c.s.w.make("controlPanel");
        eng::GameObject& host = c.s.w.make("Controls");
        auto& d = host.addComponent<eng::TimelineDirector>();
        d.playOnAwake = false;
        d.timeline = endingTimeline(0.5f);
        ControladorCinemas* ctrl = nullptr;
        if (!wiredInCode) {
            ctrl = &host.addComponent<ControladorCinemas>();
            ctrl->director = &d;
            ctrl->controlPanel = &panel;
        }
        c.finish();
        if (wiredInCode) {
            // Added and set from code in a running scene: taken up before
            // its first frame.
            ctrl = &c.s.w.make("LateControls").addComponent<ControladorCinemas>();
            ctrl->director = &d;
            ctrl->controlPanel = &panel;
            // One frame lets the late component take up the director it was given after it was
            // added.
            c.s.w.step();
        }

        EXPECT_TRUE(c.s.w.registry().invoke(*ctrl, "StartTimeline"));
        EXPECT_TRUE(d.isPlaying());
        EXPECT_FALSE(panel.activeSelf());
        // 0.6 s goes just past the timeline's 0.5 s.
        c.s.w.stepSeconds(0.6);  // the natural end
        EXPECT_FALSE(d.isPlaying());
        EXPECT_TRUE(panel.activeSelf());
        ctrl->StartTimeline();
        EXPECT_FALSE(panel.activeSelf());
        // Stopped part-way, with no frame stepped before the check: the panel must come back at
        // once on a stop, not only when the timeline reaches its end.
        d.stop();
        EXPECT_TRUE(panel.activeSelf());
    }
}

}  // namespace
}  // namespace corvalt::test
