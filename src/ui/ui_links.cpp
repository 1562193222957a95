#include "ui/ui_links.h"

#include "interaction/interaction_manager.h"
#include "interaction/kel_core.h"
#include "ui/kel_hud_data.h"

namespace corvalt::uilinks {

bool hudData(KelHUDData& out) {
    const InteractionManagerScript* manager = InteractionManagerScript::Instance;
    if (manager) out = manager->GetHUDData();
    return manager != nullptr;
}

void menuClosed() {
    if (InteractionManagerScript* manager = InteractionManagerScript::Instance) manager->SalidaMenu();
}

KelEventSystem* eventSystem() { return KelEventSystem::Instance; }

}  // namespace corvalt::uilinks
