#pragma once
// QuitaLightBeam: the switch of a level's expensive light effects. Before
// the first frame and whenever the settings screen says they changed
// (Cambiado), the light beams and dust are on exactly when the saved
// "fxluces" is 1, and the particle objects are active exactly when the
// saved "Calidad" is not 0.

#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class GameObject;
}

class QuitaLightBeam : public eng::Component {
public:
    static void describe(eng::TypeBuilder<QuitaLightBeam>& t);
    void start() override { Cambiado(); }
    void Cambiado();

    std::vector<eng::Ref<eng::GameObject>> luces;     // volumetric light beams
    std::vector<eng::Ref<eng::GameObject>> polvitos;  // volumetric dust
    std::vector<eng::Ref<eng::GameObject>> Particulas;
};
