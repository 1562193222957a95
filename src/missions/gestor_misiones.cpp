/*
 * Runs the two-card mission board. start reads the unlock flags and remembers how each card rests,
 * and layCards then places the cards from the saved choice whenever the board opens, so start has
 * to come first. A press goes from PulsaCarta to RotaCarta, which starts the flips, moves the turn
 * flags at once, saves the choice of face and sets tipoMision; CargaMisiones turns that number
 * into a scene and travels there. The flips play out over later frames, and busy() keeps opening
 * and card buttons out until they end.
 */
#include "missions/gestor_misiones.h"

#include <algorithm>

#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/loc/localisation.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "missions/missions_links.h"

namespace corvalt {

namespace {

// Added for both directions: a card turned back gains another half turn and ends a full 360
// degrees from its rest pose.
constexpr eng::Vec3 kTurn{0, 0, 180};

}  // namespace

void GestorMisiones::describe(eng::TypeBuilder<GestorMisiones>& t) {
    t.field("Carta1", &GestorMisiones::Carta1)
        .field("Carta2", &GestorMisiones::Carta2)
        .field("TextHari", &GestorMisiones::TextHari)
        .field("LanzarMision", &GestorMisiones::LanzarMision)
        .field("unLockCard", &GestorMisiones::unLockCard)
        .field("duration", &GestorMisiones::duration)
        .field("pantalla", &GestorMisiones::pantalla)
        .field("vista", &GestorMisiones::vista)
        .op("RotaCarta", &GestorMisiones::RotaCarta)
        .op("PulsaCarta", &GestorMisiones::PulsaCarta)
        .op("CargaMisiones", &GestorMisiones::CargaMisiones)
        .op("AbreTablero", &GestorMisiones::AbreTablero)
        .op("CierraTablero", &GestorMisiones::CierraTablero);
}

// The flag names do not follow the card numbers: carta2unLock belongs to card 1 and carta4unLock
// to card 2. The saved keys are paired the same way.
void GestorMisiones::start() {
    const missionlinks::Unlocks unlocked = missionlinks::unlocks(world());
    carta2unLock = unlocked.card1;
    carta4unLock = unlocked.card2;
    for (int n = 1; n <= 2; ++n) {
        eng::GameObject* c = card(n);
        if (!c) {
            log().warning("GestorMisiones:: Carta" + std::to_string(n) + " is not set; its button does nothing");
            continue;
        }
        // Taken before anything has turned the card. layCards builds on these angles and not on
        // the current ones, so opening the board repeatedly never adds up turns.
        restAngles_[n - 1] = c->transform().localEulerAngles();
        const bool unlockedCard = n == 1 ? carta2unLock : carta4unLock;
        if (unlockedCard && unLockCard)
            if (auto* body = c->getComponent<eng::MeshRenderer>()) body->setSharedMaterial(unLockCard);
    }
    layCards();
}

bool GestorMisiones::abierto() const {
    const eng::GameObject* screen = pantalla.get();
    return screen && screen->activeInHierarchy();
}

// ---- the board's screen ------------------------------------------------------------

void GestorMisiones::AbreTablero() {
    // layCards clears the flip records, which a running flip still reads and writes through a
    // reference, so the board cannot be laid while a card moves.
    if (busy()) return;
    layCards();
    // No mission is chosen on opening, even when a card lies turned by its saved choice. For such
    // a card the first press turns it back, and the second turns it again and offers its mission.
    tipoMision = 0;
    launchButton(false);
    say("HariQueMs0");
    if (eng::GameObject* screen = pantalla.get()) screen->setActive(true);
    missionlinks::holdPlayerAt(vista ? vista.get() : &gameObject());
    eng::trace(world().services(), "missions", "board open");
}

void GestorMisiones::CierraTablero() {
    if (eng::GameObject* screen = pantalla.get()) screen->setActive(false);
    missionlinks::releasePlayer();
    eng::trace(world().services(), "missions", "board closed");
}

void GestorMisiones::layCards() {
    // Each card shows its back when its alternative face is the one in use.
    const missionlinks::InUse used = missionlinks::inUse(world());
    // Both flags are needed: a card saved as in use but not unlocked still lies front up.
    c1Turn = carta2unLock && used.card1;
    c2Turn = carta4unLock && used.card2;
    for (int n = 1; n <= 2; ++n) {
        flips_[n - 1] = {};
        if (eng::GameObject* c = card(n))
            c->transform().setLocalEulerAngles(restAngles_[n - 1] + ((n == 1 ? c1Turn : c2Turn) ? kTurn : eng::Vec3{}));
    }
}

// ---- the cards --------------------------------------------------------------------------

void GestorMisiones::PulsaCarta(int carta) {
    // Odd numbers turn a card and even ones turn it back. With card 2 already turned,
    // PulsaCarta(2) calls RotaCarta(4).
    if (carta == 1)
        RotaCarta(c1Turn ? 2 : 1);
    else if (carta == 2)
        RotaCarta(c2Turn ? 4 : 3);
    else
        log().warning("GestorMisiones:: there is no card " + std::to_string(carta));
}

void GestorMisiones::RotaCarta(int n) {
    if (busy()) return;
    // A card already lying the asked way stays.
    if ((n == 1 && c1Turn) || (n == 2 && !c1Turn) || (n == 3 && c2Turn) || (n == 4 && !c2Turn)) return;
    switch (n) {
        case 1:
            startFlip(1);
            c1Turn = true;
            // Turning card 1 always lays card 2 back, so both flips may run at once.
            if (c2Turn) {
                startFlip(2);
                c2Turn = false;
                // Card 2 shows its classic face again: its alternative is no longer chosen.
                missionlinks::setInUse(world(), 2, false);
            }
            // A locked card can be turned and its mission launched all the same; being locked only
            // changes the line and leaves the saved choice alone.
            if (carta2unLock) {
                say("HariQuesMs2");
                missionlinks::setInUse(world(), 1, true);
            } else {
                say("HariQueMs3");
            }
            launchButton(true);
            tipoMision = 1;
            break;
        case 2:
            log().info("Mostrando Cara Classic Hunter");
            c1Turn = false;
            // Hiding the button is what withdraws the mission here, as tipoMision keeps its last
            // number.
            launchButton(false);
            say("HariQueMs1");
            startFlip(1);
            missionlinks::setInUse(world(), 1, false);
            break;
        case 3:
            log().info("Mostrando Cara Classic Peste");
            startFlip(2);
            c2Turn = true;
            // Card 1 goes back only while it is locked. An unlocked one stays turned and keeps its
            // saved choice, so both alternative faces can be in use together.
            if (c1Turn && !carta2unLock) {
                startFlip(1);
                c1Turn = false;
            }
            if (carta4unLock) {
                say("HariQ2Ms2");
                missionlinks::setInUse(world(), 2, true);
            } else {
                say("HariQ2Ms3");
            }
            launchButton(true);
            tipoMision = 2;
            break;
        case 4:
            missionlinks::setInUse(world(), 2, false);
            log().info("Mostrando Cara Nueva Hunter");
            c2Turn = false;
            launchButton(false);
            startFlip(2);
            say("HariQ2Ms4");
            break;
        default:
            log().warning("GestorMisiones:: RotaCarta(" + std::to_string(n) + ") is no card button (1 to 4)");
            return;
    }
    eng::trace(world().services(), "missions", "card " + std::to_string(n));
}

void GestorMisiones::startFlip(int n) {
    // flip uses the card without checking it. When the card is not set, the turn flags, the line
    // and the launch button still change and only the movement is left out.
    if (!card(n)) return;
    // Each card has its own sequence name, so the two can turn in the same frames.
    startSequence("Flip" + std::to_string(n), flip(n));
}

// Interpolates from the angles found at the start to a half turn further. With duration 0.5 and
// frames of 0.25 s, the first step gives t = 0.5 (90 degrees) and the second t = 1 (180 degrees),
// which ends the loop.
eng::Sequence GestorMisiones::flip(int n) {
    Flip& f = flips_[n - 1];
    eng::GameObject* c = card(n);
    f.running = true;
    f.counter = 0;
    f.defaultAngles = c->transform().localEulerAngles();
    const eng::Vec3 target = f.defaultAngles + kTurn;
    while (f.counter < duration) {
        f.counter += world().time().deltaTime;
        // The clamp makes the last step land exactly on the target: a counter of 0.6 over 0.5
        // would otherwise overshoot to 216 degrees.
        const float t = duration > 0 ? std::clamp(f.counter / duration, 0.0f, 1.0f) : 1.0f;
        c->transform().setLocalEulerAngles(f.defaultAngles + (target - f.defaultAngles) * t);
        // No wait after the last step, so running clears in the same frame the card arrives.
        if (f.counter < duration) co_await eng::nextFrame();
    }
    // With no duration the loop never runs, so the card is put in place here.
    if (duration <= 0) c->transform().setLocalEulerAngles(target);
    f.running = false;
}

// ---- launching -----------------------------------------------------------------------------

void GestorMisiones::CargaMisiones() {
    const std::string scene = missionlinks::missionScene(world(), tipoMision);
    if (scene.empty()) return;  // no card turned
    // Tested before the screen closes, so a refusal leaves the player at the board with a line
    // that explains it.
    if (!world().hasScene(scene)) {
        // Mission 2's map is not in the game yet: say so, and stay on the board.
        eng::trace(world().services(), "missions", "mission " + std::to_string(tipoMision) + " refused (" + scene +
                                                       " not built)");
        say("missionNotBuilt");
        return;
    }
    eng::trace(world().services(), "missions", "launch " + std::to_string(tipoMision) + " to " + scene);
    if (eng::GameObject* screen = pantalla.get()) screen->setActive(false);
    missionlinks::launch(world(), scene);
}

void GestorMisiones::say(const std::string& key) {
    eng::Text* text = TextHari.get();
    if (!text) return;
    const eng::Localisation* loc = world().services().localisation;
    // Without a localisation service the key itself is shown.
    text->text = loc ? loc->text(key) : key;
}

void GestorMisiones::launchButton(bool on) {
    if (eng::GameObject* b = LanzarMision.get()) b->setActive(on);
}

}  // namespace corvalt
