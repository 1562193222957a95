#pragma once
// NPCRossem: the greenhouse's character. Before the antidote she asks for
// the three plants ("puz5ite2", and the plants appear); once the greenhouse
// has all three she hands out the antidote. Afterwards she trades the special
// plant, which lies at a random one of its spots: brought back, it earns the
// darts reward and grows again elsewhere; not yet picked, she offers it again.

#include <vector>

#include "engine/core/ref.h"
#include "npc/gestor_npc.h"

namespace corvalt {

class NPCRossem : public GestorNPC {
public:
    static void describe(eng::TypeBuilder<NPCRossem>& t);

    static constexpr const char* kPickupLayer = "PickupObject";

    void onEnable() override;

    void QuesTPlanta();
    // The special plant has been picked.
    void SetPltCogida();

    eng::Ref<eng::GameObject> planta1, planta2, planta3;
    eng::Ref<eng::GameObject> itemAntido;
    bool cogidaPlAnti = false;
    eng::Ref<eng::GameObject> plantSpecial;
    std::vector<eng::Ref<eng::GameObject>> randomSpecial;

private:
    void placeSpecial();
};

}  // namespace corvalt
