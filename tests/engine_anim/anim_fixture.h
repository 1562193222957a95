#pragma once
// Shared pieces of the animation tests: a component that records the
// operations animation events and signals call on it, and controllers and
// timelines built from JSON text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/timeline.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"
#include "test_world.h"

namespace corvalt::test {

class AnimRecorder : public eng::Component {
public:
    static void describe(eng::TypeBuilder<AnimRecorder>& t) {
        t.op("Mark", &AnimRecorder::Mark).op("Ping", &AnimRecorder::Ping).op("Count", &AnimRecorder::Count);
    }
    void Mark(const std::string& s) { calls.push_back(s); frames.push_back(world().time().frameCount); }
    void Ping() { Mark("ping"); }
    void Count(int n) { Mark("count " + std::to_string(n)); }
    void onAnimatorIK(int layer) override { ikLayers.push_back(layer); }
    std::vector<std::string> calls;
    std::vector<int> ikLayers;
    std::vector<std::uint32_t> frames;
};

inline void registerAnimTestTypes(eng::TypeRegistry& r) { r.add<AnimRecorder>("AnimRecorder"); }

template <class A>
std::shared_ptr<A> assetFrom(const std::string& json, eng::Problems* problems = nullptr) {
    eng::Problems own;
    eng::ReadContext ctx;
    ctx.problems = problems ? problems : &own;
    ctx.file = "inline.json";
    const eng::Json j = eng::Json::parse(json, nullptr, true, true);
    auto a = A::load(j, ctx);
    if (!problems) {
        EXPECT_TRUE(own.empty()) << own.text();
    }
    return a;
}

// A world with the recorder type, stepping 1/60 s frames.
struct AnimWorld : TestWorld {
    AnimWorld() : TestWorld({}, 1, registerAnimTestTypes) {}
};

}  // namespace corvalt::test
