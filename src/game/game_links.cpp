#include "game/game_links.h"

#include "cinematics/simple_cam_controller.h"
#include "effects/force_look_me.h"
#include "enemies/gestor_ia.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/game_gestor.h"
#include "input/touch_actions.h"
#include "interaction/interaction_manager.h"
#include "player/keli_player.h"
#include "ui/kel_hud.h"
#include "ui/ui_effects.h"

namespace corvalt::gamelinks {

void beginCutscene() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->BeginCutscene(false);
}

eng::GameObject* tool(Tool which) {
    InteractionManagerScript* im = InteractionManagerScript::Instance;
    if (!im) return nullptr;
    switch (which) {
        case Tool::LureDoll: return im->lureDoll.get();
        case Tool::HunterMask: return im->MaskHunter.get();
        case Tool::Pistol: return im->PistolDardo.get();
    }
    return nullptr;
}

void holdFromGameLoad(eng::GameObject* object) {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance; im && object)
        im->holdObjectFromGameLoad(object);
}

bool placePlayer(eng::World& world, GameGestor* director, const std::string& spot) {
    PlayerStart* start = director ? director->miInicio.get() : nullptr;
    if (!start) start = world.findObjectOfType<PlayerStart>();
    if (!start) return false;
    if (spot == "NoEnfermo") start->NoEnfermo();
    if (spot == "Enfermos") start->Enfermos();
    if (spot == "Prision") start->Prision();
    return true;
}

bool plagueMaskByCamera() {
    SimpleCamController* cam = SimpleCamController::Instance;
    if (cam) cam->SetPesteMask();
    return cam != nullptr;
}

void playerToCamera() {
    SimpleCamController* cam = SimpleCamController::instance();
    if (cam == nullptr) return;
    if (eng::GameObject* player = cam->player.get()) {
        const eng::Vec3 at = cam->transform().position();
        if (auto* cc = player->getComponent<eng::CharacterController>())
            cc->teleport(at);
        else
            player->transform().setPosition(at);
    }
    cam->UpdateCameraToCurrentRotation();
}

void hudCanvas(bool on) {
    if (KelHud* hud = KelHud::Instance)
        if (auto* canvas = hud->gameObject().getComponent<eng::Canvas>()) canvas->setEnabled(on);
}

void showMaskButton(eng::World& world) {
    if (TouchActions* touch = world.findObjectOfType<TouchActions>(true))
        if (eng::GameObject* button = touch->btnMask.get()) button->setActive(true);
}

void fadeIn(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) f->DoFadeIn();
}

void fadeOut(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) f->DoFadeOut();
}

void fadeCustom(const eng::Ref<UIEffects>& fade, float from, float to, float seconds) {
    if (UIEffects* f = fade.get()) f->DoCustomFade(from, to, seconds);
}

void restartFadeIn(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) {
        f->stopAllSequences();
        f->DoFadeIn();
    }
}

bool mayHide() { return GestorIA::Instance == nullptr || GestorIA::Instance->mePuedoEsconde; }

bool forceLook(eng::GameObject& look, float gaze, float factor, float delay) {
    ForceLookMe* target = look.getComponent<ForceLookMe>();
    if (!target) return false;
    look.setActive(true);
    target->forceLookAt(gaze, factor, delay);
    return true;
}

}  // namespace corvalt::gamelinks
