#pragma once
// The actions and decisions the boss machines are built from. Each is a
// shared asset: what it stores (a last distance, a last sight) is shared by
// every boss whose machine file names it.
//
// Horizontal distances use x and z only. The player's layer is 10 in normal
// play, 2 hidden in a hiding place and 0 once a kill has begun.

#include "enemies/boss_states.h"
#include "interaction/layer_mask_field.h"

namespace corvalt {

// ---- actions ----

// Walks the waypoints in list order; only a failed path sends it to a random one.
class PatrolAction : public Action {
  public:
    void Act(StateController& c) override;
    int destPoint = 0;
};

// Stands still.
class PoseAction : public Action {
  public:
    void Act(StateController&) override {}
    float duration = 3;
    float normalizedTime = 0;
};

// Runs after the player; stands down when a kill has begun or he is gone.
class ChaseAction : public Action {
  public:
    void Act(StateController& c) override;
    float distancia = 0;

  private:
    void chase(StateController& c);
};

// Follows the player wherever he is, hidden or not.
class ChaseInfAction : public Action {
  public:
    void Act(StateController& c) override;
    float distancia = 0;

  private:
    void chase(StateController& c);
};

class AttackAction : public Action {
  public:
    void Act(StateController& c) override;
};

// Opens a closed door in the boss's way.
class DoorAction : public Action {
  public:
    void Act(StateController& c) override;
    LayerMaskField myLayerMask{~0u};
};

// Walks to the point to investigate; kicks a lure it finds set down there.
class InvesAction : public Action {
  public:
    void Act(StateController& c) override;
};

// ---- decisions ----

// Spots the player: a close ray whatever the view, else the view cone.
class LookDecision : public Decision {
  public:
    bool Decide(StateController& c) override;
    LayerMaskField myLayerMask{0};  // layers the sight rays ignore
    int layerPlayer = 10;
    float distancia = 0;

  private:
    void PasaPosicion(StateController& c, const eng::Vec3& point);
};

// Keeps sight of the player during a chase.
class LookChase : public Decision {
  public:
    bool Decide(StateController& c) override;
    bool isInFov = false;
    bool playerSee = false;
    bool canSee = false;
    LayerMaskField myLayerMask{0};
};

// Arrived at a waypoint: heads for the next.
class ActionPatrolDone : public Decision {
  public:
    bool Decide(StateController& c) override;
};

class ActiveStateDecision : public Decision {
  public:
    bool Decide(StateController&) override { return true; }
};

// Turns on the spot for the stats' search time.
class ScanDecision : public Decision {
  public:
    bool Decide(StateController& c) override;
};

// Stood long enough at a waypoint (one tick less each evaluation).
class WaitDecision : public Decision {
  public:
    bool Decide(StateController& c) override;
    bool waitOut = false;
};

}  // namespace corvalt
