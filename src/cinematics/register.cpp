/*
 * Registers five camera component types under their bare class names; SimpleCamController lives in
 * the corvalt namespace and the other four in the global one.
 */
#include "cinematics/register.h"

#include "cinematics/camera_shakes.h"
#include "cinematics/simple_cam_controller.h"
#include "engine/level/registry.h"

namespace corvalt {

void registerCinematicsTypes(eng::TypeRegistry& registry) {
    registry.add<SimpleCamController>("SimpleCamController");
    registry.add<CameraShake>("CameraShake");
    registry.add<CameraShakeSimpleScript>("CameraShakeSimpleScript");
    registry.add<RigCameraShake>("RigCameraShake");
    registry.add<LerpCamera>("LerpCamera");
}

}  // namespace corvalt
