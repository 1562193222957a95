/*
 * Puts the localisation table and the address list into the type registry, each with its own load
 * function.
 */
#include "engine/services/module.h"

#include "engine/level/registry.h"
#include "engine/loc/localisation.h"
#include "engine/services/browser.h"

namespace eng {

void registerServiceTypes(TypeRegistry& registry) {
    registry.addAsset<LocalisationTable>("LocalisationTable", &LocalisationTable::load);
    registry.addAsset<UrlList>("UrlList", &UrlList::load);
}

}  // namespace eng
