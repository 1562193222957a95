/*
 * Shows a character's question and passes the answer back to whoever asked. Pregunta keeps the
 * asker and opens the window; Si and No both take the asker through answerTo.
 */
#include "npc/dialogo_npc.h"

#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "npc/gestor_npc.h"

namespace corvalt {

void DialogoNPC::describe(eng::TypeBuilder<DialogoNPC>& t) {
    t.field("pregunta", &DialogoNPC::pregunta).op("Si", &DialogoNPC::Si).op("No", &DialogoNPC::No);
}

bool DialogoNPC::abierto() const { return gameObject().activeInHierarchy(); }

void DialogoNPC::Pregunta(GestorNPC* who, const std::string& key) {
    quien_ = who;
    if (eng::Text* line = pregunta.get()) {
        const eng::Localisation* loc = world().services().localisation;
        line->text = loc ? loc->text(key) : key;
    }
    gameObject().setActive(true);
}

GestorNPC* DialogoNPC::answerTo() {
    GestorNPC* who = quien_.get();
    // Forgotten before the asker is called: IniciaMision closes this window again through Cierra,
    // and a second answer finds nobody.
    quien_ = nullptr;
    gameObject().setActive(false);
    return who;
}

void DialogoNPC::Cierra() { answerTo(); }

void DialogoNPC::Si() {
    if (GestorNPC* who = answerTo()) who->IniciaMision();
}

void DialogoNPC::No() {
    if (GestorNPC* who = answerTo()) who->RechazaMision();
}

}  // namespace corvalt
