/*
 * Answers three questions from fixed tables: which sound names the game knows, which clip belongs
 * to a track number, and which component fields and operations carry sound names. The first two
 * are looked up by linear search and have a defined answer for an unknown key, null or no value.
 * The third is copied into strings and handed to a type registry. The tables are constants
 * compiled in, so lookups need no set-up and no order of calls, and what they return stays valid
 * for the whole run.
 */
#include "audio/cue_catalogue.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/level/registry.h"

namespace corvalt::audio {

namespace {

using K = SoundKind;

// The array's length is deduced from its entries, so a new sound needs just a new line here. An
// entry gives the name, its kind (Cue, Bed for looping and ambience sounds, Clip for the playlist)
// and a note on where it is used; the functions below match on the name alone. Names are
// case-sensitive and some differ in case only: latidos and Latidos are two entries. Keep names
// unique, as findInCatalogue() stops at the first match and would never reach a second entry of
// the same name.
constexpr std::array kCatalogue = {
    // ---- cues the code plays by name ----
    CatalogueEntry{"Achievement", K::Cue, "food-store mission: the kill count completes"},
    CatalogueEntry{"apagaMaquina", K::Cue, "Terminus machine: blocks removed (stopped when it moves)"},
    CatalogueEntry{"ataquePirata", K::Cue, "final boss jumpscare"},
    CatalogueEntry{"Blaster", K::Cue, "dart weapon shot"},
    CatalogueEntry{"boomClock", K::Cue, "shooting boss heartbeat, step 2"},
    CatalogueEntry{"BotonCodigo", K::Cue, "Terminus code buttons"},
    CatalogueEntry{"Bote", K::Cue, "Peste and final-boss jumpscares: eyes lighting up"},
    CatalogueEntry{"caeTapa", K::Cue, "screw cover: the sixth screw"},
    CatalogueEntry{"chasemusic", K::Cue, "SoundManager: ForceChase, ForceStopChase, development key 5"},
    CatalogueEntry{"cheers", K::Cue, "shooting boss defeated"},
    CatalogueEntry{"chocamos", K::Cue, "simple AI collision"},
    CatalogueEntry{"chocque", K::Cue, "GameGestor: a robot hits the player"},
    CatalogueEntry{"clock", K::Cue, "level timer, each second"},
    CatalogueEntry{"ComeHere", K::Cue, "shooting boss: end of its pose"},
    CatalogueEntry{"deadHunter", K::Cue, "ending reward sequence"},
    CatalogueEntry{"Disparo2", K::Cue, "shooting boss shots"},
    CatalogueEntry{"explo1", K::Cue, "breakable clock material destroyed"},
    CatalogueEntry{"explosion02", K::Cue, "GameGestor: rat-bomb explosion"},
    CatalogueEntry{"fxascensormadera", K::Cue, "lift moving"},
    CatalogueEntry{"Game Award", K::Cue, "antidote mixing: a dose given"},
    CatalogueEntry{"GasLeak", K::Cue, "Peste jumpscare: eyes"},
    CatalogueEntry{"Golpe", K::Cue, "state-machine boss stunned"},
    CatalogueEntry{"goodLuck", K::Cue, "crafting character's first encouragement"},
    CatalogueEntry{"huesos", K::Cue, "GameGestor: fall-death and poison-death sequences"},
    CatalogueEntry{"hypnofx", K::Cue, "final boss smile sequence"},
    CatalogueEntry{"Jump", K::Cue, "EnemyAI: the Tempo kill sequence"},
    CatalogueEntry{"LaughTempo", K::Cue, "Peste jumpscare and shooting boss heartbeat, step 3"},
    CatalogueEntry{"latidos", K::Cue, "shooting boss heartbeat step 1; the player's heartbeat (ControlPlayer.latidos)"},
    CatalogueEntry{"Latidos", K::Cue, "GameGestor: sleep sequence"},
    CatalogueEntry{"Mechanism1", K::Cue, "Terminus machine moves"},
    CatalogueEntry{"PlantaClock", K::Cue, "shooting boss: before shooting"},
    CatalogueEntry{"PreloadShoot", K::Cue, "shooting boss: aiming"},
    CatalogueEntry{"PuzzOk", K::Cue, "fuse puzzle solved"},
    CatalogueEntry{"System", K::Cue, "ending reward sequence, twice"},
    CatalogueEntry{"tubos", K::Cue, "route AI: pipe events and shots"},
    CatalogueEntry{"Warehouse", K::Cue, "door mechanism gets its switch"},
    // ---- the stock sounds of scene-set fields ----
    CatalogueEntry{"pasoPiedra", K::Cue, "footsteps on stone (walkPiedra, ppiedra)"},
    CatalogueEntry{"pasoGrava", K::Cue, "footsteps on gravel (walkGrave, pgrava)"},
    CatalogueEntry{"pasoCesped", K::Cue, "footsteps on grass (walkCespe, pcesped)"},
    CatalogueEntry{"pasoAgua", K::Cue, "footsteps in water (walkAgua, pagua)"},
    CatalogueEntry{"pasoMadera", K::Cue, "footsteps on wood (walkAWood, pmadera)"},
    CatalogueEntry{"hunterPasoPiedra", K::Cue, "the hunter's heavy steps on stone (ppiedra)"},
    CatalogueEntry{"hunterPasoGrava", K::Cue, "the hunter's heavy steps on gravel (pgrava)"},
    CatalogueEntry{"hunterPasoCesped", K::Cue, "the hunter's heavy steps on grass (pcesped)"},
    CatalogueEntry{"hunterPasoAgua", K::Cue, "the hunter's heavy steps in water (pagua)"},
    CatalogueEntry{"hunterPasoMadera", K::Cue, "the hunter's heavy steps on wood (pmadera)"},
    CatalogueEntry{"hunterGrito", K::Cue, "the hunter's cry (randomSound)"},
    CatalogueEntry{"hunterVeo", K::Cue, "the hunter spots the player (teVeo)"},
    CatalogueEntry{"hunterGolpe", K::Cue, "the hunter hits the player (teGolpeo)"},
    CatalogueEntry{"hunterHerido", K::Cue, "the hunter is hit (meGolpean)"},
    CatalogueEntry{"hunterOjos", K::Cue, "the hunter's eyes light up (soundEyes)"},
    CatalogueEntry{"hunterRespira", K::Bed, "the hunter's breathing, a looping clip"},
    CatalogueEntry{"stingerHunter", K::Cue, "Hunter jumpscare (effect)"},
    CatalogueEntry{"stingerTempo", K::Cue, "Tempo jumpscare (effect)"},
    CatalogueEntry{"stingerCyborg", K::Cue, "Cyborg jumpscare (effect)"},
    CatalogueEntry{"bossCambio", K::Cue, "state-machine boss changes state (effectSee)"},
    CatalogueEntry{"latidosBoss", K::Cue, "a slower heartbeat for the shooting boss's steps"},
    CatalogueEntry{"doorOpen", K::Cue, "doors opening (doorOpen)"},
    CatalogueEntry{"doorClose", K::Cue, "doors shutting (doorClose)"},
    CatalogueEntry{"doorLocked", K::Cue, "a locked door tried (doorLocked)"},
    CatalogueEntry{"abreCajon", K::Cue, "drawers opening (abreCajon)"},
    CatalogueEntry{"cierraCajon", K::Cue, "drawers closing (cierraCajon)"},
    CatalogueEntry{"pickup", K::Cue, "pick-ups taken (pickupSounds)"},
    CatalogueEntry{"putBack", K::Cue, "pick-ups put back (putBackSounds)"},
    CatalogueEntry{"impact", K::Cue, "pick-ups hitting things (impactSounds)"},
    CatalogueEntry{"activar", K::Cue, "an activation that works (abreSound)"},
    CatalogueEntry{"error", K::Cue, "an activation that fails (errorSound)"},
    CatalogueEntry{"menuOpen", K::Cue, "the settings screen opens (menuSound)"},
    CatalogueEntry{"click", K::Cue, "buttons with a click (mouseDownSound)"},
    CatalogueEntry{"menuClose", K::Cue, "the pause menu closes (KeliGameMenu.menuClose)"},
    CatalogueEntry{"defaultMenuSelect", K::Cue, "a menu button lights up (KelMenuButton's default)"},
    CatalogueEntry{"defaultMenuClick", K::Cue, "a menu button is pressed (KelMenuButton's default)"},
    // ---- ambience beds ----
    CatalogueEntry{"sewerDrips", K::Bed, "the sewer's drips (its audio section)"},
    CatalogueEntry{"sewerDrone", K::Bed, "the sewer's low drone (its audio section)"},
    CatalogueEntry{"radioBase", K::Bed, "the base's radio hum (an audio source)"},
    CatalogueEntry{"stationHum", K::Bed, "the weapon station's machinery (its audio section)"},
    // ---- music playlist clips ----
    CatalogueEntry{"MusicMenu", K::Clip, "SoundManager.PistaFondo(0)"},
    CatalogueEntry{"musicLv1", K::Clip, "SoundManager.PistaFondo(1)"},
    CatalogueEntry{"musicLv2", K::Clip, "SoundManager.PistaFondo(2)"},
    CatalogueEntry{"Pasillo", K::Clip, "SoundManager.PistaFondo(3)"},
    CatalogueEntry{"IntroArena", K::Clip, "SoundManager.PistaFondo(99)"},
    CatalogueEntry{"LoopArena", K::Clip, "SoundManager.PistaFondo(100)"},
    CatalogueEntry{"Chase", K::Clip, "SoundManager.GameOver"},
    CatalogueEntry{"Persecucion", K::Clip, "GameGestor.CambioAudio: an enemy chases"},
    CatalogueEntry{"Sewers", K::Clip, "GesSwitchLV: the sewer's gameplay clip (idGamePlay)"},
    CatalogueEntry{"SionSt", K::Clip, "GesSwitchLV: the base's gameplay clip; GameGestor: fall death"},
    CatalogueEntry{"RossemSt", K::Clip, "GesSwitchLV: a station's gameplay clip (idGamePlay)"},
    CatalogueEntry{"TerminusST", K::Clip, "GesSwitchLV: a station's gameplay clip (idGamePlay)"},
    CatalogueEntry{"StGaia", K::Clip, "GesSwitchLV: a station's gameplay clip (idGamePlay)"},
    CatalogueEntry{"Tension", K::Clip, "GesSwitchLV: the clock-boss map's gameplay clip (idGamePlay)"},
};

// Track numbers are not contiguous, they jump from 3 to 99, so the table is searched and not
// indexed. The size is written out: a seventh pair without raising the 6 does not compile, while a
// size too large leaves a trailing pair of 0 and an empty name. The clips named here are also
// listed in kCatalogue as K::Clip; a new one needs its line in both places for findInCatalogue()
// to know it.
constexpr std::array<std::pair<int, std::string_view>, 6> kPistas = {{
    {0, "MusicMenu"}, {1, "musicLv1"}, {2, "musicLv2"}, {3, "Pasillo"}, {99, "IntroArena"}, {100, "LoopArena"},
}};

// Fields of the components that hold sound names. Fields whose name says
// "sound" on its own are taken on any component that has them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 38> kSoundFields = {{
    {"EnemyAI", "teGolpeo"},      {"EnemyAI", "teVeo"},         {"EnemyAI", "meGolpean"},
    {"EnemyAI", "soundEyes"},     {"EnemyAI", "randomSound"},   {"EnemyAI", "pagua"},
    {"EnemyAI", "ppiedra"},       {"EnemyAI", "pmadera"},       {"EnemyAI", "pgrava"},
    {"EnemyAI", "pcesped"},       {"ControlPlayer", "walkAgua"}, {"ControlPlayer", "walkAWood"},
    {"ControlPlayer", "walkPiedra"}, {"ControlPlayer", "walkCespe"}, {"ControlPlayer", "walkGrave"},
    {"ControlPlayer", "latidos"}, {"*", "abreSound"},           {"*", "errorSound"},
    {"*", "impactSounds"},        {"*", "pickupSounds"},        {"*", "putBackSounds"},
    {"*", "doorOpen"},            {"*", "doorClose"},           {"*", "doorLocked"},
    {"*", "abreCajon"},           {"*", "cierraCajon"},         {"*", "menuSound"},
    {"*", "mouseDownSound"},      {"*", "effectSee"},           {"*", "soundEyes"},
    {"*", "randomSound"},         {"*", "teGolpeo"},            {"*", "meGolpean"},
    {"*", "teVeo"},
    {"KeliGameMenu", "menuOpen"}, {"KeliGameMenu", "menuClose"}, {"*", "buttonSelect"},
    {"*", "buttonClick"},
}};

// Pairs of a type and one of its operations that deals in sound names; stopping a sound is listed
// beside starting one. As in the other sized tables, the 4 must follow the number of rows: a size
// too large would make registerSoundNames() add an empty type and operation.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSoundOps = {{
    {"SoundManager", "SoundSonido"},
    {"SoundManager", "StopSonido"},
    {"GestorAudioManager", "Play2D"},
    {"GestorAudioManager", "PlayReusable"},
}};

}  // namespace

// The span points into the constant table, so callers may keep it, and its order is the order
// written above.
std::span<const CatalogueEntry> catalogue() { return kCatalogue; }

// The match is exact: "Blaster" gives its entry, "blaster" gives null. The pointer is into the
// constant table, so the caller neither frees it nor has to copy the entry.
const CatalogueEntry* findInCatalogue(std::string_view name) {
    const auto it = std::find_if(kCatalogue.begin(), kCatalogue.end(), [&](const auto& e) { return e.name == name; });
    return it == kCatalogue.end() ? nullptr : &*it;
}

// pistaClip(99) gives IntroArena, while 4, a number in the gap, gives no value, so the caller has
// to test the result before using it. 0 is a real track, MusicMenu, and not a sign for none.
std::optional<std::string_view> pistaClip(int pista) {
    for (const auto& [n, clip] : kPistas)
        if (n == pista) return clip;
    return std::nullopt;
}

// Keeps no state here: each registry that is to recognise sound names needs its own call.
void registerSoundNames(eng::TypeRegistry& registry) {
    // A type of "*" stands for any component, so teVeo and soundEyes, listed under EnemyAI as
    // well, are taken elsewhere too; ppiedra and latidos are listed for one named component only.
    // A new field with a common word for a name is better tied to its type, or unrelated fields of
    // that name would be taken for sounds.
    for (const auto& [type, field] : kSoundFields) registry.addSoundField(std::string(type), std::string(field));
    // Operations are tied to a named type; this table has no "*" row.
    for (const auto& [type, op] : kSoundOps) registry.addSoundOp(std::string(type), std::string(op));
}

}  // namespace corvalt::audio
