/*
 * Ties the effect component classes to the names they are registered under. registerEffectsTypes
 * makes one add call per class on the registry it is given and keeps nothing itself, so a new
 * effect component needs both its header above and a line in that function.
 */
#include "effects/register.h"

#include "effects/force_look_me.h"
#include "effects/look_at.h"
#include "effects/rotate_loop.h"
#include "effects/animated_water.h"
#include "effects/blink.h"
#include "effects/cambi_mat.h"
#include "effects/pool_particle_helper.h"
#include "effects/follow_curve.h"
#include "effects/hypnosis.h"
#include "effects/quita_light_beam.h"
#include "effects/mesh_visible_siempre.h"
#include "effects/change_outline.h"
#include "effects/cambia_tag.h"
#include "effects/tilt_material.h"
#include "effects/camera_post_effects.h"
#include "effects/figure_rig.h"
#include "effects/frames.h"
#include "effects/light_flicker.h"
#include "effects/plain_records.h"
#include "engine/level/registry.h"

namespace corvalt {

// Each string repeats its class name letter for letter, but the two are independent: renaming a
// class leaves the registered name as it was.
void registerEffectsTypes(eng::TypeRegistry& registry) {
    registry.add<ForceLookMe>("ForceLookMe");
    // The player's hazards switch this component on by its type name, so the string has to stay in
    // step with them.
    registry.add<LookAt>("LookAt");
    registry.add<RotateLoop>("RotateLoop");
    registry.add<AnimatedWater>("AnimatedWater");
    registry.add<QuitaLightBeam>("QuitaLightBeam");
    registry.add<MeshVisibleSiempre>("MeshVisibleSiempre");
    registry.add<ChangeOutline>("ChangeOutline");
    registry.add<cambiaTag>("cambiaTag");
    registry.add<TiltMaterial>("TiltMaterial");
    registry.add<QuickGlow>("QuickGlow");
    registry.add<SimpleBlur>("SimpleBlur");
    registry.add<ReplacementShaderEffect>("ReplacementShaderEffect");
    registry.add<Frames>("Frames");
    registry.add<FigureRig>("FigureRig");
    registry.add<Blink>("Blink");
    registry.add<CambiMat>("CambiMat");
    registry.add<PoolParticleHelper>("PoolParticleHelper");
    registry.add<Hypnosis>("Hypnosis");
    registry.add<FollowCurve>("FollowCurve");
    registry.add<LightFlicker>("LightFlicker");
    registry.add<BendingSegment>("BendingSegment");
    registry.add<NonAffectedJoints>("NonAffectedJoints");
    // DrawVista and Ball describe no fields or operations; adding them just makes their names
    // known to the registry.
    registry.add<DrawVista>("DrawVista");
    registry.add<Ball>("Ball");
    registry.add<LoadExamples>("LoadExamples");
}

}  // namespace corvalt
