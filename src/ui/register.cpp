/*
 * Puts the component types of the HUD and the menus into the engine's type registry, each under a
 * string name. A single function does it all and keeps no state of its own. HudIconTable is the
 * one entry added as an asset, together with its own load function.
 */
#include "ui/register.h"

#include "engine/level/registry.h"
#include "ui/ajustes_menu.h"
#include "ui/hud_icon.h"
#include "ui/info_coleccion.h"
#include "ui/inventory_widgets.h"
#include "ui/kel_hud.h"
#include "ui/kel_main_menu.h"
#include "ui/kel_menu.h"
#include "ui/load_menu.h"
#include "ui/localized_text.h"
#include "ui/menu_widgets.h"
#include "ui/mov_cam_back_menu.h"
#include "ui/rate_code.h"
#include "ui/select_language.h"
#include "ui/simple_click.h"
#include "ui/ui_effects.h"

namespace corvalt {

// Each string spells its class name exactly, the small first letter of selectLanguage included.
// The two are written separately, so renaming a class leaves its registered name as it was.
void registerUiTypes(eng::TypeRegistry& registry) {
    registry.add<KelHud>("KelHud");
    registry.add<DefaultHUD>("DefaultHUD");
    registry.add<MinimalHUD>("MinimalHUD");
    registry.add<UIHint>("UIHint");
    registry.add<KelMenu>("KelMenu");
    registry.add<KeliGameMenu>("KeliGameMenu");
    registry.add<KelSimpleMenu>("KelSimpleMenu");
    // UIEffects is declared outside corvalt; the plain name still resolves here because lookup
    // goes on to the global namespace.
    registry.add<UIEffects>("UIEffects");
    registry.addAsset<HudIconTable>("HudIconTable", &HudIconTable::load);
    registry.add<HudIcon>("HudIcon");
    registry.add<LocalizedText>("LocalizedText");
    registry.add<LocalizedOptions>("LocalizedOptions");
    registry.add<KelMainMenu>("KelMainMenu");
    registry.add<LoadMenu>("LoadMenu");
    registry.add<AjustesMenu>("AjustesMenu");
    registry.add<selectLanguage>("selectLanguage");
    registry.add<SimpleClick>("SimpleClick");
    registry.add<KelMenuButton>("KelMenuButton");
    registry.add<KelTextButton>("KelTextButton");
    registry.add<MenuToggle>("MenuToggle");
    registry.add<MenuTab>("MenuTab");
    registry.add<InventoryItemSlot>("InventoryItemSlot");
    registry.add<InventoryItemInfoPanel>("InventoryItemInfoPanel");
    registry.add<InventoryActionsPanel>("InventoryActionsPanel");
    registry.add<RateCode>("RateCode");
    registry.add<MovCamBackMenu>("MovCamBackMenu");
    registry.add<InfoColeccion>("InfoColeccion");
    registry.add<GestorSkin>("GestorSkin");
}

}  // namespace corvalt
