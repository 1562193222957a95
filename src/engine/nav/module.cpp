/*
 * Makes navigation known to the registry: the names of two enums, four components, the check of
 * the "navigation" level section, and an installer that gives a world its Navigation system.
 */
#include "engine/level/registry.h"
#include "engine/modules.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_settings.h"
#include "engine/nav/navigation.h"
#include "engine/scene/world.h"

namespace eng {

void registerNavigationTypes(TypeRegistry& registry) {
    registry.addEnum<NavObstacleShape>({{"Box", NavObstacleShape::Box}, {"Cylinder", NavObstacleShape::Cylinder}});
    registry.addEnum<NavAvoidance>({{"None", NavAvoidance::None},
                                    {"Low", NavAvoidance::Low},
                                    {"Medium", NavAvoidance::Medium},
                                    {"High", NavAvoidance::High}});
    registry.add<NavStatic>("NavStatic");
    registry.add<NavLink>("NavLink");
    registry.add<NavObstacle>("NavObstacle");
    registry.add<NavAgent>("NavAgent");
    registry.addSection("navigation", checkNavigationSection);
    // NavAgent, NavLink and NavObstacle look this system up in onEnable and stay idle in a world
    // without it.
    registry.addSystemInstaller([](World& world) { world.addSystem<Navigation>(world); });
}

}  // namespace eng
