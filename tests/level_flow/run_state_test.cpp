// The run state the switcher carries: the reset when the menu loads, the
// tools left lying and carried into a map, the plague mask, and the one
// instance kept across loads.

#include <string>

#include <gtest/gtest.h>

#include "level_flow_scene.h"

namespace corvalt::test {
namespace {

// One row for each flag: the pointer to member lets one loop set and check them all, and the name
// tells in a failure which flag was wrong.
struct Flag {
    const char* name;
    bool GesSwitchLV::*field;
    // The value expected after a reset. It can be compared directly because setEverything raises
    // each flag first, so a kept flag reads true and a cleared one false.
    bool kept;
};

// A new flag on the switcher is not covered until it has a row here. Note the pairs: lureDoll and
// MaskHunter stay, so a carried tool survives the reset, while lureInPose and MaskTirada go, so a
// tool left lying is forgotten.
const Flag kFlags[] = {
    {"continuado", &GesSwitchLV::continuado, false},
    {"sacaGameOver", &GesSwitchLV::sacaGameOver, false},
    {"capturado", &GesSwitchLV::capturado, false},
    {"vistoComander", &GesSwitchLV::vistoComander, false},
    {"NuevoFinal", &GesSwitchLV::NuevoFinal, true},
    {"finCorpx", &GesSwitchLV::finCorpx, false},
    {"kernHunter", &GesSwitchLV::kernHunter, false},
    {"kernPeste", &GesSwitchLV::kernPeste, false},
    {"kernBosSmi", &GesSwitchLV::kernBosSmi, false},
    {"huntDead", &GesSwitchLV::huntDead, false},
    {"bossDead", &GesSwitchLV::bossDead, false},
    {"doMision", &GesSwitchLV::doMision, false},
    {"lureInPose", &GesSwitchLV::lureInPose, false},
    {"lureDoll", &GesSwitchLV::lureDoll, true},
    {"luredone", &GesSwitchLV::luredone, false},
    {"MaskHunter", &GesSwitchLV::MaskHunter, true},
    {"MaskTirada", &GesSwitchLV::MaskTirada, false},
    {"pistoTengo", &GesSwitchLV::pistoTengo, false},
    {"PistoTirada", &GesSwitchLV::PistoTirada, false},
    {"tengoDardo", &GesSwitchLV::tengoDardo, false},
    {"closeBoss", &GesSwitchLV::closeBoss, false},
    {"maskPeste", &GesSwitchLV::maskPeste, false},
    {"maskPuesta", &GesSwitchLV::maskPuesta, false},  // goes with the owned mask
    {"antidoto", &GesSwitchLV::antidoto, false},
    {"verjaOpen", &GesSwitchLV::verjaOpen, false},
    {"have4Cable", &GesSwitchLV::have4Cable, false},
    {"haveInsulating", &GesSwitchLV::haveInsulating, false},
    {"maquinaUp", &GesSwitchLV::maquinaUp, false},
    {"arcoListo", &GesSwitchLV::arcoListo, true},
    {"termDone", &GesSwitchLV::termDone, true},
    {"entregadoCable", &GesSwitchLV::entregadoCable, false},
    {"has3Plants", &GesSwitchLV::has3Plants, false},
    {"cientiFIKO", &GesSwitchLV::cientiFIKO, false},
    {"haveMusRat", &GesSwitchLV::haveMusRat, false},
    {"Cogmaq1", &GesSwitchLV::Cogmaq1, false},
    {"Cogmaq2", &GesSwitchLV::Cogmaq2, false},
    {"Cogmaq3", &GesSwitchLV::Cogmaq3, false},
    {"Cogmaq4", &GesSwitchLV::Cogmaq4, false},
    {"tengoCables", &GesSwitchLV::tengoCables, false},
    {"tengoCinta", &GesSwitchLV::tengoCinta, false},
    {"ventiladores", &GesSwitchLV::ventiladores, false},
    {"hayHumo", &GesSwitchLV::hayHumo, false},
    {"cablesColocados", &GesSwitchLV::cablesColocados, false},
};

// The order matters only in that setEverything and expectReset walk the same list, counting up
// from 1.
float GesSwitchLV::*const kSaved[] = {
    &GesSwitchLV::lureSave_x,    &GesSwitchLV::lureSave_y,    &GesSwitchLV::lureSave_z,
    &GesSwitchLV::maskHunSave_x, &GesSwitchLV::maskHunSave_y, &GesSwitchLV::maskHunSave_z,
    &GesSwitchLV::pistoSave_x,   &GesSwitchLV::pistoSave_y,   &GesSwitchLV::pistoSave_z,
};

// Puts the run in a state where every change by a reset shows: each flag is up, and the lives are
// not at their reset value of 1.
void setEverything(GesSwitchLV& s) {
    for (const Flag& f : kFlags) s.*f.field = true;
    float v = 1;
    // Gives the nine coordinates the distinct values 1 to 9, so two that are swapped, or one
    // written over another, are caught as well as one that is cleared.
    for (auto p : kSaved) s.*p = v++;
    s.vidasGlobal = 4;
}

// Valid only after setEverything, since it expects the kept flags to be true and the coordinates
// to hold the values counted out there.
void expectReset(const GesSwitchLV& s) {
    for (const Flag& f : kFlags) EXPECT_EQ(s.*f.field, f.kept) << f.name;
    float v = 1;
    for (auto p : kSaved) EXPECT_EQ(s.*p, v++) << "saved positions are kept";
    EXPECT_EQ(s.vidasGlobal, 1);
}

TEST(RunReset, LoadingTheMenuResetsTheRunButKeepsTheDeliberateCarryOvers) {
    LevelFlow f;
    // Turned on before the arrivals so that the trace line of the reset, checked at the end, is
    // written at all.
    f.w.services().tracer.enable("lives");
    f.arrive("3StBase");
    // Set after the arrival on the base, so nothing that arrival does to the flags can disturb
    // them. The menu's load is then the one event between setting and checking.
    setEverything(f.sw());
    f.arrive("1Menu");
    expectReset(f.sw());
    EXPECT_TRUE(f.w.logged().contains("trace lives: 1 (run reset)"));
}

TEST(RunReset, ResetEstadosIsTheSameResetAndTracesOnlyAChange) {
    LevelFlow f;
    f.w.services().tracer.enable("lives");
    setEverything(f.sw());
    f.sw().ResetEstados();
    expectReset(f.sw());
    EXPECT_EQ(f.w.logged().count("trace lives: 1 (run reset)"), 1u);
    // The first call took the lives from 4 to 1 and traced it. This one finds 1 already there, so
    // the count of trace lines must stay at one.
    f.sw().ResetEstados();
    EXPECT_EQ(f.w.logged().count("trace lives: 1 (run reset)"), 1u) << "a run already on its first life";
}

// Guards against a reset tied to any load: two map arrivals in a row leave the lives at 3 and the
// continued run marked.
TEST(RunReset, TheMapsBeforeTheMenuKeepTheRun) {
    LevelFlow f;
    f.sw().vidasGlobal = 3;
    f.sw().continuado = true;
    f.arrive("3StBase");
    f.arrive("6STWeapon");
    EXPECT_EQ(f.sw().vidasGlobal, 3);
    EXPECT_TRUE(f.sw().continuado);
}

TEST(ToolsLeftLying, ComeBackWhereTheyWereLeft) {
    LevelFlow f;
    f.arrive("4StFood");
    const eng::Vec3 lurePos{3, 0.5f, 4}, maskPos{-2, 0, 7};
    // Moved before SaveLure is called, because the position is taken from the object at that
    // moment. Slot 0 takes the lure and slot 1 the hunter mask.
    f.tool("LureDoll")->transform().setPosition(lurePos);
    f.sw().SaveLure(f.tool("LureDoll"), 0);
    f.tool("MaskHunter")->transform().setPosition(maskPos);
    f.sw().SaveLure(f.tool("MaskHunter"), 1);
    // These flags mark the two tools as left lying for the next map. PistoTirada stays down, which
    // makes the pistol the one that must not appear.
    f.sw().lureInPose = true;
    f.sw().MaskTirada = true;

    // Uses load and not arrive: the tools have to be in place as soon as the load is done, with no
    // wait for the rest of the arrival.
    f.w.load("5StEnergy");
    // Looked up again because the pointers from the food map belong to the scene that was just
    // replaced.
    eng::GameObject* lure = f.tool("LureDoll");
    eng::GameObject* mask = f.tool("MaskHunter");
    eng::GameObject* pistol = f.tool("Pistola");
    EXPECT_TRUE(lure->activeSelf());
    EXPECT_EQ(lure->transform().position(), lurePos);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(mask->transform().position(), maskPos);
    EXPECT_FALSE(pistol->activeSelf()) << "the pistol was not left lying";
    EXPECT_EQ(pistol->transform().position(), kToolsAway);
}

// Both wrong calls must end in a log line that names what was wrong: the slot number and object in
// one case, the slot that got no object in the other.
TEST(ToolsLeftLying, SaveLureNamesABadSlotAndAMissingObject) {
    LevelFlow f;
    f.arrive("4StFood");
    f.sw().SaveLure(f.tool("Pistola"), 3);
    EXPECT_TRUE(f.logHas("slot 3 of 'Pistola'"));
    f.sw().SaveLure(nullptr, 0);
    EXPECT_TRUE(f.logHas("no object given for slot 0"));
}

TEST(ToolsCarried, TheLureComesBackInHandUntagged) {
    LevelFlow f;
    // Only the carried flag is raised and lureInPose is not, so the lure has to come to the hand
    // and not to a saved place.
    f.sw().lureDoll = true;
    f.arrive("3StBase");
    eng::GameObject* lure = f.tool("LureDoll");
    EXPECT_TRUE(lure->activeSelf());
    EXPECT_EQ(lure->tag(), "Untagged");
    EXPECT_EQ(f.manager()->getHeldObject(), lure);
    // Asserted first because the next line follows the parent pointer.
    ASSERT_NE(lure->transform().parent(), nullptr);
    EXPECT_EQ(lure->transform().parent()->gameObject().name(), "Hand");
}

TEST(ToolsCarried, TheHunterMaskComesBackInHandWithItsAnimationOff) {
    LevelFlow f;
    f.sw().MaskHunter = true;
    f.arrive("5StEnergy");
    eng::GameObject* mask = f.tool("MaskHunter");
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(f.manager()->getHeldObject(), mask);
    EXPECT_FALSE(mask->getComponent<eng::Animator>()->enabled());
}

// Nothing hands over the pistol beforehand: the arrival itself raises pistoTengo, from the saved
// mission mode and the map together. The test's pistol has no ManejoArma, which is logged and does
// not stop it from being given.
TEST(ToolsCarried, MissionModeOnTheFoodMapGivesThePistol) {
    LevelFlow f;
    f.setSaved("MisionMake", 1);
    f.arrive("4StFood");
    EXPECT_TRUE(f.sw().pistoTengo);
    EXPECT_TRUE(f.tool("Pistola")->activeSelf());
    EXPECT_EQ(f.manager()->getHeldObject(), f.tool("Pistola"));
    EXPECT_TRUE(f.logHas("no ManejoArma on 'Pistola'"));
}

TEST(ToolsCarried, NothingCarriedGivesNothing) {
    LevelFlow f;
    // The same saved mission mode as in the pistol test but on another map, which shows that the
    // mode alone is not enough.
    f.setSaved("MisionMake", 1);
    f.arrive("5StEnergy");
    EXPECT_FALSE(f.sw().pistoTengo) << "the pistol is the food mission's";
    EXPECT_EQ(f.manager()->getHeldObject(), nullptr);
    for (const char* name : {"LureDoll", "MaskHunter", "Pistola"}) EXPECT_FALSE(f.tool(name)->activeSelf()) << name;
}

TEST(PlagueMask, OwnedMaskShowsTheMaskButtonExceptOnTheClockMap) {
    LevelFlow f;
    f.sw().maskPeste = true;
    f.arrive("3StBase");
    EXPECT_NE(f.object("BtnMask"), nullptr);
    // maskPeste is not touched between the two arrivals, so the button's absence here comes from
    // the map and not from a lost mask.
    f.arrive("TempoMap");
    EXPECT_EQ(f.object("BtnMask"), nullptr);
    f.sw().MaskPuesta(true);
    EXPECT_TRUE(f.sw().maskPuesta);
    f.sw().MaskPuesta(false);
    EXPECT_FALSE(f.sw().maskPuesta);
}

// A map level missing its director, player start and interaction manager:
// the arrival says what is missing and still takes its screen off.
TEST(BareMap, ArrivalRunsThroughWithoutTheSceneObjects) {
    LevelFlow f;
    // Registers the name again, so the load builds a bare floor and not the full test map.
    f.w->addSceneBuilder("3StBase", [](eng::World& world, eng::Scene&) { world.createObject("Floor"); });
    // The three flags send the arrival down the branches that need scene objects: the captured
    // start asks for cinematic 7, lureDoll wants a hand, and lureInPose wants a lure to place.
    f.sw().capturado = true;
    f.sw().lureDoll = true;
    f.sw().lureInPose = true;
    f.arrive("3StBase");
    EXPECT_EQ(f.sw().mapaCarga, 3);
    // The request is recorded even though no director is there to play it, so this value tells
    // what was asked for, not what ran.
    EXPECT_EQ(f.sw().cinematicaPedida(), 7);
    EXPECT_TRUE(f.logHas("no GameGestor in this scene; the arrival on map 3"));
    EXPECT_TRUE(f.logHas("no GameGestor in this scene; cinematic 7 does not play"));
    EXPECT_TRUE(f.logHas("no PlayerStart in this scene"));
    EXPECT_TRUE(f.logHas("no lure doll object on the interaction manager"));
    EXPECT_FALSE(f.canvasOn());
}

TEST(SingleSwitcher, ListensToLoadsOnlyWhileEnabledAndForgetsTheCommanderWhenEnabled) {
    LevelFlow f;
    f.arrive("4StFood");
    f.sw().setEnabled(false);
    f.arrive("5StEnergy");
    // Still 4 although map 5 has loaded: a disabled switcher does not hear the load, so its map
    // number stays behind until the next one it does hear.
    EXPECT_EQ(f.sw().mapaCarga, 4) << "a disabled switcher handles no arrival";
    // Raised while the switcher is disabled, so the clearing seen below can come only from
    // enabling it.
    f.sw().vistoComander = true;
    f.sw().setEnabled(true);
    EXPECT_FALSE(f.sw().vistoComander);
    f.arrive("5StEnergy");
    EXPECT_EQ(f.sw().mapaCarga, 5);
}

TEST(SingleSwitcher, ASecondOneDestroysItselfAndTheFirstIsKeptAcrossLoads) {
    LevelFlow f;
    // Kept from before the load so that the surviving instance can be compared by identity and not
    // just by name.
    GesSwitchLV* first = &f.sw();
    f.w->addSceneBuilder("WithSecond", [](eng::World& world, eng::Scene&) {
        world.createObject("Impostor").addComponent<GesSwitchLV>();
    });
    f.w.load("WithSecond");
    // Lets the destruction the second one asked for take effect before the search by name.
    f.w.step();
    EXPECT_TRUE(f.logHas(" deleting second one (called 'Impostor')."));
    EXPECT_EQ(f.w->find("Impostor"), nullptr);
    EXPECT_EQ(GesSwitchLV::Instance, first);
    EXPECT_NE(f.w->find("GesSwitchLV"), nullptr) << "kept across the load";
    // Two listening switchers would each write this line, so a count of one shows that the second
    // did not stay subscribed.
    EXPECT_EQ(f.logCount("GesSwitchLV:: no arrival for scene 'WithSecond'"), 1u)
        << "only the kept one answers the load";
}

}  // namespace
}  // namespace corvalt::test
