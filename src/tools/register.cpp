/*
 * Registers the tools' component classes, each under a string name, with the type registry it is
 * handed.
 */
#include "tools/register.h"

#include "engine/level/registry.h"
#include "tools/cambia_size.h"
#include "tools/cartucho_dinamita.h"
#include "tools/dinamita.h"
#include "tools/gestor_jaula.h"
#include "tools/mando_rata.h"
#include "tools/mueve_rata.h"
#include "tools/rat_ctrl.h"
#include "tools/solo_lure.h"
#include "tools/vista_lure.h"

namespace corvalt {

void registerToolsTypes(eng::TypeRegistry& registry) {
    registry.add<Dinamita>("Dinamita");
    registry.add<CartuchoDinamita>("CartuchoDinamita");
    registry.add<CambiaSize>("CambiaSize");
    registry.add<SoloLure>("SoloLure");
    registry.add<VistaLure>("VistaLure");
    // The name is a literal apart from the class, so renaming the class leaves it alone; its
    // lower-case first letter counts.
    registry.add<mueveRata>("mueveRata");
    registry.add<RatCtrl>("RatCtrl");
    registry.add<MandoRata>("MandoRata");
    registry.add<GestorJaula>("GestorJaula");
}

}  // namespace corvalt
