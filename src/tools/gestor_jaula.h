#pragma once
// GestorJaula: the rat's cage. Set on its spot (a trigger tagged
// "SitioJaula") it stands upright; the first time it also stays there for
// good (its box off, its body kinematic) and the director plays the rat
// video.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class GestorJaula : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GestorJaula>& t);
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;

    bool iniciado = false;  // the rat video has been played

private:
    void onSpot(eng::Collider& other);
};

}  // namespace corvalt
