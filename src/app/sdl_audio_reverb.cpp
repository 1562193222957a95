#include "app/sdl_audio_reverb.h"

#include <algorithm>
#include <cmath>

namespace corvalt::app {

namespace {
// Delays in samples at 44.1 kHz, mutually prime-ish so the echoes do not
// pile up on one pitch; the right ear's are longer by kSpread.
constexpr std::array<int, 8> kComb = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kPass = {556, 441, 341, 225};
constexpr int kSpread = 23;
constexpr float kInput = 0.02f;
}  // namespace

float RoomReverb::Comb::tick(float x) {
    const float y = buf[pos];
    store = y * (1.0f - damp) + store * damp;
    buf[pos] = x + store * feedback;
    if (++pos == buf.size()) pos = 0;
    return y;
}

float RoomReverb::Allpass::tick(float x) {
    const float b = buf[pos];
    buf[pos] = x + b * 0.5f;
    if (++pos == buf.size()) pos = 0;
    return b - x;
}

void RoomReverb::configure(int rate, float seconds, float damping) {
    const float scale = static_cast<float>(rate) / 44100.0f;
    const float t = std::max(seconds, 0.05f);
    const auto setComb = [&](Comb& c, int len) {
        const auto n = static_cast<std::size_t>(std::max(1.0f, std::round(static_cast<float>(len) * scale)));
        c.buf.assign(n, 0.0f);
        c.pos = 0;
        c.store = 0;
        // Each trip round the loop loses its share of 60 dB over `seconds`.
        c.feedback = std::pow(10.0f, -3.0f * static_cast<float>(n) / (t * static_cast<float>(rate)));
        c.damp = std::clamp(damping, 0.0f, 1.0f) * 0.7f;
    };
    const auto setPass = [&](Allpass& a, int len) {
        a.buf.assign(static_cast<std::size_t>(std::max(1.0f, std::round(static_cast<float>(len) * scale))), 0.0f);
        a.pos = 0;
    };
    for (std::size_t i = 0; i < kComb.size(); ++i) {
        setComb(combL_[i], kComb[i]);
        setComb(combR_[i], kComb[i] + kSpread);
    }
    for (std::size_t i = 0; i < kPass.size(); ++i) {
        setPass(passL_[i], kPass[i]);
        setPass(passR_[i], kPass[i] + kSpread);
    }
    ready_ = true;
}

void RoomReverb::process(const float* in, float* out, int frames) {
    if (!ready_) return;
    for (int i = 0; i < frames; ++i) {
        const float x = in[i] * kInput;
        float l = 0, r = 0;
        for (std::size_t c = 0; c < combL_.size(); ++c) {
            l += combL_[c].tick(x);
            r += combR_[c].tick(x);
        }
        for (std::size_t p = 0; p < passL_.size(); ++p) {
            l = passL_[p].tick(l);
            r = passR_[p].tick(r);
        }
        out[2 * i] += l;
        out[2 * i + 1] += r;
    }
}

}  // namespace corvalt::app
