#pragma once
// NPCDrink: a character who stands about with a drink; the one with `imRose`
// gives the flower quest, kept in the saved "florPick": 0 not given, 1
// given (the rose can be used and the flowers appear), 2 every flower picked
// (elsewhere), 3 rewarded with the special speed. The step is read when the
// character is enabled; a talk acts on that step.

#include "engine/core/ref.h"
#include "npc/gestor_npc.h"

namespace corvalt {

class NPCDrink : public GestorNPC {
public:
    static void describe(eng::TypeBuilder<NPCDrink>& t);

    static constexpr int kHiddenLayer = 2;  // the layer the interaction ray passes through
    static constexpr int kDefaultLayer = 0;
    static constexpr float kReactivaFlorSeconds = 5.0f;

    void onEnable() override;

    void FlowerQuest();
    void CambiaSpeak();
    // Moves the character to `posLuego`.
    void CambiaPos();

    eng::Ref<eng::GameObject> posLuego;
    int florPick = 0;
    bool imRose = false;
    eng::Ref<eng::GameObject> Rose;
    bool tengoSpeed = false;

private:
    void roseUsable(bool on);
    eng::Sequence reactivaFlor();
};

}  // namespace corvalt
