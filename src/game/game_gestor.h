#pragma once
// GameGestor: the per-scene director of a playing map. This holds the part
// of it the player and the camera rig reach so far: the black fader, the
// one-line messages and the day line, the radar text, and the first steps of
// the fall-death and sleep sequences.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class Text;
}
namespace corvalt {
class SimpleCamController;
}
class UIEffects;

class GameGestor : public eng::Component, public eng::SingleInstance<GameGestor> {
public:
    static void describe(eng::TypeBuilder<GameGestor>& t);
    static constexpr float kMessageSeconds = 8.2f;

    void awake() override;

    // A message by localization key, shown for 8.2 seconds.
    void SacaTexto(const std::string& key);
    // The radar distance, "00.0 m".
    void MetodoRadar(float metros);
    // The fall death: the bones cue and the camera's fall-over.
    void DeadCaida();
    // The sleep spray: the screen goes black, the heartbeat plays.
    void SleepMe();

    int mapaNow = 0;
    eng::Ref<UIEffects> FadeBackBlack;
    eng::Ref<eng::Text> pistas;             // the message line
    eng::Ref<eng::GameObject> pistasFondo;  // its background
    eng::Ref<eng::Text> diaEmpezado;        // the day line
    eng::Ref<eng::Text> distanciaItem;      // the radar text
    eng::Ref<corvalt::SimpleCamController> miCamara;

private:
    std::string translate(const std::string& key) const;
    eng::Sequence QuitaTexto();
};
