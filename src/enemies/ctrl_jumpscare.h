#pragma once
// The jumpscare controllers: one on every state-machine boss. The kill's
// first step freezes the player, sets the kill lens and faces the boss; the
// boss kind's own scene (Jumpscare2) puts the camera on the boss's mount,
// fades to black and ends in the common end, which restarts the boss at
// waypoint 0 on patrol and hands the player to his death (or, in the food
// mission, ends the mission lost).

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class StateController;
class AnimController;

class CtrlJumpscare : public eng::Component {
  public:
    static void describe(eng::TypeBuilder<CtrlJumpscare>& t);
    void start() override;

    virtual void Jumpscare1();
    virtual void Jumpscare2() {}
    virtual void ResetAgent() {}
    void PlayerHit();
    void ComunFinKill();
    // How many kill scenes ran to their common end (tests, traces).
    int killsEnded() const { return killsEnded_; }

    eng::Ref<eng::GameObject> camPosicion;
    eng::Ref<eng::GameObject> camaraEnfoca;
    eng::Ref<AnimController> animCtrl;
    eng::Ref<StateController> mCtroler;
    eng::Vec3 oldCameraEnfoca{0};

  protected:
    // How every kind's kill scene closes: the fade, the camera let go and
    // put back, `beforeEnd` (a kind's own last touch), the common end.
    eng::Sequence closeScene(std::function<void()> beforeEnd = {});
    void mountOn(const std::string& state);
    void fade();
    void release();
    void restore();
    void playSound(const std::string& name);
    void lookAtMe(bool tiembla);

  private:
    int killsEnded_ = 0;
};

class CtrlJumpBoss : public CtrlJumpscare {
  public:
    static void describe(eng::TypeBuilder<CtrlJumpBoss>& t);
    void Jumpscare2() override;
    void ActicaOjos();
    void Robado() { robado = true; }
    void TocandoPalancas();
    void VeteIni();
    void EndDeadBoss();
    eng::Ref<eng::GameObject> Ojo1, Ojo2, PaseAzul, BlockPase;
    bool robado = false;

  private:
    eng::Sequence Scene();
    eng::Sequence CogePase();
};

class CtrlJumpHunter : public CtrlJumpscare {
  public:
    static void describe(eng::TypeBuilder<CtrlJumpHunter>& t);
    void Jumpscare2() override;
    void HideHunter();
    void PlantaClock();
    eng::Ref<eng::GameObject> deadPos;
    std::string effect;
    float timeSpiral = 0.4f;

  private:
    eng::Sequence Scene();
};

class CtrlJumpPeste : public CtrlJumpscare {
  public:
    static void describe(eng::TypeBuilder<CtrlJumpPeste>& t);
    void Jumpscare2() override;
    void DeadPeste();
    eng::Ref<eng::GameObject> Ojo1, Ojo2, kernPeste;

  private:
    eng::Sequence Scene();
};

class CtrlJumpCyborg : public CtrlJumpscare {
  public:
    static void describe(eng::TypeBuilder<CtrlJumpCyborg>& t);
    void Jumpscare2() override;
    void MueveAnda();
    eng::Ref<eng::GameObject> rayos;
    std::string effect;

  private:
    eng::Sequence Scene();
};

class CtrlJumpTempo : public CtrlJumpscare {
  public:
    static void describe(eng::TypeBuilder<CtrlJumpTempo>& t);
    void Jumpscare1() override;
    void Jumpscare2() override;
    void MapaNormal() { ComunFinKill(); }
    void DeadPeste();
    eng::Ref<eng::GameObject> mCamJump, kernPeste;
    std::string effect;

  private:
    eng::Sequence Scene();
};

}  // namespace corvalt
