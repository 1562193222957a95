#pragma once
// RoomReverb: the mixer's room, a send bus through eight damped comb
// filters and four all-passes per ear (the ears' delays a little apart, so
// the tail is wide). Its tail time and damping come from the level.

#include <array>
#include <cstddef>
#include <vector>

namespace corvalt::app {

class RoomReverb {
public:
    // `seconds`: the time the tail takes to fall 60 dB; `damping` 0..1: how
    // much faster the highs die. Clears the tail.
    void configure(int rate, float seconds, float damping);
    // Adds the room's answer to the mono send `in` into the interleaved
    // stereo `out`.
    void process(const float* in, float* out, int frames);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t pos = 0;
        float feedback = 0, damp = 0, store = 0;
        float tick(float x);
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t pos = 0;
        float tick(float x);
    };
    std::array<Comb, 8> combL_, combR_;
    std::array<Allpass, 4> passL_, passR_;
    bool ready_ = false;
};

}  // namespace corvalt::app
