#pragma once
// SimpleClick: a button's click cue. It listens to the button on its own
// object from its first frame and plays `mouseDownSound` on each click.

#include <string>

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class SimpleClick : public eng::Component {
public:
    static void describe(eng::TypeBuilder<SimpleClick>& t);
    void start() override;
    std::string mouseDownSound;

private:
    void play();
};

}  // namespace corvalt
