/*
 * Turns each frame's pointer states into drag events and holds the stick value that readers see.
 * stamp() is the frame boundary: it copies the raw stick into the stamped one, drops the last
 * frame's drags and moves each pointer's track on, from press through Begin and Step to End.
 * Tracks outlive the frame; the drag list does not.
 */
#include "engine/input/touch.h"

#include <algorithm>

#include "engine/input/input.h"

namespace eng {

void TouchLayer::setStick(Vec2 value) {
    rawStick_ = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
}

float TouchLayer::stickAxis(std::string_view name) const {
    if (name == "Horizontal") return stick_.x;
    if (name == "Vertical") return stick_.y;
    return 0.0f;
}

bool TouchLayer::dragging(int pointer) const {
    auto it = tracks_.find(pointer);
    return it != tracks_.end() && it->second.begun;
}

void TouchLayer::reset() {
    rawStick_ = stick_ = {0, 0};
    tracks_.clear();
    drags_.clear();
}

void TouchLayer::stamp(const std::vector<PointerState>& pointers) {
    stick_ = rawStick_;
    drags_.clear();
    for (const PointerState& p : pointers) {
        if (p.pressed) {
            Track t;
            t.start = t.last = p.position;
            // Decided once, at the press: a finger that later slides off the interface element
            // still starts no drag.
            t.ignored = !uiCompatibility_ && overUi_ && overUi_(p.position);
            tracks_[p.id] = t;
        }
        auto it = tracks_.find(p.id);
        if (it == tracks_.end()) continue;
        Track& t = it->second;
        if (t.ignored) {
            if (!p.held) tracks_.erase(it);
            continue;
        }
        const Vec2 delta = p.position - t.last;
        if (p.held) {
            if (!t.begun) {
                // The second test keeps a still pointer from starting a drag when the threshold is
                // 0.
                if (glm::length(p.position - t.start) >= threshold_ && p.position != t.start) {
                    t.begun = true;
                    drags_.push_back({p.id, DragPhase::Begin, p.position, delta, t.start});
                    // Begin and this Step carry the same delta, so summing both would count the
                    // movement twice.
                    drags_.push_back({p.id, DragPhase::Step, p.position, delta, t.start});
                }
            } else if (delta != Vec2(0, 0)) {
                drags_.push_back({p.id, DragPhase::Step, p.position, delta, t.start});
            }
            t.last = p.position;
        } else {
            if (t.begun) drags_.push_back({p.id, DragPhase::End, p.position, delta, t.start});
            tracks_.erase(it);
        }
    }
}

}  // namespace eng
