#pragma once
// PoolParticleHelper: plays and stops a pooled effect (sparks, a puff of
// smoke) that is kept in the scene and reused. Play: its particle system
// is drawn again and it and the systems of its children start over from
// nothing. Stop, and being disabled: they stop, every particle goes and
// the system is no longer drawn.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

class PoolParticleHelper : public eng::Component {
public:
    static void describe(eng::TypeBuilder<PoolParticleHelper>& t);
    void onDisable() override { Stop(); }
    void Play();
    void Stop();
};
