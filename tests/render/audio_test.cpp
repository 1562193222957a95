// The SDL sound back end's mixing, driven by hand (no device): what plays,
// how loud, where, and for how long.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <fstream>

#include "app/sdl_audio.h"
#include "temp_project.h"
#include "test_world.h"

namespace {

using corvalt::app::SdlAudio;
using corvalt::test::TempProject;
using corvalt::test::TestWorld;

// A mono 16-bit WAV holding `frames` samples of one value.
void writeWav(const std::filesystem::path& file, int frames, short value, std::uint32_t rate = 48000) {
    std::ofstream out(file, std::ios::binary);
    // Writes the value's bytes in the machine's own order, which matches the little-endian fields
    // of a WAV file on a little-endian host.
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus two bytes a sample. 4800 frames give 9636.
    u32(36 + static_cast<std::uint32_t>(frames) * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two-byte samples, so 48000 Hz gives 96000.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(static_cast<std::uint32_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(value));
}

struct Mixed {
    // Interleaved stereo: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
    std::vector<float> buf;
    float peakL = 0, peakR = 0;
};

// Pulls `frames` frames out of the mixer as a device would. This also moves every voice forward,
// so the tests call it to let time pass even when they ignore the result.
Mixed mix(SdlAudio& a, int frames) {
    Mixed m;
    m.buf.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    a.mix(m.buf.data(), frames);
    for (int i = 0; i < frames; ++i) {
        m.peakL = std::max(m.peakL, std::abs(m.buf[static_cast<std::size_t>(i) * 2]));
        m.peakR = std::max(m.peakR, std::abs(m.buf[static_cast<std::size_t>(i) * 2 + 1]));
    }
    return m;
}

struct AudioFixture : ::testing::Test {
    TempProject project;
    TestWorld w;
    // Declared last, so it is destroyed before the world whose log it was given. SetUp builds it
    // only once the sound files exist.
    std::unique_ptr<SdlAudio> audio;
    void SetUp() override {
        writeWav(project.write("data/audio/Blaster.wav", ""), 4800, 16384);  // 0.1 s at half scale
        writeWav(project.write("data/audio/Slow.wav", ""), 2400, 16384, 24000);
        audio = std::make_unique<SdlAudio>(project.root(), w.log());
    }
};

TEST_F(AudioFixture, ACueFileIsConvertedToTheMixerRateAndPlaysOnceAtItsVolume) {
    EXPECT_NEAR(audio->clipLength("Blaster"), 0.1f, 1e-4f);
    EXPECT_NEAR(audio->clipLength("Slow"), 0.1f, 0.002f) << "24 kHz resampled to 48 kHz keeps its length";
    // At 48 kHz the clip is about 4800 stereo frames, so index 4800 lies near its middle, away
    // from any resampling edge.
    EXPECT_NEAR(audio->sample("Slow", false)->frames[4800], 0.5f, 0.02f);
    EXPECT_FALSE(audio->sample("Blaster", false)->placeholder);
    audio->playCue("Blaster", 0.5f);
    const Mixed m = mix(*audio, 1000);
    EXPECT_NEAR(m.buf[1000], 0.25f, 0.01f) << "half-scale samples at volume 0.5";
    EXPECT_NEAR(m.buf[1001], 0.25f, 0.01f) << "mono goes to both ears";
    // Together with the 1000 frames above this makes 5000, past the clip's 4800.
    mix(*audio, 4000);
    EXPECT_EQ(audio->voiceCount(), 0) << "a cue ends with its sound";
}

TEST_F(AudioFixture, EveryCueWithoutAFileIsStillHeard) {
    for (const char* cue : {"chasemusic", "Game Award", "../../etc/passwd", ".hidden"}) {
        const auto s = audio->sample(cue, false);
        EXPECT_TRUE(s->placeholder) << cue;
        EXPECT_GT(s->seconds(), 0.1f) << cue;
        EXPECT_LT(s->seconds(), 0.5f) << "short" << cue;
    }
    EXPECT_NE(audio->sample("Latidos", false)->frames, audio->sample("latidos", false)->frames)
        << "names are told apart";
    audio->playCue("chasemusic");
    EXPECT_GT(mix(*audio, 4800).peakL, 0.05f);
}

TEST_F(AudioFixture, StopEndsEveryInstanceOfACueAndOnlyThatCue) {
    audio->playCue("Blaster");
    audio->playCue("Blaster");
    audio->playCue("clock");
    EXPECT_EQ(audio->voiceCount(), 3);
    // Two of the three voices are Blaster, so one is left. The count drops at once, although a
    // stopped cue still fades out.
    audio->stopCue("Blaster");
    EXPECT_EQ(audio->voiceCount(), 1);
}

TEST_F(AudioFixture, PositionedCuesFallOffWithDistanceAndLeanToTheirSide) {
    auto& near = w.make("Near");
    near.transform().setPosition({0, 0, 1});
    auto& far = w.make("Far");
    far.transform().setPosition({0, 0, 10});
    auto& right = w.make("Right");
    right.transform().setPosition({5, 0, 0});
    auto& gone = w.make("Gone");
    gone.transform().setPosition({0, 0, 100});
    // The listener sits at the origin with +x as its right-hand side.
    audio->setListener({0, 0, 0}, {1, 0, 0});

    // Measures one placement at a time. The earlier cue is stopped and mixed away first, or its
    // tail would add to the next peak; 500 frames stay well inside the 4800-frame clip.
    const auto loudness = [&](eng::GameObject& o) {
        audio->stopCue("Blaster");
        mix(*audio, 1000);  // a stopped cue fades out over a few milliseconds
        audio->playCueAt("Blaster", o);
        return mix(*audio, 500);
    };
    const float n = loudness(near).peakL;
    EXPECT_NEAR(n, 0.5f, 0.01f) << "full volume within a metre";
    // Loudness falls as one over the distance: ten units away gives 0.5 / 10 = 0.05.
    EXPECT_NEAR(loudness(far).peakL, n / 10, 0.01f);
    // One over the distance would still leave 0.005 at 100 units, so exact silence shows that
    // hearing has a limit.
    EXPECT_EQ(loudness(gone).peakL, 0.0f);
    const Mixed r = loudness(right);
    EXPECT_GT(r.peakR, r.peakL * 2) << "a sound on the right is louder in the right ear";

    // The voice follows its object.
    audio->stopCue("Blaster");
    mix(*audio, 1000);
    audio->playCueAt("Blaster", far);
    far.transform().setPosition({0, 0, 1});
    // The move reaches the voice through update(), which has to run before the next mix.
    audio->update(0.016);
    EXPECT_NEAR(mix(*audio, 500).peakL, n, 0.01f);
}

TEST_F(AudioFixture, MasterVolumeScalesEverything) {
    audio->setMasterVolume(0.5f);
    audio->playCue("Blaster");
    EXPECT_NEAR(mix(*audio, 500).peakL, 0.25f, 0.01f);
    audio->setMasterVolume(3);
    // Values above 1 are held at 1.
    EXPECT_EQ(audio->masterVolume(), 1.0f);
}

TEST_F(AudioFixture, ThePlaylistLoopsFadesAndRestarts) {
    audio->playlistChange("musicLv1");
    EXPECT_EQ(audio->playlistClip(), "musicLv1");
    const float len = audio->sample("musicLv1", true)->seconds();
    // Mixes 100 frames past the end of the clip, where a sound that did not loop would be gone.
    mix(*audio, static_cast<int>(len * SdlAudio::kRate) + 100);
    EXPECT_EQ(audio->voiceCount(), 1) << "music loops";
    const float loud = mix(*audio, 48000).peakL;
    EXPECT_GT(loud, 0.01f);

    audio->playlistFade(0, 1.0f);
    audio->update(0.5);
    EXPECT_NEAR(audio->playlistVolume(), 0.5f, 1e-4f);
    // The fade takes one second. Half of it leaves 0.5, and 0.5 + 0.7 overshoots the end, where
    // the volume must stop at 0 and not go below.
    audio->update(0.7);
    EXPECT_EQ(audio->playlistVolume(), 0.0f);
    mix(*audio, 1024);  // the level ramps down across one block
    EXPECT_EQ(mix(*audio, 2000).peakL, 0.0f);
    audio->playlistFade(1, 0);
    EXPECT_EQ(audio->playlistVolume(), 1.0f) << "a fade of no time is immediate";

    const int crossFade = static_cast<int>(SdlAudio::kCrossFade * SdlAudio::kRate) + 100;
    audio->playlistChange("Chase");
    mix(*audio, crossFade);
    EXPECT_EQ(audio->voiceCount(), 1) << "one clip at a time once the cross-fade is over";
    // Asking for the clip already playing starts nothing new: the count is 1 with no mixing in
    // between. A restart does need the cross-fade mixed through before one voice is left.
    audio->playlistChange("Chase");
    EXPECT_EQ(audio->voiceCount(), 1);
    audio->playlistRestart();
    mix(*audio, crossFade);
    EXPECT_EQ(audio->voiceCount(), 1);
}

TEST_F(AudioFixture, ClipVoicesLoopUntilStoppedAndReportTheirState) {
    const eng::VoiceId once = audio->playClip({"Blaster", 1.0f, false, {}});
    const eng::VoiceId looped = audio->playClip({"Blaster", 1.0f, true, {}});
    EXPECT_TRUE(audio->voicePlaying(once));
    // 6000 frames outlast the 4800-frame clip, so the single voice ends while the looping one is
    // 1200 frames into its second pass.
    mix(*audio, 6000);
    EXPECT_FALSE(audio->voicePlaying(once));
    EXPECT_TRUE(audio->voicePlaying(looped));
    // Turning the loop off lets the current pass finish; its remaining 3600 frames fit into the
    // next 6000.
    audio->setVoiceLoop(looped, false);
    mix(*audio, 6000);
    EXPECT_FALSE(audio->voicePlaying(looped));
    const eng::VoiceId quiet = audio->playClip({"Blaster", 1.0f, false, {}});
    // Set before the first mix, so the peak is 0.5 * 0.2 = 0.1 from the start.
    audio->setVoiceVolume(quiet, 0.2f);
    EXPECT_NEAR(mix(*audio, 500).peakL, 0.1f, 0.01f);
    audio->stopVoice(quiet);
    EXPECT_FALSE(audio->voicePlaying(quiet));
}

TEST(SdlAudioDevice, OpensOnTheDummyDriverAndPlaysByItself) {
    // Must be set before openDevice(), since SDL picks its audio driver when audio is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TestWorld w;
    SdlAudio audio(corvalt::test::projectRoot(), w.log());
    if (!audio.openDevice()) GTEST_SKIP() << "no SDL audio, not even the dummy driver";
    audio.playCue("Achievement");
    // 200 waits of 5 ms make one second, so this allows the cue's own length plus a second to
    // spare. The loop ends early once the voice is gone.
    const int waits = static_cast<int>(audio.clipLength("Achievement") * 200) + 200;  // 5 ms each
    for (int i = 0; i < waits && audio.voiceCount() > 0; ++i) SDL_Delay(5);
    EXPECT_EQ(audio.voiceCount(), 0) << "the device's thread mixed the cue to its end";
}

}  // namespace
