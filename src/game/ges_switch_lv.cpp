/*
 * Keeps the state of a run alive across scene loads and drives the loading screen between maps.
 * `LanzaMapa` covers the screen, saves and starts `CambiaEscena`, which loads the scene; the world
 * then calls `OnSceneLoaded`, which looks the scene up in `MapsTable` and starts the arrival
 * sequence `Llegada`. That sequence places the player through `arrivalByMap`, asks the director
 * for the cinematic and clears the screen. `changing_` spans a whole change and `loadingMap`
 * guards against a second arrival in one notification. Sequences are started and stopped by name,
 * so the names must match.
 */
#include "game/ges_switch_lv.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/trace.h"
#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/game_links.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "game/saved_keys.h"
#include "ui/ui_effects.h"  // the type of the scene-set `mFade`; calls go through game_links

namespace corvalt {

namespace {

// The interaction manager's cutscene bracket plus the director's skip button.
void suspendAndSkip(GameGestor* director) {
    gamelinks::beginCutscene();
    if (director) director->activaSkipe();
}

void suspendOnly() { gamelinks::beginCutscene(); }

}  // namespace

void GesSwitchLV::describe(eng::TypeBuilder<GesSwitchLV>& t) {
    // Registers fields and operations under string names, so a member renamed in C++ keeps its
    // outside name as long as the string stays. The bookkeeping of a change (`changing_`,
    // `loadingMap`, `asked_`, `listener_`) is not in the list.
    t.field("mFade", &GesSwitchLV::mFade)
        .field("mCanvas", &GesSwitchLV::mCanvas)
        .field("miFrase", &GesSwitchLV::miFrase)
        .field("mapaCarga", &GesSwitchLV::mapaCarga)
        .field("vidasGlobal", &GesSwitchLV::vidasGlobal)
        .field("continuado", &GesSwitchLV::continuado)
        .field("sacaGameOver", &GesSwitchLV::sacaGameOver)
        .field("capturado", &GesSwitchLV::capturado)
        .field("vistoComander", &GesSwitchLV::vistoComander)
        .field("NuevoFinal", &GesSwitchLV::NuevoFinal)
        .field("finCorpx", &GesSwitchLV::finCorpx)
        .field("kernHunter", &GesSwitchLV::kernHunter)
        .field("kernPeste", &GesSwitchLV::kernPeste)
        .field("kernBosSmi", &GesSwitchLV::kernBosSmi)
        .field("huntDead", &GesSwitchLV::huntDead)
        .field("bossDead", &GesSwitchLV::bossDead)
        .field("doMision", &GesSwitchLV::doMision)
        .field("tipoMision", &GesSwitchLV::tipoMision)
        .field("lureInPose", &GesSwitchLV::lureInPose)
        .field("lureDoll", &GesSwitchLV::lureDoll)
        .field("luredone", &GesSwitchLV::luredone)
        .field("MaskHunter", &GesSwitchLV::MaskHunter)
        .field("MaskTirada", &GesSwitchLV::MaskTirada)
        .field("pistoTengo", &GesSwitchLV::pistoTengo)
        .field("PistoTirada", &GesSwitchLV::PistoTirada)
        .field("tengoDardo", &GesSwitchLV::tengoDardo)
        .field("closeBoss", &GesSwitchLV::closeBoss)
        .field("maskPeste", &GesSwitchLV::maskPeste)
        .field("maskPuesta", &GesSwitchLV::maskPuesta)
        .field("antidoto", &GesSwitchLV::antidoto)
        .field("verjaOpen", &GesSwitchLV::verjaOpen)
        .field("have4Cable", &GesSwitchLV::have4Cable)
        .field("haveInsulating", &GesSwitchLV::haveInsulating)
        .field("maquinaUp", &GesSwitchLV::maquinaUp)
        .field("arcoListo", &GesSwitchLV::arcoListo)
        .field("termDone", &GesSwitchLV::termDone)
        .field("entregadoCable", &GesSwitchLV::entregadoCable)
        .field("has3Plants", &GesSwitchLV::has3Plants)
        .field("cientiFIKO", &GesSwitchLV::cientiFIKO)
        .field("haveMusRat", &GesSwitchLV::haveMusRat)
        .field("lureSave_x", &GesSwitchLV::lureSave_x)
        .field("lureSave_y", &GesSwitchLV::lureSave_y)
        .field("lureSave_z", &GesSwitchLV::lureSave_z)
        .field("maskHunSave_x", &GesSwitchLV::maskHunSave_x)
        .field("maskHunSave_y", &GesSwitchLV::maskHunSave_y)
        .field("maskHunSave_z", &GesSwitchLV::maskHunSave_z)
        .field("pistoSave_x", &GesSwitchLV::pistoSave_x)
        .field("pistoSave_y", &GesSwitchLV::pistoSave_y)
        .field("pistoSave_z", &GesSwitchLV::pistoSave_z)
        .field("Cogmaq1", &GesSwitchLV::Cogmaq1)
        .field("Cogmaq2", &GesSwitchLV::Cogmaq2)
        .field("Cogmaq3", &GesSwitchLV::Cogmaq3)
        .field("Cogmaq4", &GesSwitchLV::Cogmaq4)
        .field("tengoCables", &GesSwitchLV::tengoCables)
        .field("tengoCinta", &GesSwitchLV::tengoCinta)
        .field("ventiladores", &GesSwitchLV::ventiladores)
        .field("hayHumo", &GesSwitchLV::hayHumo)
        .field("cablesColocados", &GesSwitchLV::cablesColocados)
        .op("LanzaMapa", &GesSwitchLV::LanzaMapa)
        .op("LoadSaved", &GesSwitchLV::LoadSaved)
        .op("CheckItems", &GesSwitchLV::CheckItems)
        .op("DameLure", &GesSwitchLV::DameLure)
        .op("SetPetMask", &GesSwitchLV::SetPetMask)
        .op("MaskPuesta", &GesSwitchLV::MaskPuesta)
        .op("ConfigTerminus", &GesSwitchLV::ConfigTerminus)
        .op("MetoFade", &GesSwitchLV::MetoFade)
        .op("QuitoFade", &GesSwitchLV::QuitoFade)
        .op("ResetEstados", &GesSwitchLV::ResetEstados);
}

// ---- lifecycle -----------------------------------------------------------------------------

void GesSwitchLV::awake() {
    const std::string line = std::string(kDuplicateLine) + gameObject().name() + "').";
    // Only the object that wins the claim goes on to be kept across scene loads; a duplicate
    // returns before that.
    if (!claimInstance(line)) return;
    world().dontDestroyOnLoad(gameObject());
}

void GesSwitchLV::onEnable() {
    // A duplicate is enabled once before its deferred destroy: it must not
    // answer the notification of the scene it arrived with.
    if (Instance != this) return;
    vistoComander = false;
    // Zero means not subscribed, so a second enable does not add a second listener.
    if (listener_ == 0) listener_ = world().onSceneLoaded([this](const std::string& name) { OnSceneLoaded(name); });
}

void GesSwitchLV::onDisable() {
    // The listener captures `this`, so it must not outlive the enabled object. A duplicate never
    // subscribed, and its zero skips the removal.
    if (listener_ != 0) world().removeSceneLoadedListener(listener_);
    listener_ = 0;
}

// ---- scene changes -------------------------------------------------------------------------

void GesSwitchLV::LanzaMapa(const std::string& sceneName) {
    // The first request wins. The flag stays up until `OnSceneLoaded` has finished or the load has
    // failed, so requests made in between are refused with a warning.
    if (changing_) {
        log().warning("GesSwitchLV:: a scene change is already under way; '" + sceneName + "' is not loaded");
        return;
    }
    changing_ = true;
    // What is left of an arrival (the clearing fade, the canvas going off)
    // must not undo this change's loading screen.
    stopSequence("Llegada");
    MetoFade();
    // Saved ahead of the wait and the load, so the keys are stored whatever becomes of the load.
    SavedKeys(world()).save();
    startSequence("CambiaEscena", CambiaEscena(sceneName));
}

void GesSwitchLV::travelToMap(int number) {
    const std::string scene = MapsTable::of(world()).sceneOf(number);
    // An unknown number gives an empty scene name. Returning here leaves `changing_` and the
    // screen untouched, so the next request works normally.
    if (scene.empty()) {
        log().warning("GesSwitchLV:: map " + std::to_string(number) + " has no scene in " + MapsTable::kPath +
                      "; nothing is loaded");
        return;
    }
    LanzaMapa(scene);
}

// The name is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle by the first resume.
eng::Sequence GesSwitchLV::CambiaEscena(std::string sceneName) {
    SavedKeys(world()).save();
    // Gives the black started by `MetoFade` a second to cover the screen before the load is asked
    // for.
    co_await eng::wait(1.0f);
    std::shared_ptr<eng::SceneLoad> load = world().loadSceneAsync(sceneName);
    // A load asked elsewhere in the same frame replaces this one, and its
    // arrival ends the change: nothing is left to wait for then.
    while (!load->isDone && changing_) co_await eng::nextFrame();
    if (load->failed) {
        // The world has said why; the current scene goes on, so the
        // loading screen must not stay over it.
        log().warning("GesSwitchLV:: scene '" + sceneName + "' was not loaded; the loading screen goes off");
        // On success `OnSceneLoaded` lowers this flag. After a failure it has to be done here, or
        // `LanzaMapa` would go on refusing every later change.
        changing_ = false;
        QuitoFade();
    }
}

void GesSwitchLV::OnSceneLoaded(const std::string& sceneName) {
    // An arrival still running belongs to the scene just replaced (unless
    // it was started in this very notification).
    if (!loadingMap) {
        stopSequence("Llegada");
        // Marks that no cinematic has been asked for in this scene yet; `Llegada` puts the real
        // number in.
        asked_ = -1;
    }

    SavedKeys saved(world());
    // The saved key is the source of the mission state and overwrites what the fields held: a
    // value of 1 sets `doMision`, anything else clears it. It must be read before `runState()` is
    // used below, since the choice of arrival depends on it.
    tipoMision = saved.get(keys::MisionMake);
    doMision = tipoMision == 1;
    setCanvas(true);

    const MapsTable::Map* map = MapsTable::of(world()).byScene(sceneName);
    if (map == nullptr) {
        // No arrival for this scene: nothing to place or play, but the
        // loading screen must not stay over it.
        log().info("GesSwitchLV:: no arrival for scene '" + sceneName + "'");
        QuitoFade();
    } else if (map->role == MapsTable::Role::Loading) {
        // `mapaCarga` is not touched for a loading scene, so it keeps the number it had.
        gamelinks::fadeOut(mFade);
        startSequence("QuitaCanvas", CanvasOffAfter(kFadeInSeconds));
    } else if (map->role == MapsTable::Role::Menu) {
        mapaCarga = map->number;
        ResetEstados();
        QuitoFade();
    } else {
        // Must be set before the arrival starts: `arrivalByMap` finds its map by this number, and
        // `CheckItems` and `SetPetMask` compare against it.
        mapaCarga = map->number;
        if (map->directorMap)
            if (GameGestor* director = GameGestor::Instance) director->setMapaNow(map->number);
        if (map->loadSaved) LoadSaved();
        if (const MapsTable::Arrival* a = map->arrivalFor(runState()))
            IniciaLlegada(a->delay, a->cinematic, a->key);
    }
    // Both flags drop only now. Until this point a second arrival or a new `LanzaMapa` from within
    // the notification is turned away; lowering `changing_` also ends the wait loop in
    // `CambiaEscena`.
    loadingMap = false;
    changing_ = false;
}

void GesSwitchLV::IniciaLlegada(float delay, int cinematica, const std::string& key) {
    // The first arrival started during a notification wins. The flag is lowered at the end of
    // `OnSceneLoaded`, not when the sequence ends, so false does not mean that no arrival is
    // running.
    if (loadingMap) return;
    loadingMap = true;
    startSequence("Llegada", Llegada(delay, cinematica, key));
}

eng::Sequence GesSwitchLV::Llegada(float delay, int cinematica, std::string key) {
    // Can set `vistoComander`, which `runState()` reports, so it has to run before `arrivalByMap`
    // picks the placement. Counting from here, the line and the placement come after 1 second and
    // the cinematic after 1 + `delay`: with a delay of 3, at 4 seconds.
    ConfigTerminus();
    co_await eng::wait(1.0f);
    setFrase(key);
    arrivalByMap();
    co_await eng::wait(delay);
    // With a game over pending no cinematic is asked for; `arrivalByMap` has already staged it on
    // a map that allows one.
    if (!sacaGameOver) {
        // Noted before the call, because the cinematic may already be over when `CineEscena`
        // returns.
        asked_ = cinematica;
        if (GameGestor* director = GameGestor::Instance)
            director->CineEscena(cinematica);
        else
            log().warning("GesSwitchLV:: no GameGestor in this scene; cinematic " + std::to_string(cinematica) +
                          " does not play");
        // A cinematic that could not play may have ended at once and sent the
        // player on: that change owns the loading screen now.
        if (changing_) co_return;
    }
    gamelinks::fadeCustom(mFade, 1.0f, 0.0f, kFadeOutSeconds);
    // The canvas stays on while the fade clears. Both belong to the sequence "Llegada", so
    // stopping it during this wait also cancels the switch-off.
    co_await eng::wait(kCanvasAfterCinematic);
    setCanvas(false);
}

void GesSwitchLV::arrivalByMap() {
    // May be null. The player is then still placed and the items still checked, but the steps that
    // need a director are skipped.
    GameGestor* director = GameGestor::Instance;
    if (!director && mapaCarga != maps::kMenu)
        log().warning("GesSwitchLV:: no GameGestor in this scene; the arrival on map " + std::to_string(mapaCarga) +
                      " sets no director state");
    auto placePlayer = [&](const std::string& spot) {
        if (!gamelinks::placePlayer(world(), director, spot))
            log().warning("GesSwitchLV:: no PlayerStart in this scene; the player stays where he is");
    };

    const MapsTable::Map* map = MapsTable::of(world()).byNumber(mapaCarga);
    if (map == nullptr) return;
    if (map->role == MapsTable::Role::Menu) {
        log().info("Nos vamos al loading");
        ResetEstados();
        QuitoFade();
        if (director) director->setMapaNow(map->number);
        return;
    }
    // The game over plays the map's playlist clip, so the music is set first.
    if (director && !map->music.empty()) director->setMusica(map->music);
    // Needs both the map's permission and the pending flag. It returns early, so a game over gets
    // no placement, no follow-up checks and no items.
    if (map->gameOver && sacaGameOver) {
        suspendOnly();
        if (director) {
            director->setMapaNow(map->number);
            director->GameOver();
        }
        return;
    }
    if (map->cinemaFade && director) gamelinks::fadeIn(director->cinemaFondo);
    // The table picks the placement that fits the state of the run. The steps keep a fixed order:
    // death, position, suspension, map number, text.
    if (const MapsTable::Placement* p = map->placementFor(runState())) {
        if (p->dead && director) director->Muerto();
        if (!p->start.empty()) placePlayer(p->start);
        if (p->suspend == MapsTable::Suspend::Skip) suspendAndSkip(director);
        if (p->suspend == MapsTable::Suspend::Only) suspendOnly();
        if (director) director->setMapaNow(map->number);
        // Replaces the line that `Llegada` set from the arrival's key just before calling this
        // function.
        if (!p->text.empty()) setFrase(p->text);
    } else if (director) {
        // Without a placement the player stays where the scene has him, and the director only
        // learns the map number.
        director->setMapaNow(map->number);
    }
    // Runs the named checks in table order. A name other than these two is passed over silently,
    // so a new check needs its own line here as well as in the table.
    for (const std::string& check : map->after) {
        if (!director) break;
        if (check == "CheckTempo") director->CheckTempo();
        if (check == "CheckTempoWater") director->CheckTempoWater();
    }
    // Last, so that the tools are put in hand after the player has been placed.
    if (map->checkItems) CheckItems();
}

MapsTable::RunState GesSwitchLV::runState() const {
    // A snapshot built anew on each call, so the table always judges current flags. `mission`
    // comes from `tipoMision`, which `ResetEstados` leaves alone, and not from `doMision`, which
    // it clears.
    MapsTable::RunState run;
    run.mission = tipoMision == 1;
    run.captured = capturado;
    run.commanderSeen = vistoComander;
    run.newEnding = NuevoFinal;
    run.finalRunning = finCorpx;
    return run;
}

// ---- tools ---------------------------------------------------------------------------------

void GesSwitchLV::SaveLure(eng::GameObject* obj, int slot) {
    if (!obj) {
        log().warning("GesSwitchLV::SaveLure: no object given for slot " + std::to_string(slot));
        return;
    }
    // Only the position is kept, not the rotation. The flags that make `LoadSaved` use it
    // (`lureInPose`, `MaskTirada`, `PistoTirada`) are not set here.
    const eng::Vec3 p = obj->transform().position();
    switch (slot) {
        case 0: lureSave_x = p.x, lureSave_y = p.y, lureSave_z = p.z; break;
        case 1: maskHunSave_x = p.x, maskHunSave_y = p.y, maskHunSave_z = p.z; break;
        case 2: pistoSave_x = p.x, pistoSave_y = p.y, pistoSave_z = p.z; break;
        default:
            log().warning("GesSwitchLV::SaveLure: slot " + std::to_string(slot) + " of '" + obj->name() +
                          "' is not 0 (lure), 1 (hunter mask) or 2 (pistol)");
    }
}

namespace {

using gamelinks::Tool;

eng::GameObject* toolObject(const GesSwitchLV& self, Tool which, const char* what) {
    // The manager belongs to the loaded scene, so the tool is looked up anew each time. Callers
    // still have to handle null; this only adds the warning.
    eng::GameObject* obj = gamelinks::tool(which);
    if (!obj)
        self.log().warning(std::string("GesSwitchLV:: no ") + what +
                           " object on the interaction manager of this scene");
    return obj;
}

void placeAt(eng::GameObject* obj, float x, float y, float z) {
    // Null is accepted so that the result of `toolObject` can be passed straight in.
    if (!obj) return;
    obj->setActive(true);
    obj->transform().setPosition({x, y, z});
}

}  // namespace

void GesSwitchLV::LoadSaved() {
    // Handles tools left lying in the world, while `CheckItems` handles carried ones. With
    // `lureInPose` set and (2, 0, 5) saved, the doll is switched on and put at (2, 0, 5).
    if (lureInPose)
        placeAt(toolObject(*this, Tool::LureDoll, "lure doll"), lureSave_x, lureSave_y,
                lureSave_z);
    if (MaskTirada)
        placeAt(toolObject(*this, Tool::HunterMask, "hunter mask"), maskHunSave_x,
                maskHunSave_y, maskHunSave_z);
    if (PistoTirada)
        placeAt(toolObject(*this, Tool::Pistol, "pistol"), pistoSave_x, pistoSave_y,
                pistoSave_z);
}

void GesSwitchLV::CheckItems() {
    // Has to precede the `pistoTengo` test below, so that the food mission's player gets his
    // pistol in this same pass.
    if (doMision && mapaCarga == maps::kFood) pistoTengo = true;
    if (lureDoll) DameLure();
    if (MaskHunter) {
        if (eng::GameObject* mask = toolObject(*this, Tool::HunterMask, "hunter mask")) {
            mask->setActive(true);
            gamelinks::holdFromGameLoad(mask);
            // The mask's own animation is switched off, so that it does not play on while the mask
            // is held.
            if (auto* a = mask->getComponent<eng::Animator>()) a->setEnabled(false);
            if (auto* c = mask->getComponent<eng::ClipPlayer>()) c->setEnabled(false);
        }
    }
    if (pistoTengo) {
        if (eng::GameObject* pistol = toolObject(*this, Tool::Pistol, "pistol")) {
            // Switched on before any message is sent to it. The result of `sendMessage` tells
            // whether anything answered `EquipoArma`; only then does `CheckSiTengo` follow. The
            // pistol is put in hand either way.
            pistol->setActive(true);
            // The weapon handler arrives with the weapons; until then the
            // pistol is only put in hand.
            if (world().registry().sendMessage(*pistol, "EquipoArma", eng::Arg(true)) == 0)
                log().info("GesSwitchLV:: no ManejoArma on '" + pistol->name() + "'; the pistol is not equipped");
            else
                world().registry().sendMessage(*pistol, "CheckSiTengo");
            gamelinks::holdFromGameLoad(pistol);
        }
    }
    // The button belongs to the scene, so an owned mask has to show it again on each map whose
    // items are checked.
    if (maskPeste) SetPetMask();
}

void GesSwitchLV::DameLure() {
    eng::GameObject* doll = toolObject(*this, Tool::LureDoll, "lure doll");
    if (!doll) return;
    doll->setActive(true);
    // Replacing the tag means that a check for the doll's former tag no longer matches it once it
    // is carried.
    doll->setTag("Untagged");
    gamelinks::holdFromGameLoad(doll);
    if (world().registry().sendMessage(*doll, "PickSize") == 0)
        log().info("GesSwitchLV:: no CambiaSize on '" + doll->name() + "'; the lure keeps its scale");
}

void GesSwitchLV::SetPetMask() {
    // Ownership is recorded before the map test. On the tempo map the button is not shown, but the
    // flag stays, and `CheckItems` shows the button on a later map.
    maskPeste = true;
    if (mapaCarga == maps::kTempo) return;
    gamelinks::showMaskButton(world());
}

void GesSwitchLV::MaskPuesta(bool on) { maskPuesta = on; }

void GesSwitchLV::ConfigTerminus() {
    const int level = SavedKeys(world()).get(keys::LevelCargado);
    if (level >= 2) {
        // The levels add up: level 1 changes nothing, level 2 sets this group and gives the mask,
        // level 3 does that and the group below too. Flags are only raised here, never cleared.
        vistoComander = haveInsulating = have4Cable = verjaOpen = true;
        if (!gamelinks::plagueMaskByCamera()) plagueMaskGiven();
    }
    if (level >= 3) kernPeste = kernHunter = antidoto = true;
}

// ---- loading screen ------------------------------------------------------------------------

void GesSwitchLV::MetoFade() {
    log().info("Mete fade");
    // A canvas switch-off still waiting from an earlier `QuitoFade` would otherwise hide the new
    // loading screen midway.
    stopSequence("QuitaCanvas");
    // The greeting of the map being left is not the next one's: the screen
    // stays without a line until the new arrival sets its own.
    if (eng::Text* frase = miFrase.get()) frase->text.clear();
    setCanvas(true);
    // A fade still clearing the screen gives way to the new black.
    gamelinks::restartFadeIn(mFade);
}

void GesSwitchLV::QuitoFade() {
    // Begins at full black whatever the current alpha, then clears to transparent.
    gamelinks::fadeCustom(mFade, 1.0f, 0.0f, kFadeOutSeconds);
    // The canvas goes once the fade has shown.
    startSequence("QuitaCanvas", CanvasOffAfter(kFadeOutSeconds));
}

eng::Sequence GesSwitchLV::CanvasOffAfter(float seconds) {
    // Runs under the name "QuitaCanvas", which is how `MetoFade` can cancel it during this wait.
    co_await eng::wait(seconds);
    setCanvas(false);
}

void GesSwitchLV::setCanvas(bool on) {
    if (eng::Canvas* canvas = mCanvas.get()) canvas->setEnabled(on);
}

void GesSwitchLV::setFrase(const std::string& key) {
    if (eng::Text* text = miFrase.get()) text->text = translate(key);
}

std::string GesSwitchLV::translate(const std::string& key) const {
    // Without a localisation service the key itself is shown, so the line is never lost.
    if (const eng::Localisation* loc = world().services().localisation) return loc->text(key);
    return key;
}

// ---- the run -------------------------------------------------------------------------------

void GesSwitchLV::ResetEstados() {
    // Kept: the new ending, the Terminus arc and its completion, the carried
    // lure and hunter mask, and where the tools lie. The worn plague mask
    // goes with the owned one: a mask worn but not owned would keep the gas
    // out in the next run.
    continuado = sacaGameOver = capturado = vistoComander = finCorpx = false;
    // `OnSceneLoaded` resets on the menu right after reading the mission key, so `doMision` ends
    // up false there; the next scene load derives it again from the saved key.
    kernHunter = kernPeste = kernBosSmi = huntDead = bossDead = doMision = false;
    lureInPose = luredone = MaskTirada = pistoTengo = PistoTirada = tengoDardo = closeBoss = false;
    maskPeste = maskPuesta = false;
    antidoto = verjaOpen = have4Cable = haveInsulating = maquinaUp = entregadoCable = false;
    has3Plants = cientiFIKO = haveMusRat = false;
    Cogmaq1 = Cogmaq2 = Cogmaq3 = Cogmaq4 = false;
    tengoCables = tengoCinta = ventiladores = hayHumo = cablesColocados = false;
    // Goes through `setLives` instead of writing the field, so that the change is traced.
    setLives(1, "run reset");
}

void GesSwitchLV::setLives(int lives, const char* why) {
    // An unchanged count leaves no trace: going from 3 to 1 writes "1 (run reset)", while a reset
    // at 1 writes nothing.
    if (vidasGlobal == lives) return;
    vidasGlobal = lives;
    eng::trace(world().services(), "lives", std::to_string(lives) + " (" + why + ")");
}

}  // namespace corvalt
