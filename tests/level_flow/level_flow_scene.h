#pragma once
// The scene chain built in code for the level-switcher tests. "0Carga" holds
// the switcher with its loading canvas (a canvas, a faded group and a text);
// every map name of the arrival table builds the same small playable scene:
// a director, a player start with three spots, the player with a hand, the
// interaction manager with the three tools (inactive, away from every spot)
// and the touch controls' mask button (hidden). "Extra" is a scene the
// arrival table does not know.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "input/touch_actions.h"
#include "interaction/interaction_manager.h"
#include "player/keli_player.h"
#include "test_world.h"
#include "ui/ui_effects.h"

namespace corvalt::test {

inline const eng::Vec3 kSpotInicial{1, 0, 1};
inline const eng::Vec3 kSpotEnfermo{10, 0, 2};
inline const eng::Vec3 kSpotRecepcion{20, 0, 3};
inline const eng::Vec3 kPlayerElsewhere{-5, 0, -5};
inline const eng::Vec3 kToolsAway{0, -50, 0};

inline const std::vector<std::string> kMapScenes{"2StSewer", "3StBase",  "4StFood",      "5StEnergy", "6STWeapon",
                                                 "TempoMap", "TempoMapPath", "7StWater", "7StWaterVictor"};

class LevelFlow {
public:
    // `before` runs on the empty world, before the loading scene is loaded.
    explicit LevelFlow(const std::function<void(TestWorld&)>& before = {}) {
        if (before) before(w);
        w->addSceneBuilder("0Carga", [](eng::World& world, eng::Scene&) { buildLoading(world); });
        w->addSceneBuilder("1Menu", [](eng::World& world, eng::Scene&) { world.createObject("MenuRoot"); });
        w->addSceneBuilder("Extra", [](eng::World& world, eng::Scene&) { world.createObject("ExtraRoot"); });
        for (const std::string& name : kMapScenes)
            w->addSceneBuilder(name, [](eng::World& world, eng::Scene&) { buildMap(world); });
        w.load("0Carga");
        w.logged().clear();
    }

    GesSwitchLV& sw() { return *GesSwitchLV::Instance; }
    GameGestor* director() { return GameGestor::Instance; }
    InteractionManagerScript* manager() { return InteractionManagerScript::Instance; }
    eng::Canvas* canvas() { return sw().mCanvas.get(); }
    bool canvasOn() { return canvas() && canvas()->enabled(); }
    std::string frase() { return sw().miFrase ? sw().miFrase->text : std::string(); }
    std::string text(const std::string& key) { return w.services().localisation.text(key); }
    eng::GameObject* object(const std::string& name) { return w->find(name); }
    eng::GameObject* tool(const std::string& name) {
        for (eng::GameObject* o : w->allObjects())
            if (o->name() == name) return o;
        return nullptr;
    }
    eng::Vec3 playerAt() { return findPlayerObject(w.world())->transform().position(); }
    // Log lines holding `part`.
    std::size_t logCount(std::string_view part) {
        std::size_t n = 0;
        for (const eng::LogLine& l : w.logged().lines()) n += l.text.find(part) != std::string::npos;
        return n;
    }
    bool logHas(std::string_view part) { return logCount(part) > 0; }
    void setSaved(const char* key, int value) { w.services().prefs.setInt(key, value); }
    // Loads `scene` directly (no loading screen) and runs its arrival
    // through to the end.
    void arrive(const std::string& scene, double seconds = 9.0) {
        w.load(scene);
        w.stepSeconds(seconds);
    }

    TestWorld w;

private:
    static void buildLoading(eng::World& world) {
        eng::GameObject& keeper = world.createObject("GesSwitchLV");
        eng::GameObject& screen = world.createObject("LoadingCanvas", &keeper);
        auto& canvas = screen.addComponent<eng::Canvas>();
        auto& group = screen.addComponent<eng::CanvasGroup>();
        auto& fade = screen.addComponent<UIEffects>();
        fade.canvasGroup = &group;
        auto& line = world.createObject("Frase", &screen).addComponent<eng::Text>();
        auto& sw = keeper.addComponent<GesSwitchLV>();
        sw.mFade = &fade;
        sw.mCanvas = &canvas;
        sw.miFrase = &line;
    }

    static eng::GameObject& spot(eng::World& world, const char* name, const eng::Vec3& p) {
        eng::GameObject& o = world.createObject(name);
        o.transform().setPosition(p);
        return o;
    }

    static void buildMap(eng::World& world) {
        eng::GameObject& player = world.createObject("ControlPlayer");
        player.transform().setPosition(kPlayerElsewhere);
        player.addComponent<KeliPlayer>();
        eng::GameObject& hand = world.createObject("Hand", &player);

        auto& start = world.createObject("PlayerStart").addComponent<PlayerStart>();
        start.posInicial = &spot(world, "posInicial", kSpotInicial);
        start.posEnfermo = &spot(world, "posEnfermo", kSpotEnfermo);
        start.posRecepcion = &spot(world, "posRecepcion", kSpotRecepcion);

        auto& director = world.createObject("GameGestor").addComponent<GameGestor>();
        director.miInicio = &start;

        eng::GameObject& mgr = world.createObject("InteractionManager");
        auto& im = mgr.addComponent<InteractionManagerScript>();
        im.interactionObjectPickupLocation = &hand;
        auto makeTool = [&](const char* name) {
            eng::GameObject& t = world.createObject(name);
            t.transform().setPosition(kToolsAway);
            t.setTag("LureDoll");
            t.setActive(false);
            return &t;
        };
        im.lureDoll = makeTool("LureDoll");
        im.MaskHunter = makeTool("MaskHunter");
        im.MaskHunter->addComponent<eng::Animator>();
        im.PistolDardo = makeTool("Pistola");

        eng::GameObject& hud = world.createObject("HUD");
        auto& touch = hud.addComponent<TouchActions>();
        eng::GameObject& mask = world.createObject("BtnMask", &hud);
        mask.setActive(false);
        touch.btnMask = &mask;
    }
};

}  // namespace corvalt::test
