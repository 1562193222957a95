#pragma once
// A two-door wardrobe or locker (MuebleActivar) and the handle on each of
// its leaves (InteraccionMueble, an activation whose event the level wires
// to actuateDoors). The wardrobe's animator opens and closes both leaves
// ("OpenCabinet", "CloseCabinet", "ForceOpenCabinet") and reports the ends
// with setCabinetOpen / setCabinetClosed. The hiding itself is the dock and
// the "guarida" volume the level puts inside.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "interaction/activation.h"
#include "engine/anim/animator.h"

namespace corvalt {

class InteraccionMueble;

class MuebleActivar : public eng::Component {
public:
    static constexpr const char* kLeftHandle = "LeftDoor/manivelaIzda";
    static constexpr const char* kRightHandle = "RightDoor/manivelaDcha";

    static void describe(eng::TypeBuilder<MuebleActivar>& t);
    void awake() override;

    void openCabinet();
    void closeCabinet();
    void setCabinetOpen() { cabinetOpen = true; }
    void setCabinetClosed() { cabinetOpen = false; }
    bool isCabinetOpen() const { return cabinetOpen; }

    bool cabinetOpen = false;
    eng::Ref<InteraccionMueble> puertaIzquirda;
    eng::Ref<InteraccionMueble> puertaDerecha;
    eng::Ref<eng::Animator> miAnim;
    std::string abrir;
    std::string cerrar;

private:
    void handlesSay(const std::string& key);
};

class InteraccionMueble : public KelInteraccionActivar {
public:
    static void describe(eng::TypeBuilder<InteraccionMueble>& t);
    void awake() override;
    void actuateDoors();

    std::string abrirArmario;
    std::string cabinetClose;
    eng::Ref<eng::GameObject> cabinet;
};

}  // namespace corvalt
