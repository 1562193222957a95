#include "enemies/gestor_ia.h"

void GestorIA::describe(eng::TypeBuilder<GestorIA>& t) {
    t.field("mePuedoEsconde", &GestorIA::mePuedoEsconde).field("escondidoVisto", &GestorIA::escondidoVisto);
}

void GestorIA::awake() { claimInstance(); }

void GestorIA::start() { mePuedoEsconde = true; }
