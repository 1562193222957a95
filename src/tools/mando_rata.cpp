/*
 * Turns stick or axis input into a heading for the rat on each update. The moviendo flag limits
 * the component switches and animation calls to the moments when running starts or stops.
 */
#include "tools/mando_rata.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "tools/mueve_rata.h"
#include "tools/rat_ctrl.h"

namespace corvalt {

void MandoRata::describe(eng::TypeBuilder<MandoRata>& t) {
    t.field("rata", &MandoRata::rata).field("deadZone", &MandoRata::deadZone);
}

void MandoRata::update() {
    eng::GameObject* rat = rata.get();
    if (!rat || !rat->activeInHierarchy()) {
        stop();
        return;
    }
    const eng::Input& in = world().input();
    // The touch stick, or else the named axes of keys and gamepads, as the
    // player's own movement reads them.
    auto pick = [](float stick, float named) { return std::abs(stick) >= std::abs(named) ? stick : named; };
    const eng::Vec2 push{pick(in.touch().stickAxis("Horizontal"), in.axis("Horizontal")),
                         pick(in.touch().stickAxis("Vertical"), in.axis("Vertical"))};
    // Measures both axes together: a push of (0.15, 0.15) has length 0.21 and passes the default
    // 0.2.
    if (glm::length(push) < deadZone) {
        stop();
        return;
    }
    float viewYaw = 0;
    if (const eng::Camera* cam = eng::Camera::main(world())) {
        const eng::Vec3 f = cam->transform().forward();
        // A camera looking straight down has no heading on the ground, so the yaw stays 0.
        if (f.x * f.x + f.z * f.z > 1e-8f) viewYaw = glm::degrees(std::atan2(f.x, f.z));
    }
    // Up gives 0 degrees and right gives 90, so right with a view yaw of 30 gives 120.
    const float yaw = viewYaw + glm::degrees(std::atan2(push.x, push.y));
    rat->transform().setRotation(eng::fromEuler({0, yaw, 0}));
    // The turn is already applied, so a running rat can still be steered.
    if (moviendo) return;
    moviendo = true;
    if (auto* run = rat->getComponent<mueveRata>()) run->setEnabled(true);
    if (auto* anim = rat->getComponent<RatCtrl>()) anim->SeMueve();
}

void MandoRata::onDisable() { stop(); }

void MandoRata::stop() {
    if (!moviendo) return;
    moviendo = false;
    eng::GameObject* rat = rata.get();
    if (!rat) return;
    if (auto* run = rat->getComponent<mueveRata>()) run->setEnabled(false);
    if (auto* anim = rat->getComponent<RatCtrl>()) anim->SeDetiene();
}

}  // namespace corvalt
