#pragma once
// KeliPlayer: the marker on the player object, reachable everywhere as the
// single instance; `muriendo` is set while a capture or death runs.
// PlayerStart: the spawn point with the positions a map places the player at.
// RagDollElement: one rigid body of an enemy's ragdoll.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace corvalt {

class KeliPlayer : public eng::Component, public eng::SingleInstance<KeliPlayer> {
public:
    static void describe(eng::TypeBuilder<KeliPlayer>& t);
    void awake() override;

    eng::Ref<eng::GameObject> head;
    bool muriendo = false;
};

class PlayerStart : public eng::Component {
public:
    static void describe(eng::TypeBuilder<PlayerStart>& t);
    void start() override;

    // Moves only the spawn point.
    void CambiaPosicion(eng::GameObject* point);
    // Move the spawn point and the player to the start, the infirmary and the
    // reception.
    void NoEnfermo();
    void Enfermos();
    void Prision();

    eng::Ref<eng::GameObject> posInicial;
    eng::Ref<eng::GameObject> posSewerDead;
    eng::Ref<eng::GameObject> posRecepcion;
    eng::Ref<eng::GameObject> posRoom;
    eng::Ref<eng::GameObject> posEnfermo;

private:
    void moveHere(const eng::GameObject* point);
    void moveWithPlayer(const eng::GameObject* point);
};

struct RagDollElement {
    eng::Ref<eng::Rigidbody> rigidbody;
};

// The player object: the one the scene core places, else the one carrying the
// KeliPlayer marker, else the object named "ControlPlayer", else the one
// tagged "Player".
eng::GameObject* findPlayerObject(const eng::World& world);

}  // namespace corvalt

namespace eng {
// Level files write a ragdoll element as the path of the object holding its body.
template <>
struct FieldCodec<corvalt::RagDollElement> {
    static std::string typeName() { return "path to a Rigidbody"; }
    static void read(const Json& j, corvalt::RagDollElement& v, const ReadContext& ctx) {
        FieldCodec<Ref<Rigidbody>>::read(j, v.rigidbody, ctx);
    }
    static Json write(const corvalt::RagDollElement&) { return nullptr; }
};
}  // namespace eng
