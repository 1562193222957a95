#pragma once
// Blink: a warning overlay that pulses. MiStart: from 1 s on, every 2 s,
// `efecto` fades from 0 to 0.4 in 0.2 s, and from 1.2 s on, every 2 s, back
// from 0.4 to 0. UpCanceldate stops both and fades it out from 0.4.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

class UIEffects;

class Blink : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Blink>& t);
    void update() override;
    void MiStart();
    void UpCanceldate();

    eng::Ref<UIEffects> efecto;

    bool blinking() const { return running_; }

private:
    bool running_ = false;
    float clock_ = 0;       // seconds since MiStart
    float nextUp_ = 0, nextDown_ = 0;
};
