#pragma once
// HidingGate: whatever decides whether the player may hide right now. The
// AI director implements it (no hiding while a boss chases or attacks); the
// interaction manager asks the first one in the scene before docking, and
// with none in the scene hiding is always allowed.

namespace corvalt {

class HidingGate {
public:
    virtual ~HidingGate() = default;
    virtual bool hidingAllowedNow() const = 0;
};

}  // namespace corvalt
