/*
 * Runs the flower quest as a small state machine on florPick. onEnable loads the step from the
 * saved keys, FlowerQuest acts on it and saves the next one, and reactivaFlor says the follow-up
 * line five seconds later and sets whether the rose can be used.
 */
#include "npc/npc_drink.h"

#include "engine/scene/world.h"
#include "npc/npc_links.h"

namespace corvalt {

void NPCDrink::describe(eng::TypeBuilder<NPCDrink>& t) {
    t.base<GestorNPC>()
        .field("posLuego", &NPCDrink::posLuego)
        .field("florPick", &NPCDrink::florPick)
        .field("imRose", &NPCDrink::imRose)
        .field("Rose", &NPCDrink::Rose)
        .field("tengoSpeed", &NPCDrink::tengoSpeed)
        .op("FlowerQuest", &NPCDrink::FlowerQuest)
        .op("CambiaSpeak", &NPCDrink::CambiaSpeak)
        .op("CambiaPos", &NPCDrink::CambiaPos);
}

void NPCDrink::onEnable() {
    playIdle();
    florPick = npclinks::flowerStep(world());
    if (florPick == 3 && imRose) roseUsable(false);
}

void NPCDrink::roseUsable(bool on) {
    if (eng::GameObject* rose = Rose.get()) rose->setLayer(on ? kDefaultLayer : kHiddenLayer);
}

void NPCDrink::FlowerQuest() {
    switch (florPick) {
        case 0:
            // The step saved is the next one; this talk stays on step 0.
            roseUsable(false);
            // The field stays 0 until the character is enabled again, so another talk before that
            // repeats this step.
            npclinks::saveFlowerStep(world(), 1);
            say("DanLore1");
            startSequence("ReactivaFlor", reactivaFlor());
            break;
        case 1:
            say("DanActivated");
            roseUsable(true);
            break;
        case 2:
            roseUsable(false);
            // The speed is saved before step 3, so an interruption between the two saves leaves
            // step 2 and the reward can be earned again.
            npclinks::saveSpecialSpeed(world());
            npclinks::saveFlowerStep(world(), 3);
            florPick = 3;
            // The saved flag is for later starts; this call changes the player already in the
            // level.
            npclinks::giveSpecialSpeed(world());
            say("DanLore2");
            tengoSpeed = true;
            startSequence("ReactivaFlor", reactivaFlor());
            break;
        default: break;  // rewarded: nothing more to say
    }
}

eng::Sequence NPCDrink::reactivaFlor() {
    co_await eng::wait(kReactivaFlorSeconds);
    // tengoSpeed tells the two waits apart: false after step 0, true after the reward.
    if (tengoSpeed) {
        say("DanFinished");
        roseUsable(false);
    } else {
        say("DanActivated");
        roseUsable(true);
    }
    if (florPick == 3) roseUsable(false);
}

void NPCDrink::CambiaSpeak() {
    if (florPick == 0 && imRose) return;
    fadeTo(animSpeak, kFade);
}

void NPCDrink::CambiaPos() {
    eng::GameObject* later = posLuego.get();
    if (!later) {
        log().warning("NPCDrink:: posLuego is not set; '" + gameObject().name() + "' stays");
        return;
    }
    transform().setPosition(later->transform().position());
    transform().setRotation(later->transform().rotation());
}

}  // namespace corvalt
