#pragma once
// GestorMisiones: the mission board, two cards lying on a table. Card 1 is
// the food mission (its back the hunter in another suit, once won), card 2
// the clock boss's mission (its back the other boss, once beaten). Turning a
// card shows its back and offers its mission on the launch button; turning
// an unlocked card's back up chooses that alternative face (saved), turning
// it back un-chooses it. The commander's line on the board says which.
//
// The board is opened by using the table (AbreTablero): the player is held
// and looks at the cards; the screen's buttons (tapped, clicked, or pressed
// from the keyboard and gamepad by its ChoiceKeys) turn the cards
// (PulsaCarta), launch (CargaMisiones) and close (CierraTablero).
//
// A flip turns a card 180 degrees about its z axis over `duration` seconds;
// each card has its own flip, and no card button works while one runs.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Text;
struct Material;
}  // namespace eng

namespace corvalt {

class GestorMisiones : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GestorMisiones>& t);

    void start() override;

    // The card buttons: 1 turn card 1, 2 turn it back, 3 turn card 2, 4 turn
    // it back. Ignored while a flip runs.
    void RotaCarta(int n);
    // A card's button (1 or 2): turns it, or back when it is turned.
    void PulsaCarta(int carta);
    // The launch button: the mission of the turned card.
    void CargaMisiones();
    void AbreTablero();
    void CierraTablero();

    bool busy() const { return flips_[0].running || flips_[1].running; }
    bool abierto() const;

    // ---- scene-set ----
    eng::Ref<eng::GameObject> Carta1, Carta2;
    eng::Ref<eng::Text> TextHari;
    eng::Ref<eng::GameObject> LanzarMision;
    eng::Asset<eng::Material> unLockCard;
    float duration = 0.5f;
    eng::Ref<eng::GameObject> pantalla;  // the board's screen (its buttons)
    eng::Ref<eng::GameObject> vista;     // where the camera looks while it is open

    // ---- state ----
    bool c1Turn = false, c2Turn = false;
    bool carta2unLock = false, carta4unLock = false;
    int tipoMision = 0;

private:
    struct Flip {
        bool running = false;
        float counter = 0;
        eng::Vec3 defaultAngles{0, 0, 0};
    };
    eng::Sequence flip(int card);
    void startFlip(int card);
    eng::GameObject* card(int n) const { return (n == 1 ? Carta1 : Carta2).get(); }
    void say(const std::string& key);
    void launchButton(bool on);
    // The cards lie as the saved choice has them, without a flip.
    void layCards();

    Flip flips_[2];
    eng::Vec3 restAngles_[2]{};
};

}  // namespace corvalt
