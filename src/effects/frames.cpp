/*
 * Averages the per-frame rates over an interval, writes the result to the object's Text and starts
 * the next interval from zero.
 */
#include "effects/frames.h"

#include <cstdio>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

void Frames::describe(eng::TypeBuilder<Frames>& t) { t.field("updateInterval", &Frames::updateInterval); }

void Frames::update() {
    const eng::Time& time = world().time();
    if (left_ < 0) left_ = updateInterval;
    left_ -= time.unscaledDeltaTime;
    // At time scale 1 a 0.02 s frame adds 50; the test avoids dividing by a zero frame time.
    if (time.unscaledDeltaTime > 0) accumulated_ += time.timeScale / time.unscaledDeltaTime;
    ++frames_;
    if (left_ > 0) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Fps : %.2f", frames_ ? accumulated_ / static_cast<float>(frames_) : 0.0f);
    if (auto* text = gameObject().getComponent<eng::Text>()) text->text = buf;
    left_ = updateInterval;
    accumulated_ = 0;
    frames_ = 0;
}
