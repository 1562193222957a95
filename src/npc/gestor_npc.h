#pragma once
// GestorNPC: a character the player talks to. Used, it turns to the player
// (about its vertical axis only), the camera turns to its head, it plays
// its talking state and says its lines through the director's message line
// (by localization key: it has no text of its own). What it says depends on
// the run's progress on the level switcher: a hint, the mission offer (with
// the yes/no of the dialogue window), the map for travel, the ending.
//
// Which operation a character runs is set in the level, on its interaction
// or on buttons. Talking disables its collider (`miBox`) so it cannot be
// used again mid-talk; `Reactiva` enables it again five seconds later.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Animator;
class Collider;
}  // namespace eng

namespace corvalt {

class DialogoNPC;

class GestorNPC : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GestorNPC>& t);

    static constexpr float kReactivaSeconds = 5.0f;
    static constexpr float kDamneSeconds = 4.0f;
    static constexpr float kFade = 0.2f;

    void awake() override;
    void onEnable() override;

    // The main talk: the mission offer, or the hint of the run's progress,
    // or the ending.
    void CheckMision();
    // The mission offer accepted / declined (the dialogue window's answers).
    void IniciaMision();
    void RechazaMision();
    void CargaMapa(const std::string& escena);
    // Offers travel: "wantTravel", and the map opens a second later.
    void NpcMapa(int Siguiente);
    void Terminus1();
    void SoloPista(const std::string& pista);
    void FraseRandom();
    void FraseRandom2();
    void SetAntidoto();

    // ---- scene-set ----
    std::string Name;
    eng::Ref<eng::GameObject> miHead;
    std::string animIdle = "Idle", animSpeak = "Speak", animNo = "No", animYes = "Yes";
    int NextStep = 0;
    bool videoVisto = false;
    // The mission offer's window (with its yes and no buttons); the
    // director's screens carry it.
    eng::Ref<DialogoNPC> dialogo;

    // ---- taken from the character's own object ----
    eng::Animator* anim() const { return anim_; }
    eng::Collider* miBox() const { return box_; }

protected:
    // For the characters built on this one.
    void say(const std::string& key);
    void setUsable(bool on);
    void fadeTo(const std::string& state, float seconds);
    void playIdle();
    eng::Sequence reactiva();

private:
    void facePlayer();
    void lookAtMe();
    eng::Sequence randomInit();
    eng::Sequence damneCtrl();
    eng::Sequence abreMapa(float delay);
    eng::Sequence nextFrase();

    eng::Animator* anim_ = nullptr;
    eng::Collider* box_ = nullptr;
};

}  // namespace corvalt
