/*
 * Restarts or silences an effect's particle systems so that the same objects can be used again.
 */
#include "effects/pool_particle_helper.h"

#include "engine/render/particles.h"
#include "engine/scene/game_object.h"

void PoolParticleHelper::describe(eng::TypeBuilder<PoolParticleHelper>& t) {
    t.op("Play", &PoolParticleHelper::Play).op("Stop", &PoolParticleHelper::Stop);
}

void PoolParticleHelper::Play() {
    // Only the object's own system is enabled here and disabled in Stop; child systems are just
    // cleared and played.
    if (auto* own = gameObject().getComponent<eng::ParticleSystem>()) own->setEnabled(true);
    for (eng::ParticleSystem* p : gameObject().getComponentsInChildren<eng::ParticleSystem>(true)) {
        p->Clear();
        p->Play();
    }
}

void PoolParticleHelper::Stop() {
    for (eng::ParticleSystem* p : gameObject().getComponentsInChildren<eng::ParticleSystem>(true)) {
        // Stopped first, so that the clearing comes after the request to end emission.
        p->Stop();
        p->Clear();
    }
    if (auto* own = gameObject().getComponent<eng::ParticleSystem>()) own->setEnabled(false);
}
