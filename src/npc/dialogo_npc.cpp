#include "npc/dialogo_npc.h"

#include "engine/input/input.h"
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

void DialogoNPC::update() {
    const eng::Input& in = world().input();
    if (in.buttonDown(kYesButton) || in.buttonDown(kPadYesButton))
        Si();
    else if (in.buttonDown(kNoButton) || in.buttonDown(kPadNoButton))
        No();
}

}  // namespace corvalt
