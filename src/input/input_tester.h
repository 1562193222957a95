#pragma once
// InputTester: a development overlay kept across scene loads. Space pauses
// and resumes the game (showing a pause indicator); while running, the
// results text is cleared every frame, Backspace empties the data log, and a
// data log grown past maxStringLengh characters drops its first half.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class Text;
}

namespace corvalt {

class InputTester : public eng::Component, public eng::SingleInstance<InputTester> {
public:
    static void describe(eng::TypeBuilder<InputTester>& t);

    void awake() override;
    void start() override;
    void update() override;

    bool paused() const { return paused_; }

    int maxStringLengh = 1024;
    eng::Ref<eng::Text> inputResults;
    eng::Ref<eng::Text> dataLog;
    eng::Ref<eng::GameObject> pauseIndicator;

private:
    bool paused_ = false;
};

}  // namespace corvalt
