#pragma once
// WorldSystem: an engine service that takes part in the frame (input,
// physics, navigation, animation, interface, drawing). Systems are owned by
// the World and called at fixed points of World::step; each overrides the
// points it needs.

namespace eng {

class Scene;
class World;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Lower runs first among systems at the same point.
    virtual int order() const { return 0; }

    virtual void beginFrame(World&) {}                 // 1: input stamping
    virtual void sceneUnloading(World&, Scene&) {}     // 2: before the old scene's objects go
    virtual void sceneBuilt(World&, Scene&) {}         // 2: objects live, before the loaded notification
    virtual void fixedStep(World&, float /*dt*/) {}    // 4: after the components' physics steps
    virtual void animate(World&, float /*dt*/) {}      // 7: agents move, animators advance
    virtual void draw(World&) {}                       // 9: front end only
    virtual void endFrame(World&) {}                   // 10: before deferred destroys
};

}  // namespace eng
