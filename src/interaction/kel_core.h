#pragma once
// KelCore: the scene core of every playing map. At creation it places the
// player (and the camera director, looking switched off) at the start point,
// then creates from templates, in this order, the pause menu, the interface
// event system, the input manager and the HUD, initializes the HUD and then
// the interaction manager.
//
// KelEventSystem: the marker on the interface event system the menus look up.
// BuildIndexTester: a development check that a scene sits at its build index.

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace corvalt {

class KelCore : public eng::Component, public eng::SingleInstance<KelCore> {
public:
    static constexpr int kPlayerLayer = 10;

    static void describe(eng::TypeBuilder<KelCore>& t);
    void awake() override;

    // Puts the player back at the start point, on the player layer again
    // (after a capture took him off it).
    void Reload();

    eng::Ref<eng::GameObject> puntoIni;
    eng::Ref<eng::GameObject> player;
    eng::TemplateRef MenuPausa;
    eng::TemplateRef eventSystem;
    eng::TemplateRef inputManager;
    eng::TemplateRef InGameHud;

    // What the four templates became (none where one was missing).
    eng::Ref<eng::GameObject> menuObject;
    eng::Ref<eng::GameObject> eventSystemObject;
    eng::Ref<eng::GameObject> inputManagerObject;
    eng::Ref<eng::GameObject> hudObject;

private:
    void placePlayer();
    eng::GameObject* make(const eng::TemplateRef& what, const char* field);
};

class KelEventSystem : public eng::Component, public eng::SingleInstance<KelEventSystem> {
public:
    static void describe(eng::TypeBuilder<KelEventSystem>& t);
    void awake() override;
};

class BuildIndexTester : public eng::Component {
public:
    static void describe(eng::TypeBuilder<BuildIndexTester>& t);
    void start() override;
    int buildIndexToCheck = -1;
};

}  // namespace corvalt
