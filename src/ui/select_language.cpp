/*
 * Switches the language of the game from a menu button, then has the settings screen rewrite its
 * description.
 */
#include "ui/select_language.h"

#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "ui/ajustes_menu.h"

namespace corvalt {

void selectLanguage::describe(eng::TypeBuilder<selectLanguage>& t) {
    t.field("misSet", &selectLanguage::misSet).op("CambiaLng", &selectLanguage::CambiaLng);
}

void selectLanguage::CambiaLng(const std::string& cual) {
    // The language is set first, so the refresh below runs with the new one in force.
    if (eng::Localisation* loc = world().services().localisation) loc->setLanguage(cual);
    if (AjustesMenu* settings = misSet.get()) settings->refreshDescription();
}

}  // namespace corvalt
