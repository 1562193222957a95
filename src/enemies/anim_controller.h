#pragma once
// AnimController: the state-machine boss's animator side. Each play
// operation arms one trigger and resets every other name of `acciones`, so
// at most one stays armed; walking and running also set the agent's speed
// from the boss's stats. It plays the boss's footsteps by the floor's tag
// and runs the lure kick.

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Animator;
}

namespace corvalt {

class StateController;

class AnimController : public eng::Component {
  public:
    enum class BosType { Boss = 0, Hunter = 1, Peste = 2, Tempo = 3, Cybor = 4 };
    static void describe(eng::TypeBuilder<AnimController>& t);

    void awake() override;
    void start() override;

    void Andar();
    void Run();
    void PoseCtrl();
    void Parado();
    void Inicia();
    void JumpScare1();
    void Knocked();
    void PlayAturdido();
    void PlayKick();
    void Palancas();
    void PlayElectro();
    void DeadBoss();
    void CineAnima();
    void Pasos();
    // The trigger armed last (tests, the debug overlay).
    const std::string& lastTrigger() const { return last_; }

    std::vector<std::string> acciones;
    BosType TypeBoss = BosType::Boss;
    std::string pagua, ppiedra, pmadera, pgrava, pcesped;
    std::string teGolpeo, soundEyes, meGolpean, teVeo, randomSound;

    eng::Ref<eng::Animator> animator;
    eng::Ref<StateController> miStCtrl;

  private:
    StateController* ctrl();
    void trigger(const std::string& name, bool paceOne);
    void stopKick();
    eng::Sequence Patada();
    std::string last_;
};

}  // namespace corvalt
