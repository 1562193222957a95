#pragma once
// RatCtrl: the rat's run and rest animations, played when its stick starts
// and stops moving it.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Animator;
}

namespace corvalt {

class RatCtrl : public eng::Component {
public:
    static void describe(eng::TypeBuilder<RatCtrl>& t);
    void awake() override;

    void SeMueve();
    void SeDetiene();

    eng::Ref<eng::Animator> animator;
};

}  // namespace corvalt
