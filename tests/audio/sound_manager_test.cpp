// The sound manager's operations and the level's audio section, on the
// recording back end.

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "engine/audio/audio.h"
#include "game/game_gestor.h"
#include "render/temp_project.h"
#include "test_world.h"

namespace {

using corvalt::test::TempProject;
using corvalt::test::TestWorld;
using Kind = eng::AudioEvent::Kind;

// The clips switched to since the recording was last cleared, in order and with repeats kept, so a
// switch made twice shows up twice.
std::vector<std::string> changes(const eng::RecordingAudio& audio) {
    std::vector<std::string> out;
    for (const auto& e : audio.events())
        if (e.kind == Kind::PlaylistChange) out.push_back(e.name);
    return out;
}

// The manager belongs to its object in the world; the fixture just keeps a pointer. The reference
// to the recording is bound from w, so w has to stay declared above it.
struct ManagerFixture : ::testing::Test {
    TestWorld w;
    SoundManager* manager = nullptr;
    eng::RecordingAudio& audio = w.services().audio;
    void SetUp() override {
        manager = &w.make("SoundManager").addComponent<SoundManager>();
        w.step();
    }
};

TEST_F(ManagerFixture, MusicNumbersSwitchToTheirClipsAndOthersSwitchNothing) {
    struct Case {
        int pista;
        const char* clip;  // null: nothing
    };
    for (const Case& c : {Case{0, "MusicMenu"}, Case{1, "musicLv1"}, Case{2, "musicLv2"}, Case{3, "Pasillo"},
                          Case{99, "IntroArena"}, Case{100, "LoopArena"}, Case{4, nullptr}, Case{-1, nullptr},
                          Case{101, nullptr}}) {
        // Cleared for each number, so that the list compared below holds this call's switches
        // alone.
        audio.clear();
        manager->PistaFondo(c.pista);
        EXPECT_EQ(manager->pistaNum, c.pista) << "remembered even when it switches nothing";
        EXPECT_EQ(changes(audio), c.clip ? std::vector<std::string>{c.clip} : std::vector<std::string>{})
            << c.pista;
    }
    // The table ended on 101, so a number with a clip is asked for first. The recording is then
    // cleared, and the call without a number has to find the 2 in pistaNum and switch to musicLv2
    // again.
    manager->PistaFondo(2);
    audio.clear();
    manager->PistaFondo();
    EXPECT_EQ(changes(audio), std::vector<std::string>{"musicLv2"}) << "again, the number last asked for";
    std::string error;
    // The same operation reached by its name through the registry, with the number passed as an
    // argument.
    EXPECT_TRUE(w.registry().invoke(*manager, "PistaFondo", 99, &error)) << error;
    EXPECT_EQ(audio.playlistClip(), "IntroArena");
}

TEST_F(ManagerFixture, TheChaseCueTheGameOverClipAndTheDevelopmentKey) {
    manager->ForceChase();
    EXPECT_EQ(audio.played("chasemusic"), 1);
    manager->ForceStopChase();
    EXPECT_EQ(audio.stopped("chasemusic"), 1);
    // The game over goes through the playlist, not through a cue, so it is read from the
    // playlist's clip.
    manager->GameOver();
    EXPECT_EQ(audio.playlistClip(), "Chase");

    // The key stays down over two steps. ForceChase has already played the cue once, so one more
    // makes 2; a key read as held instead of pressed would give 3.
    w.input().setKey(eng::Key::Num5, true);
    w.step();
    w.step();
    EXPECT_EQ(audio.played("chasemusic"), 2) << "once per press";
    w.input().setKey(eng::Key::Num5, false);
    w.step();
    EXPECT_EQ(audio.played("chasemusic"), 2);
}

TEST_F(ManagerFixture, CambioAudioIsTheDirectorsMusicSwitch) {
    manager->CambioAudio(true);
    EXPECT_TRUE(changes(audio).empty()) << "without a director nothing switches";
    GameGestor& director = w.make("GameGestor").addComponent<GameGestor>();
    // The clip to go back to when the chase ends: true switches to Persecucion, false to the name
    // set here.
    director.idGamePlay = "Sewers";
    director.suenaGamePlay = true;
    manager->CambioAudio(true);
    manager->CambioAudio(false);
    EXPECT_EQ(changes(audio), (std::vector<std::string>{"Persecucion", "Sewers"}));
}

TEST_F(ManagerFixture, TheAudioManagerPlaysCuesWithoutPosition) {
    auto& gestor = w.make("GestorAudio").addComponent<GestorAudioManager>();
    std::string error;
    EXPECT_TRUE(w.registry().invoke(gestor, "Play2D", std::string("clock"), &error)) << error;
    EXPECT_TRUE(w.registry().invoke(gestor, "PlayReusable", std::string("tubos"), &error)) << error;
    // Asserted before the events are indexed, since reading past the end of the list would be
    // undefined.
    ASSERT_EQ(audio.events().size(), 2u);
    EXPECT_EQ(audio.events()[0].kind, Kind::Play);
    EXPECT_EQ(audio.events()[1].name, "tubos");
}

TEST(AudioSection, TheLevelSetsTheRoomAndItsBedsPlayWhileItIsLoaded) {
    TempProject project;
    project.write("levels/Wet.json", R"({ "scene": "Wet",
      "audio": { "reverb": 0.5, "reverbTime": 2.8, "damping": 0.3,
                 "ambience": [ "drips", { "clip": "drone", "volume": 0.4 } ], "music": "Wet music" },
      "objects": [] })");
    project.write("levels/Dry.json", R"({ "scene": "Dry", "objects": [] })");
    // Each entry breaks a different rule: a reverb above 1, an unknown key, a bed that is a
    // number, a bed without a clip, and music that is not a name. They match the five messages
    // expected further down.
    project.write("levels/Broken.json", R"({ "scene": "Broken",
      "audio": { "reverb": 2, "damp": 1, "ambience": [ 3, { "volume": 0.5 } ], "music": 7 }, "objects": [] })");
    TestWorld w(project.root());
    eng::RecordingAudio& audio = w.services().audio;

    ASSERT_TRUE(w.load("Wet"));
    EXPECT_FLOAT_EQ(audio.room().reverb, 0.5f);
    EXPECT_FLOAT_EQ(audio.room().reverbTime, 2.8f);
    EXPECT_TRUE(audio.occlusionProbe()) << "the world lends the back end its physics";
    EXPECT_EQ(audio.playlistClip(), "Wet music") << "the level starts on its music";
    // The two beds. The music is playing as well but goes through the playlist and is not counted
    // among the voices.
    EXPECT_EQ(audio.voicesPlaying(), 2);
    bool quietDrone = false;
    // The volume is compared exactly: 0.4 from the level must arrive as the same float as 0.4f,
    // with no gain applied on the way.
    for (const auto& e : audio.events())
        if (e.kind == Kind::VoicePlay && e.name == "drone") quietDrone = e.loop && e.volume == 0.4f;
    EXPECT_TRUE(quietDrone);
    w.stepSeconds(3);
    EXPECT_EQ(audio.voicesPlaying(), 2) << "beds loop";

    // Loaded straight after Wet, so what is checked next is what the change of level takes away
    // and what it leaves.
    ASSERT_TRUE(w.load("Dry"));
    EXPECT_EQ(audio.voicesPlaying(), 0) << "the beds go with their level";
    EXPECT_EQ(audio.room(), eng::RoomAcoustics{}) << "no section: dry";
    EXPECT_EQ(audio.playlistClip(), "Wet music") << "and the music left as it was";

    const std::string problems = w.levels().validateScene("Broken").text();
    for (const char* expected : {"audio.reverb: must lie in 0..1", "audio.damp: unknown key",
                                 "audio.ambience[0]: expected a clip name", "audio.ambience[1]: an ambience bed needs a clip",
                                 "audio.music: expected a playlist clip name"})
        EXPECT_NE(problems.find(expected), std::string::npos) << expected << "\n" << problems;
    // A malformed audio section refuses the level, unlike a name without a sound, which lets it
    // load.
    EXPECT_FALSE(w.load("Broken"));
}

}  // namespace
