// The dressed maps as level data: every surface that carries a footstep tag
// looks like what the feet hear on it, each map's light effects sit under
// its switch, and its characters are figures rather than single shapes.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "effects/figure_rig.h"
#include "effects/quita_light_beam.h"
#include "engine/render/components.h"
#include "engine/render/light_beam.h"
#include "engine/render/particles.h"
#include "engine/render/procedural.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "test_world.h"

namespace {

using corvalt::test::TestWorld;

// The patterns a surface may be made of for what its footsteps sound like.
const std::map<std::string, std::set<std::string>>& patternsByTag() {
    static const std::map<std::string, std::set<std::string>> table{
        {"Piedra", {"concrete", "tiles", "brick", "sewer_brick"}},
        {"Agua", {"water"}},
        {"Madera", {"wood"}},
        {"Grava", {"concrete", "grime"}},
        {"Cesped", {"grime"}},
    };
    return table;
}

class DressedMap : public ::testing::TestWithParam<const char*> {};

TEST_P(DressedMap, FootstepTagsAndMaterialsAgree) {
    TestWorld w;
    ASSERT_TRUE(w.load(GetParam()));
    int tagged = 0;
    for (eng::GameObject* o : w->allObjects()) {
        for (const auto& [tag, patterns] : patternsByTag()) {
            if (!o->compareTag(tag)) continue;
            const auto* r = o->getComponent<eng::MeshRenderer>();
            if (!r) continue;  // a trigger volume with the tag, not a surface
            ++tagged;
            const eng::Material& m = r->drawnMaterial();
            ASSERT_TRUE(m.generator) << o->path() << " (" << tag << ") has no generated material";
            EXPECT_TRUE(patterns.contains(m.generator->pattern))
                << o->path() << " sounds like " << tag << " but looks like " << m.generator->pattern;
        }
    }
    EXPECT_GT(tagged, 0);
}

TEST_P(DressedMap, ItsBeamsDustAndParticlesAreAllUnderItsSwitch) {
    TestWorld w;
    ASSERT_TRUE(w.load(GetParam()));
    const auto* sw = w->findObjectOfType<QuitaLightBeam>();
    ASSERT_TRUE(sw) << "the map has no light-effects switch";
    std::set<const eng::GameObject*> beams, dust, particles;
    for (const auto& o : sw->luces) beams.insert(o.get());
    for (const auto& o : sw->polvitos) dust.insert(o.get());
    for (const auto& o : sw->Particulas) particles.insert(o.get());
    int effects = 0;
    for (eng::GameObject* o : w->allObjects()) {
        if (o->getComponent<eng::LightBeam>()) {
            ++effects;
            EXPECT_TRUE(beams.contains(o)) << o->path() << " is a beam the switch does not know";
        }
        if (o->getComponent<eng::ParticleSystem>()) {
            ++effects;
            EXPECT_TRUE(dust.contains(o) || particles.contains(o)) << o->path() << " is particles the switch does not know";
        }
    }
    EXPECT_GT(effects, 2);
    EXPECT_FALSE(beams.contains(nullptr)) << "every name in the switch's lists is found";
    EXPECT_FALSE(dust.contains(nullptr));
    EXPECT_FALSE(particles.contains(nullptr));
}

TEST_P(DressedMap, EveryCharacterIsAFigure) {
    TestWorld w;
    ASSERT_TRUE(w.load(GetParam()));
    // Characters: the hunters and bosses that walk the navigation mesh, and
    // the people who talk or stand in the story.
    const std::set<std::string> characters{"Hunter", "Boss", "Comander", "Bebedor", "Cientifico", "Cienti1", "Cienti2", "Rossem"};
    for (eng::GameObject* o : w->allObjects()) {
        const bool character = characters.contains(o->name());
        if (!character) continue;
        const auto rigs = o->getComponentsInChildren<FigureRig>(true);
        ASSERT_EQ(rigs.size(), 1u) << o->path();
        EXPECT_GE(rigs[0]->gameObject().getComponentsInChildren<eng::MeshRenderer>(true).size(), 10u)
            << o->path() << ": head, torso, arms, hands, legs, eyes";
        EXPECT_FALSE(o->getComponent<eng::MeshRenderer>()) << o->path() << " keeps a single shape of its own";
    }
}

// Headless, the effects' logic runs (the switch applies the settings) but
// no particle is ever made: there is nothing to draw them for.
TEST_P(DressedMap, AHeadlessRunSwitchesItsEffectsButMakesNoParticle) {
    TestWorld w;
    w.services().prefs.setInt("Calidad", 2);
    ASSERT_TRUE(w.load(GetParam()));
    w.stepSeconds(3);
    int playing = 0;
    for (eng::GameObject* o : w->allObjects())
        if (const auto* p = o->getComponent<eng::ParticleSystem>()) {
            EXPECT_TRUE(p->particles().empty()) << o->path();
            if (p->isActiveAndEnabled() && p->isPlaying()) ++playing;
        }
    EXPECT_GT(playing, 0) << "at Calidad 2 the particle objects are on";
}

INSTANTIATE_TEST_SUITE_P(Maps, DressedMap, ::testing::Values("2StSewer", "3StBase", "6STWeapon", "4StFood"));

}  // namespace
