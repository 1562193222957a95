#pragma once
// A real map reached the way a run reaches it (the loading scene's switcher
// launches it) at the saved difficulty 2, with the player's hands: turning
// the view onto a point as a look drag would, tapping named buttons,
// fingers on the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "cinematics/simple_cam_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "interaction/base_interaccion.h"
#include "interaction/interaction_manager.h"
#include "test_world.h"

namespace corvalt::test {

class ToolsPlay : public ::testing::Test {
protected:
    TestWorld w;
    eng::GameObject* player = nullptr;
    SimpleCamController* rig = nullptr;
    InteractionManagerScript* manager = nullptr;

    // Arrives at `scene` and waits until the arrival has let the player go.
    void arrive(const std::string& scene, int arrivalCinematic) {
        SavedKeys(w.world()).set(keys::Dificil, 2);
        // A returning player: the first launch's age question, modal over
        // every scene, has been answered.
        SavedKeys(w.world()).set(keys::Edad, 1);
        w.services().tracer.enable("all");
        ASSERT_TRUE(w.load("0Carga"));
        w.stepSeconds(1.5);
        ASSERT_NE(GesSwitchLV::Instance, nullptr);
        GesSwitchLV::Instance->LanzaMapa(scene);
        ASSERT_TRUE(stepUntil(
            [&] {
                player = w->activeScene().name() == scene ? w->find("ControlPlayer") : nullptr;
                rig = SimpleCamController::Instance;
                manager = InteractionManagerScript::Instance;
                return player && rig && manager;
            },
            8))
            << dump();
        ASSERT_TRUE(stepUntil(
            [&] { return w.logged().contains("trace cinematics: end " + std::to_string(arrivalCinematic)); }, 20));
        ASSERT_TRUE(stepUntil([&] { return manager->state() == eInteractionState::FREE && rig->canLook; }, 15));
        w.step(2);
    }

    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            w.step();
        }
        return done();
    }

    bool traced(const std::string& text) {
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& text) {
        int n = 0;
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    std::string dump() {
        std::string out;
        for (const auto& l : w.logged().lines()) out += l.text + "\n";
        return out;
    }

    void placePlayer(const eng::Vec3& at) {
        if (auto* cc = player->getComponent<eng::CharacterController>())
            cc->teleport(at);
        else
            player->transform().setPosition(at);
        w->system<eng::PhysicsWorld>()->syncTransforms();
        w.step();
    }

    // Turns the view onto a point, as a look drag would, and lets it settle
    // (the eyes swing with the body as it turns, so aim again from there).
    void lookAt(const eng::Vec3& point) {
        for (int pass = 0; pass < 3; ++pass) {
            const eng::Vec3 d = point - rig->transform().position();
            rig->desiredX = glm::degrees(std::atan2(d.x, d.z));
            rig->desiredY = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
            w.step(30);
        }
    }

    void tap(const std::string& button) {
        w.press(button);
        w.step();
        w.release(button);
        w.step();
    }

    // A finger tapping the screen at a pixel (origin bottom left).
    void touchTap(eng::Vec2 at, int finger = 2) {
        w.input().setPointer(finger, at, true);
        w.step();
        w.input().setPointer(finger, at, false);
        w.step();
    }

    eng::GameObject* looked() const {
        BaseInteraccion* b = manager->currentInteractable();
        return b ? &b->gameObject() : nullptr;
    }
};

}  // namespace corvalt::test
