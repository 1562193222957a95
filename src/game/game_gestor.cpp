#include "game/game_gestor.h"

#include <cstdio>

#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "ui/ui_effects.h"

void GameGestor::describe(eng::TypeBuilder<GameGestor>& t) {
    t.field("mapaNow", &GameGestor::mapaNow)
        .field("FadeBackBlack", &GameGestor::FadeBackBlack)
        .field("pistas", &GameGestor::pistas)
        .field("pistasFondo", &GameGestor::pistasFondo)
        .field("diaEmpezado", &GameGestor::diaEmpezado)
        .field("distanciaItem", &GameGestor::distanciaItem)
        .field("miCamara", &GameGestor::miCamara)
        .op("SacaTexto", &GameGestor::SacaTexto)
        .op("MetodoRadar", &GameGestor::MetodoRadar)
        .op("DeadCaida", &GameGestor::DeadCaida)
        .op("SleepMe", &GameGestor::SleepMe);
}

void GameGestor::awake() { claimInstance("Repetido."); }

std::string GameGestor::translate(const std::string& key) const {
    if (const eng::Localisation* loc = world().services().localisation) return loc->text(key);
    return key;
}

void GameGestor::SacaTexto(const std::string& key) {
    stopSequence("QuitaTexto");
    if (eng::GameObject* back = pistasFondo.get()) back->setActive(true);
    if (eng::Text* line = pistas.get()) line->text = translate(key);
    startSequence("QuitaTexto", QuitaTexto());
}

eng::Sequence GameGestor::QuitaTexto() {
    co_await eng::wait(kMessageSeconds);
    if (eng::Text* line = pistas.get()) line->text.clear();
    if (eng::GameObject* back = pistasFondo.get()) back->setActive(false);
    if (eng::Text* day = diaEmpezado.get()) day->text.clear();
}

void GameGestor::MetodoRadar(float metros) {
    eng::Text* text = distanciaItem.get();
    if (!text) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04.1f m", static_cast<double>(metros));
    text->text = buf;
}

void GameGestor::DeadCaida() {
    SoundManager::play(world(), "huesos");
    corvalt::SimpleCamController* cam = miCamara.get();
    if (!cam) cam = corvalt::SimpleCamController::Instance;
    if (cam) cam->PlayCaida();
}

void GameGestor::SleepMe() {
    if (UIEffects* fade = FadeBackBlack.get()) fade->TotalBlack();
    SoundManager::play(world(), "Latidos");
}
