// The sound bank: every name the code and the levels use has a real sound
// in data/audio, the validator names a use without one, and the generator
// rebuilds the bank byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "app/sdl_audio.h"
#include "audio/cue_catalogue.h"
#include "game/maps_table.h"
#include "engine/level/sound_names.h"
#include "render/temp_project.h"
#include "run_command.h"
#include "test_world.h"

namespace {

namespace fs = std::filesystem;
using corvalt::test::projectRoot;
using corvalt::test::TempProject;
using corvalt::test::TestWorld;

// Opened in binary so the bytes come back untranslated, which the byte-for-byte comparison at the
// end needs. The empty braces are the end-of-stream iterator; a file that cannot be opened reads
// as an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Goes from a name to its file, then to decoded samples, so a failure tells whether the file is
// absent, undecodable or next to empty.
TEST(SoundBank, EveryCatalogueNameIsARealSoundOfTheBank) {
    TestWorld w;
    corvalt::app::SdlAudio audio(projectRoot(), w.log());
    for (const auto& e : corvalt::audio::catalogue()) {
        const std::string name(e.name);
        // An assertion rather than an expectation: the first name without a file ends the test,
        // before the mixer is asked to decode it.
        ASSERT_FALSE(eng::soundFile(projectRoot(), name).empty()) << name << " (" << e.playedBy << ") has no file";
        const auto s = audio.sample(name, e.kind == corvalt::audio::SoundKind::Clip);
        EXPECT_FALSE(s->placeholder) << name << " does not decode";
        EXPECT_GT(s->seconds(), 0.02f) << name;
    }
    // The numbers PistaFondo turns into a clip; the manager's own test lists the clip for each.
    // The result may be empty, hence the assertion before it is dereferenced.
    for (int n : {0, 1, 2, 3, 99, 100}) {
        const auto clip = corvalt::audio::pistaClip(n);
        ASSERT_TRUE(clip) << n;
        EXPECT_TRUE(corvalt::audio::findInCatalogue(*clip)) << *clip;
    }
    // Adds up the files directly in the folder, without descending. The limit is 20 * 1024 * 1024
    // = 20,971,520 bytes.
    std::uintmax_t bytes = 0;
    for (const auto& f : fs::directory_iterator(projectRoot() / "data" / "audio")) bytes += f.file_size();
    EXPECT_LT(bytes, 20u * 1024 * 1024) << "the bank stays small";
}

TEST(SoundBank, EveryNameTheLevelsUseHasASound) {
    TestWorld w;
    const auto uses = eng::findSoundUses(w.levels(), w.registry());
    std::set<std::string> names;
    for (const auto& u : uses) names.insert(u.name);
    // Guards the check below: a search that found no uses at all would also report no problems.
    // These names must turn up in the list before an empty problem list means anything.
    for (const char* expected : {"sewerDrips", "sewerDrone", "radioBase", "pasoAgua", "hunterGrito", "latidos"})
        EXPECT_TRUE(names.contains(expected)) << expected << " is found where the levels name it";
    const eng::Problems missing = eng::checkSoundUses(uses, projectRoot());
    EXPECT_TRUE(missing.empty()) << missing.text();
}

// The names the code passes as literals to the cue and playlist calls (also
// through a folder's links seam), and the gameplay clips the switcher hands
// the director.
TEST(SoundBank, EveryNameTheCodeUsesIsInTheCatalogue) {
    // One pattern of five alternatives, each with its own capture group for the name.
    // playCue("clock") fills group 1, SoundManager::play(w, "tubos") fills group 2, and a constant
    // such as kDoorCue = "x" fills group 5. A name held in a variable does not match, nor does an
    // empty literal, since a group needs at least one character. A new way of playing sounds needs
    // a new alternative here.
    const std::regex call(
        R"re((?:playCue|playCueAt|stopCue|playlistChange|SoundSonido|SoundSonido3D|StopSonido|Play2D|PlayReusable)\s*\(\s*"([^"]+)")re"
        R"re(|SoundManager::(?:play|playAt|stop)\s*\([^,]+,\s*"([^"]+)")re"
        R"re(|links::sound\s*\([^,]+,\s*"([^"]+)")re"
        R"re(|idGamePlay\s*=\s*"([^"]+)")re"
        R"re(|k\w+(?:Cue|Clip)\s*=\s*"([^"]+)")re");
    int found = 0;
    for (const auto& f : fs::recursive_directory_iterator(projectRoot() / "src")) {
        if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
        // Kept in a named variable because the regex iterator and its matches point into this
        // text; a temporary would be gone before the loop read it.
        const std::string text = readAll(f.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            // Group 0 is the whole match, so the names start at 1. Of the five groups just the one
            // belonging to the alternative that matched is set; the rest are skipped.
            for (std::size_t g = 1; g < it->size(); ++g) {
                if (!(*it)[g].matched) continue;
                ++found;
                const std::string name = (*it)[g].str();
                EXPECT_TRUE(corvalt::audio::findInCatalogue(name))
                    << "'" << name << "' in " << fs::relative(f.path(), projectRoot()).string()
                    << " is not in the cue catalogue (src/audio/cue_catalogue.cpp)";
            }
        }
    }
    // Without a lower bound, a pattern that no longer matched anything would pass the loop above
    // with nothing checked.
    EXPECT_GT(found, 6) << "the search still finds the calls";
}

// The music a map plays on arrival is named in the maps table, not in code.
TEST(SoundBank, EveryMapsMusicIsInTheCatalogue) {
    TestWorld w;
    const corvalt::MapsTable& maps = corvalt::MapsTable::of(w.world());
    int named = 0;
    for (const auto& map : maps.maps) {
        // A map may go without music; it is neither looked up nor counted towards the minimum
        // below.
        if (map.music.empty()) continue;
        ++named;
        EXPECT_TRUE(corvalt::audio::findInCatalogue(map.music)) << map.id << ": '" << map.music << "'";
    }
    EXPECT_GE(named, 5) << "the table still names the maps' music";
}

TEST(SoundBank, TheValidatorNamesEveryUseWithoutASoundAndTheLevelStillLoads) {
    TempProject project;
    project.write("data/audio/real.wav", "RIFF");  // existence is what counts
    // Five places for a sound: the beds "real" and "noBed", the Radio's clip, the Button's event
    // argument and Quiet's empty clip. The first has a file and the last names nothing, which
    // leaves three problems.
    project.write("levels/Room.json", R"({
      "scene": "Room",
      "audio": { "reverb": 0.3, "ambience": [ "real", { "clip": "noBed", "volume": 0.5 } ] },
      "objects": [
        { "name": "Radio", "components": { "AudioSource": { "clip": "noClip" }, "SoundManager": {} } },
        { "name": "Button", "components": {
            "EventTimer": { "onFire": [ { "target": "Radio", "op": "SoundManager.SoundSonido", "arg": "noCue" } ] } } },
        { "name": "Quiet", "components": { "AudioSource": { "clip": "" } } }
      ] })");
    TestWorld w(project.root());
    const eng::Problems p = w.levels().validateAll();
    const std::string text = p.text();
    // The exact count shows that "real" and the empty clip are not reported; the searches below
    // could not tell.
    EXPECT_EQ(p.size(), 3u) << text;
    EXPECT_NE(text.find("levels/Room.json: audio.ambience: no sound 'noBed'"), std::string::npos) << text;
    EXPECT_NE(text.find("levels/Room.json: Radio: AudioSource.clip: no sound 'noClip'"), std::string::npos) << text;
    // Here the name is the argument of an operation called by an event, so the validator must know
    // that SoundSonido takes a sound.
    EXPECT_NE(text.find("Button: EventTimer.onFire: SoundManager.SoundSonido: no sound 'noCue'"), std::string::npos)
        << text;
    EXPECT_TRUE(w.load("Room")) << "a missing sound plays a placeholder; it does not keep the level from loading";
}

TEST(SoundBank, CuesListsEveryNameWithItsFileAndWhoUsesIt) {
    // Runs the command itself, so the exit status is under test too: 0 when every name has a
    // sound, 1 when one has none.
    const auto ok = corvalt::test::runCorvalt("cues --root " + projectRoot().string());
    EXPECT_EQ(ok.status, 0) << ok.out;
    // One sample of each kind of entry: a name, its file, a use in a level, a use in a template, a
    // use from code, and the closing count.
    for (const char* line : {"sewerDrips", "data/audio/sewerDrips.ogg", "levels/2StSewer.json: audio.ambience",
                             "levels/templates/SewerHunter.json: SewerHunter/Hunter EnemyAI.randomSound",
                             "SoundManager.PistaFondo(99)", "0 without a sound"})
        EXPECT_NE(ok.out.find(line), std::string::npos) << line << "\n" << ok.out;

    TempProject project;
    project.write("levels/Room.json", R"({ "scene": "Room", "audio": { "ambience": [ "nowhere" ] }, "objects": [] })");
    const auto missing = corvalt::test::runCorvalt("cues --root " + project.root().string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("nowhere"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("(no sound)"), std::string::npos) << missing.out;
}

TEST(SoundBank, TheGeneratorRebuildsTheBankByteForByte) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed (scripts/setup)";
    TempProject out;
    const fs::path dir = out.root() / "bank";
    // Both paths are quoted for the shell so that a space in either does not split the command.
    const std::string cmd = "'" + (projectRoot() / "scripts" / "make-sounds").string() + "' '" + dir.string() + "'";
    // Must hold before going on: listing a folder the script did not make would throw.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // Sets, because a directory is listed in no particular order.
    std::set<std::string> built, kept;
    for (const auto& f : fs::directory_iterator(dir)) built.insert(f.path().filename().string());
    for (const auto& f : fs::directory_iterator(projectRoot() / "data" / "audio"))
        kept.insert(f.path().filename().string());
    EXPECT_EQ(built, kept) << "the generator makes exactly the bank's files";
    for (const auto& name : built) {
        // A file on one side alone has already failed the comparison of names; here just the
        // shared ones are compared.
        if (!kept.contains(name)) continue;
        // Compared inside EXPECT_TRUE so that a difference prints the file's name and not two
        // audio files' worth of bytes.
        EXPECT_TRUE(readAll(dir / name) == readAll(projectRoot() / "data" / "audio" / name))
            << name << " differs from data/audio: rerun scripts/make-sounds and commit";
    }
}

}  // namespace
