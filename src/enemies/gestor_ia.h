#pragma once
// GestorIA: the level's AI manager. It tells the rest of the game whether
// the player may hide: `mePuedoEsconde` goes off when a boss spots him, and
// every 4 s it comes back on unless one of its bosses still chases or
// attacks him. It is the docks' hiding gate ("nohide" while refused), holds
// the lure doll the bosses kick and the point a scene event marks for them
// to investigate.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"
#include "interaction/hiding_gate.h"

namespace corvalt {
class StateController;
}

class GestorIA : public eng::Component, public eng::SingleInstance<GestorIA>, public corvalt::HidingGate {
  public:
    static void describe(eng::TypeBuilder<GestorIA>& t);

    void awake() override;
    void start() override;

    // The 4 s check: hiding allowed again once no boss chases or attacks.
    void Vigila();
    // True while the player may hide (no boss on his heels).
    bool persiguiendo() const { return mePuedoEsconde; }
    bool hidingAllowedNow() const override { return mePuedoEsconde; }
    // The lure doll is broken: its pieces take its place.
    void LureRoto();
    // The player died: the lure pieces are told.
    void CheckingLure();
    // A scene event marks the player's position for the bosses.
    void Investigando();
    // The doll's repeating size pulses stop (kicked or broken).
    void CancelaPulsos();
    // Whether any watched boss is in the chase, endless-chase or attack state.
    bool algunoPersigue() const;

    std::vector<eng::Ref<corvalt::StateController>> Controllers;
    bool mePuedoEsconde = true;
    bool escondidoVisto = false;
    bool isChased = false;
    eng::Ref<eng::GameObject> lureDoll;
    eng::Ref<eng::GameObject> TrozosPieza;
    eng::Vec3 posInvestiga{0};
};
