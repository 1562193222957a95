// The mixer's room: walls between a sound and the listener muffle it, the
// level's reverb leaves a tail, and the music changes clips without a gap
// or a click. Everything is measured on the mixer's output, driven by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/sdl_audio.h"
#include "engine/audio/occlusion.h"
#include "engine_physics/physics_fixture.h"
#include "render/temp_project.h"

namespace {

using corvalt::app::SdlAudio;
using corvalt::test::PhysicsScene;
using corvalt::test::TempProject;

constexpr int kBlock = 1024;  // the device's callback size

// A mono 16-bit WAV at 48 kHz of `seconds` of fn(t).
template <class F>
void writeWav(const std::filesystem::path& file, float seconds, F fn) {
    const int frames = static_cast<int>(seconds * SdlAudio::kRate);
    std::ofstream out(file, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + static_cast<std::uint32_t>(frames) * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(SdlAudio::kRate);
    u32(SdlAudio::kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(static_cast<std::uint32_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float v = std::clamp(fn(static_cast<float>(i) / SdlAudio::kRate), -1.0f, 1.0f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
    }
}

// `frames` of output, mixed block by block as the device asks for it.
std::vector<float> run(SdlAudio& a, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (int at = 0; at < frames; at += kBlock) a.mix(out.data() + 2 * at, std::min(kBlock, frames - at));
    return out;
}

float rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = 0) {
    if (to == 0) to = s.size();
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(to - from, 1))));
}

float sine(float f, float t) { return 0.5f * std::sin(2.0f * eng::kPi * f * t); }

// ---- occlusion ----------------------------------------------------------------

struct OcclusionFixture : ::testing::Test {
    TempProject project;
    PhysicsScene scene;
    std::unique_ptr<SdlAudio> audio;
    void SetUp() override {
        writeWav(project.write("data/audio/low.wav", ""), 2.0f, [](float t) { return sine(200, t); });
        writeWav(project.write("data/audio/high.wav", ""), 2.0f, [](float t) { return sine(6000, t); });
        // A wall 3 m ahead of the listener, who stands at the origin facing +z.
        scene.box("Wall", {0, 0, 3}, {10, 4, 0.5f});
        scene.w.step();
        audio = std::make_unique<SdlAudio>(project.root(), scene.w.log());
        audio->setListener({0, 0, 0}, {1, 0, 0});
        audio->setOcclusionProbe(eng::physicsOcclusion(scene.world()));
    }
    // The level of `cue` played at `where`, once the occlusion has settled.
    float level(const char* cue, const eng::Vec3& where) {
        eng::GameObject& o = scene.w.make(std::string("At") + cue);
        o.transform().setPosition(where);
        audio->playCueAt(cue, o);
        audio->update(1.0 / 60);
        run(*audio, 8 * kBlock);
        const float r = rms(run(*audio, 8 * kBlock));
        audio->stopCue(cue);
        scene.world().destroy(o);
        scene.w.step();
        return r;
    }
};

TEST_F(OcclusionFixture, ACueBehindAWallIsQuieterAndDullerThanOneInTheOpenAtTheSameDistance) {
    const eng::Vec3 behindWall{0, 0, 6}, open{0, 0, -6};  // both straight ahead or behind: the same pan
    const float lowOpen = level("low", open), lowBlocked = level("low", behindWall);
    const float highOpen = level("high", open), highBlocked = level("high", behindWall);
    EXPECT_GT(lowOpen, 0.02f);
    EXPECT_LT(lowBlocked, lowOpen * 0.6f) << "a wall takes the level down";
    EXPECT_LT(highBlocked / highOpen, lowBlocked / lowOpen * 0.5f) << "and the highs more than the lows";
}

TEST_F(OcclusionFixture, OcclusionEasesInWithoutAJump) {
    eng::GameObject& o = scene.w.make("Mover");
    o.transform().setPosition({0, 0, -6});
    audio->playCueAt("low", o);
    audio->update(1.0 / 60);
    std::vector<float> out = run(*audio, 4 * kBlock);
    o.transform().setPosition({0, 0, 6});  // goes behind the wall between two blocks
    audio->update(1.0 / 60);
    const std::vector<float> after = run(*audio, 8 * kBlock);
    out.insert(out.end(), after.begin(), after.end());
    float jump = 0;
    for (std::size_t i = 2; i < out.size(); i += 2) jump = std::max(jump, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(jump, 0.04f) << "the 200 Hz tone itself moves at most 0.013 a sample";
}

TEST(Occlusion, OnlySolidThingsBetweenBlockASound) {
    PhysicsScene s;
    s.box("Wall", {0, 0, 3}, {10, 4, 0.5f});
    s.box("Trigger", {0, 0, -3}, {10, 4, 0.5f}, 0, true);
    s.crate("LooseCrate", {3, 0, 0}, {1, 4, 1});
    eng::GameObject& player = s.box("PlayerBody", {0, 0, 1.5f}, {0.6f, 2, 0.6f});
    player.setTag("Player");
    eng::GameObject& hunter = s.box("Hunter", {0, 0, 8}, {1, 2, 1});
    eng::GameObject& eyes = s.w.make("Eyes", &hunter);
    s.w.step();
    struct Case {
        const char* what;
        eng::Vec3 source;
        const eng::GameObject* owner;
        bool blocked;
    };
    for (const Case& c : {
             Case{"a wall", {0, 0, 6}, nullptr, true},
             Case{"a trigger volume", {0, 0, -6}, nullptr, false},
             Case{"a loose prop", {6, 0, 0}, nullptr, false},
             Case{"open air", {-6, 0, 0}, nullptr, false},
             Case{"a wall, with the sounding object inside its own body", {0, 0, 8}, &eyes, true},
         }) {
        EXPECT_EQ(eng::soundBlocked(s.world(), {0, 0, 0}, c.source, c.owner), c.blocked) << c.what;
    }
    // The listener inside its own body, tagged Player, with the wall gone.
    s.world().destroy(*s.w->find("Wall"));
    s.w.step();
    EXPECT_FALSE(eng::soundBlocked(s.world(), {0, 0, 1.5f}, {0, 0, 8}, &eyes)) << "the player's and the hunter's bodies";
}

// ---- the room's reverb -----------------------------------------------------------

TEST(RoomReverb, AWetRoomLeavesATailAndADryOneNone) {
    TempProject project;
    writeWav(project.write("data/audio/knock.wav", ""), 0.05f, [](float t) { return sine(400, t) * 1.6f; });
    corvalt::test::TestWorld w;
    const auto tail = [&](float reverb) {
        SdlAudio a(project.root(), w.log());
        eng::RoomAcoustics room;
        room.reverb = reverb;
        room.reverbTime = 2.0f;
        a.setRoom(room);
        a.playCue("knock");
        const std::vector<float> out = run(a, 48000);
        return rms(out, 2 * 9600, 2 * 24000);  // 0.2 .. 0.5 s: the knock is long over
    };
    EXPECT_EQ(tail(0), 0.0f);
    EXPECT_GT(tail(0.5f), 0.002f);
    EXPECT_GT(tail(1.0f), tail(0.5f));
}

// ---- the music's cross-fade -------------------------------------------------------

struct CrossFadeFixture : ::testing::Test {
    TempProject project;
    corvalt::test::TestWorld w;
    std::unique_ptr<SdlAudio> audio;
    void SetUp() override {
        // Loops of whole cycles: 220 Hz and 330 Hz over one second.
        writeWav(project.write("data/audio/A.wav", ""), 1.0f, [](float t) { return sine(220, t); });
        writeWav(project.write("data/audio/B.wav", ""), 1.0f, [](float t) { return sine(330, t); });
        // C starts at its crest.
        writeWav(project.write("data/audio/C.wav", ""), 1.0f, [](float t) { return sine(220, t + 1.0f / 880); });
        audio = std::make_unique<SdlAudio>(project.root(), w.log());
    }
    // Largest step between neighbouring samples of the left ear.
    static float largestJump(const std::vector<float>& s) {
        float j = 0;
        for (std::size_t i = 2; i < s.size(); i += 2) j = std::max(j, std::abs(s[i] - s[i - 2]));
        return j;
    }
    // Quietest 10 ms of the left ear, by RMS.
    static float quietestWindow(const std::vector<float>& s) {
        float q = 1e9f;
        for (std::size_t at = 0; at + 960 <= s.size(); at += 480) q = std::min(q, rms(s, at, at + 960));
        return q;
    }
};

TEST_F(CrossFadeFixture, ASwitchCrossFadesWithoutAGapOrAClick) {
    audio->playlistChange("A");
    run(*audio, 2 * 48000);  // faded in and steady
    const float steady = rms(run(*audio, 48000));
    // The natural slope of the tones: 2 pi f a / rate, 0.014 (A) and 0.022 (B).
    constexpr float kClick = 0.04f;

    std::vector<float> seam = run(*audio, 4 * kBlock);
    audio->playlistChange("B");
    EXPECT_EQ(audio->musicVoiceCount(), 2) << "the old clip plays on under the new";
    const std::vector<float> fade = run(*audio, 2 * 48000);
    seam.insert(seam.end(), fade.begin(), fade.end());
    EXPECT_LT(largestJump(seam), kClick);
    EXPECT_GT(quietestWindow(seam), steady * 0.6f) << "no gap: equal-power curves keep the level";
    EXPECT_EQ(audio->musicVoiceCount(), 1);
    EXPECT_EQ(audio->playlistClip(), "B");

    // Changing back half-way turns the fading clip round instead of starting it again.
    audio->playlistChange("A");
    std::vector<float> back = run(*audio, 36000);
    audio->playlistChange("B");
    EXPECT_EQ(audio->musicVoiceCount(), 2);
    const std::vector<float> rest = run(*audio, 2 * 48000);
    back.insert(back.end(), rest.begin(), rest.end());
    EXPECT_LT(largestJump(back), kClick);
    EXPECT_GT(quietestWindow(back), steady * 0.6f);

    // A restart starts the clip over through the same cross-fade.
    std::vector<float> restart = run(*audio, 4 * kBlock);
    audio->playlistRestart();
    const std::vector<float> after = run(*audio, 2 * 48000);
    restart.insert(restart.end(), after.begin(), after.end());
    EXPECT_LT(largestJump(restart), kClick);
}

TEST_F(CrossFadeFixture, AFadeOfThePlaylistIsRampedNotStepped) {
    audio->playlistChange("A");
    run(*audio, 2 * 48000);
    std::vector<float> out = run(*audio, kBlock);
    audio->playlistFade(0, 0);  // the harshest: all at once
    const std::vector<float> after = run(*audio, 2 * kBlock);
    out.insert(out.end(), after.begin(), after.end());
    EXPECT_LT(largestJump(out), 0.04f);
    EXPECT_EQ(rms(run(*audio, kBlock)), 0.0f);
}

TEST_F(CrossFadeFixture, StoppingOrStartingALoopMidWaveDoesNotClick) {
    // A bed starts wherever its wave is and is stopped wherever it has got to.
    const eng::VoiceId bed = audio->playClip({"C", 1.0f, true, {}});
    std::vector<float> out = run(*audio, 10 * kBlock + 300);  // mid-block, mid-wave
    audio->stopVoice(bed);
    EXPECT_FALSE(audio->voicePlaying(bed)) << "stopped at once for whoever asks";
    const std::vector<float> after = run(*audio, 4 * kBlock);
    out.insert(out.end(), after.begin(), after.end());
    EXPECT_LT(largestJump(out), 0.04f);
    EXPECT_EQ(rms(run(*audio, kBlock)), 0.0f);
    EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(CrossFadeFixture, ManyLoudSoundsAtOnceRoundOffBelowFullScale) {
    for (int i = 0; i < 6; ++i) audio->playClip({"A", 1.0f, true, {}});  // 3.0 peak together
    const std::vector<float> out = run(*audio, 48000);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::abs(x));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.9f);
}

}  // namespace
