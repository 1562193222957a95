// Audio as the game asks for it: cues, the playlist, audio sources, and the
// trace the runner prints.

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/level/registry.h"
#include "temp_dir.h"
#include "test_world.h"

using corvalt::test::TestWorld;

namespace {

using K = eng::AudioEvent::Kind;

// The seven calls land in events() as e[0] to e[6] in call order, so the checks below pick an
// event by the position of its call. The stop with another spelling is e[3]: it is recorded like
// the rest, yet it does not count towards stopped("chasemusic").
TEST(AudioCues, RequestsAreRecordedInOrderWithTheirObjectAndVolume) {
    TestWorld w;
    auto& audio = w.services().audio;
    auto& hunter = w.make("Hunter");
    auto& eyes = w.make("Eyes", &hunter);
    hunter.transform().setPosition({1, 0, 2});
    // Eyes is a child of Hunter, so the event must carry the world position: (1, 0, 2) plus (0,
    // 1.5, 0.1) gives the (1.00, 1.50, 2.10) in the description of e[1].
    eyes.transform().setLocalPosition({0, 1.5f, 0.1f});

    audio.playCue("chasemusic");
    audio.playCueAt("Bote", eyes, 0.2f);
    audio.stopCue("chasemusic");
    audio.stopCue("ChaseMusic");
    audio.playlistChange("musicLv1");
    audio.playlistRestart();
    audio.playlistFade(1.0f, 1.0f);

    const auto& e = audio.events();
    // Fatal on purpose, since the lines below index into the list.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[1].kind, K::PlayAt);
    EXPECT_EQ(e[1].object, "Hunter/Eyes");
    EXPECT_NEAR(e[1].position.y, 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(e[1].volume, 0.2f);
    EXPECT_EQ(audio.played("chasemusic"), 1);
    EXPECT_EQ(audio.stopped("chasemusic"), 1) << "names are case-sensitive";
    EXPECT_EQ(audio.playlistClip(), "musicLv1");
    EXPECT_EQ(audio.playlistVolume(), 1.0f);
    EXPECT_EQ(e[0].describe(), "cue: play 'chasemusic' volume 1");
    EXPECT_EQ(e[1].describe(), "cue: play 'Bote' at Hunter/Eyes (1.00, 1.50, 2.10) volume 0.2");
    EXPECT_EQ(e[2].describe(), "cue: stop 'chasemusic'");
    EXPECT_EQ(e[4].describe(), "music: change to 'musicLv1'");
    EXPECT_EQ(e[5].describe(), "music: restart");
    EXPECT_EQ(e[6].describe(), "music: fade to 1 over 1 s");
}

TEST(AudioSource, PlaysStopsLoopsAndEndsWithItsClip) {
    TestWorld w;
    auto& audio = w.services().audio;
    // The length is given by hand, so the end of the clip can be worked out: playing at 0.25 s,
    // over at 0.25 + 0.3 = 0.55 s.
    audio.setClipLength("doorOpen", 0.5f);
    auto& door = w.make("Door");
    auto& src = door.addComponent<eng::AudioSource>();
    src.clip = "doorOpen";
    EXPECT_FLOAT_EQ(src.clipLength(), 0.5f);
    EXPECT_FALSE(src.isPlaying());

    src.Play();
    EXPECT_TRUE(src.isPlaying());
    w.stepSeconds(0.25);
    EXPECT_TRUE(src.isPlaying());
    w.stepSeconds(0.3);
    EXPECT_FALSE(src.isPlaying()) << "a clip that is not looped ends after its length";

    // At time scale 0 game time stands still, but the 0.6 s step still outlasts the 0.5 s clip.
    // The scale goes back to 1 before the looping part.
    w->setTimeScale(0);
    src.Play();
    w.stepSeconds(0.6);
    EXPECT_FALSE(src.isPlaying()) << "sound runs on real time, also while paused";
    w->setTimeScale(1);

    src.SetLoop(true);
    src.Play();
    // Two seconds are four lengths of the clip, so only the loop can keep it playing.
    w.stepSeconds(2);
    EXPECT_TRUE(src.isPlaying());
    src.SetVolume(0.3f);
    src.PlayOneShot("knock");
    EXPECT_EQ(audio.voicesPlaying(), 2);
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(audio.voicesPlaying(), 0) << "Stop ends the one-shots too";

    // Playing again restarts the clip; disabling the source stops it.
    src.Play();
    // The second Play replaces the voice of the first, so one voice is counted and not two.
    src.Play();
    EXPECT_EQ(audio.voicesPlaying(), 1);
    src.setEnabled(false);
    EXPECT_EQ(audio.voicesPlaying(), 0);

    // Voice numbers keep rising and are not reused: the two plays that ended were 1 and 2, the
    // looped one is 3 and the knock 4. Voice 3 shows volume 1 because SetVolume(0.3f) came after
    // it had started.
    std::vector<std::string> lines;
    for (const auto& e : audio.events()) lines.push_back(e.describe());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "voice 3: play 'doorOpen' at Door (0.00, 0.00, 0.00) volume 1 loop"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "voice 4: play 'knock' at Door (0.00, 0.00, 0.00) volume 0.3"),
              lines.end());
}

TEST(AudioSource, LevelsWireItAndPlayOnAwakePlaysWhenEnabled) {
    TestWorld w;
    const eng::TypeInfo* info = w.registry().find("AudioSource");
    ASSERT_NE(info, nullptr);
    for (const char* f : {"clip", "volume", "loop", "playOnAwake"}) EXPECT_NE(info->field(f), nullptr) << f;
    for (const char* op : {"Play", "PlayOneShot", "Stop", "SetVolume", "SetLoop", "SetClip"})
        EXPECT_NE(info->op(op), nullptr) << op;

    auto& o = w.make("Radio");
    // The object is inactive while the component gets its clip and flag, so both are in place when
    // setActive(true) enables the source and playOnAwake takes effect.
    o.setActive(false);
    auto& src = o.addComponent<eng::AudioSource>();
    src.clip = "static";
    src.playOnAwake = true;
    EXPECT_FALSE(src.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_TRUE(w.registry().invoke(src, "Stop"));
    EXPECT_FALSE(src.isPlaying());

    // Without an audio service every call is silent.
    w->services().audio = nullptr;
    src.Play();
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioCues, TheRunnerTracesCueRequests) {
    corvalt::test::TempDir root;
    corvalt::test::writeFile(root / "levels/Cues.json", R"({ "scene": "Cues", "objects": [
        { "name": "Radio", "position": [1, 2, 3],
          "components": { "AudioSource": { "clip": "static", "playOnAwake": true, "volume": 0.5 } } } ] })");
    // The data folder lies inside the temporary root, so the run leaves the user's own data alone.
    // popen reads standard output alone, and 2>&1 brings the error stream into the same text.
    const std::string cmd = std::string(CORVALT_BINARY) + " run --headless --frames 3 --scene Cues --root " +
                            root.path().string() + " --data-dir " + (root / "user").string() + " --trace cues 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // pclose gives the wait status of the command, which is 0 only for a normal exit with code 0.
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("voice 1: play 'static' at Radio (1.00, 2.00, 3.00) volume 0.5"), std::string::npos) << out;

    // Without the trace, nothing of it.
    const std::string quiet = std::string(CORVALT_BINARY) + " run --headless --frames 3 --scene Cues --root " +
                              root.path().string() + " --data-dir " + (root / "user").string() + " 2>&1";
    p = popen(quiet.c_str(), "r");
    // Emptied so that the trace of the first run cannot be found in the text of the second.
    out.clear();
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    EXPECT_EQ(out.find("voice 1"), std::string::npos) << out;
}

}  // namespace
