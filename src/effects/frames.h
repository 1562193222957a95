#pragma once
// Frames: an on-screen frame counter. Every `updateInterval` seconds the
// object's Text shows "Fps : " and the average of time scale over frame
// time during the interval, with two decimals.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

class Frames : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Frames>& t);
    void update() override;

    float updateInterval = 0.5f;

private:
    float accumulated_ = 0;
    int frames_ = 0;
    float left_ = -1;
};
