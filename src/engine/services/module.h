#pragma once
// Registration of the service and input asset types (localisation table,
// address list, input bindings). registerAudioTypes calls these, so that the
// engine's module list stays as it is.

namespace eng {

class TypeRegistry;

void registerServiceTypes(TypeRegistry& registry);  // services/: LocalisationTable, UrlList
void registerInputTypes(TypeRegistry& registry);    // input/: InputBindings

}  // namespace eng
