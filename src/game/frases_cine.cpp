/*
 * Turns each timeline signal into a message key, a fixed prefix plus a shared running number, and
 * passes it to the game director to show.
 */
#include "game/frases_cine.h"

#include <string>

#include "game/game_gestor.h"

void FrasesCine::describe(eng::TypeBuilder<FrasesCine>& t) {
    t.field("numMsg", &FrasesCine::numMsg)
        .op("Mesage", &FrasesCine::Mesage)
        .op("Hari", &FrasesCine::Hari)
        .op("FinHari", &FrasesCine::FinHari);
}

void FrasesCine::Mesage() { show("cine"); }
void FrasesCine::Hari() { show("Hari"); }
void FrasesCine::FinHari() { show("end1msg"); }

void FrasesCine::show(const char* prefix) {
    // Counted before use, so from 0 the first key ends in 1. The number is used up even when no
    // director is there.
    ++numMsg;
    const std::string key = prefix + std::to_string(numMsg);
    if (GameGestor::Instance == nullptr) {
        log().info("FrasesCine: sin director para " + key);
        return;
    }
    GameGestor::Instance->SacaTexto(key);
}
