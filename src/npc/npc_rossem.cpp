/*
 * Runs the plant quest, with the run's flags choosing the stage on each talk. The antidote flag is
 * tested first, so once it is set the talks stay with the special plant, where cogidaPlAnti
 * decides between reward and offer. Enabling the character moves that plant to a random spot.
 */
#include "npc/npc_rossem.h"

#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "npc/npc_links.h"

namespace corvalt {

void NPCRossem::describe(eng::TypeBuilder<NPCRossem>& t) {
    t.base<GestorNPC>()
        .field("planta1", &NPCRossem::planta1)
        .field("planta2", &NPCRossem::planta2)
        .field("planta3", &NPCRossem::planta3)
        .field("itemAntido", &NPCRossem::itemAntido)
        .field("cogidaPlAnti", &NPCRossem::cogidaPlAnti)
        .field("plantSpecial", &NPCRossem::plantSpecial)
        .field("randomSpecial", &NPCRossem::randomSpecial)
        .op("QuesTPlanta", &NPCRossem::QuesTPlanta)
        .op("SetPltCogida", &NPCRossem::SetPltCogida);
}

void NPCRossem::onEnable() {
    playIdle();
    if (plantSpecial) placeSpecial();
}

void NPCRossem::placeSpecial() {
    eng::GameObject* plant = plantSpecial.get();
    if (!plant || randomSpecial.empty()) return;
    // The size is passed as the upper bound, so the index relies on range leaving that bound out:
    // three spots must give 0, 1 or 2.
    const auto at = static_cast<std::size_t>(world().random().range(0, static_cast<int>(randomSpecial.size())));
    if (eng::GameObject* spot = randomSpecial[at].get()) plant->transform().setPosition(spot->transform().position());
}

void NPCRossem::SetPltCogida() { cogidaPlAnti = true; }

void NPCRossem::QuesTPlanta() {
    const npclinks::RunFlags run = npclinks::runFlags();
    eng::GameObject* plant = plantSpecial.get();
    if (run.antidoto) {
        if (cogidaPlAnti) {
            say("RewardReload");
            if (!npclinks::dartsReward()) log().warning("NPCRossem:: no AdsGestion in this level; the darts wait");
            // The plant gets its next spot now but stays hidden; clearing cogidaPlAnti makes the
            // next talk take the other branch, which shows it.
            placeSpecial();
            if (plant) {
                plant->setParent(nullptr);
                plant->setActive(false);
            }
            cogidaPlAnti = false;
        } else {
            say("giveNewPlant");
            if (plant) {
                const int pickup = world().layers().layer(kPickupLayer);
                // A negative number means that the scene has no such layer; the plant then keeps
                // its present layer and is still shown.
                if (pickup >= 0)
                    plant->setLayer(pickup);
                else
                    log().warning(std::string("NPCRossem:: the scene names no layer '") + kPickupLayer + "'");
                plant->setParent(nullptr);
                plant->setActive(true);
            }
        }
        return;
    }
    // The greenhouse's three plants are in: the antidote is hers to give.
    if (run.has3Plants) {
        if (eng::GameObject* antidote = itemAntido.get()) antidote->setActive(true);
        setUsable(false);
        // This mark moves later talks on to the special plant.
        npclinks::markAntidote();
        return;
    }
    say("puz5ite2");
    for (const auto* p : {&planta1, &planta2, &planta3})
        if (eng::GameObject* o = p->get()) o->setActive(true);
}

}  // namespace corvalt
