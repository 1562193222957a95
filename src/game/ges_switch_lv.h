#pragma once
// GesSwitchLV: the level switcher, the one object kept across every scene
// load. It carries the state of the run in progress (lives, continue,
// capture, tools carried or left lying, puzzle and boss flags), runs every
// scene change behind its black loading screen, and when a scene has loaded
// decides where the player starts, which music plays, which arrival
// cinematic runs and which message the loading screen shows.
//
// Created in the loading scene; a second one logs its line and destroys its
// own object. While enabled it listens to the World's scene-loaded
// notification, which comes after the new scene's objects are awake and
// enabled (so the scene's director already exists) and before their start
// hooks.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"
#include "game/maps_table.h"

namespace eng {
class Canvas;
class GameObject;
class Text;
}  // namespace eng
class UIEffects;

namespace corvalt {

class GesSwitchLV : public eng::Component, public eng::SingleInstance<GesSwitchLV> {
public:
    static void describe(eng::TypeBuilder<GesSwitchLV>& t);

    static constexpr const char* kDuplicateLine = " deleting second one (called '";
    // The loading screen: black in over a second, clear out over two.
    static constexpr float kFadeInSeconds = 1.0f;
    static constexpr float kFadeOutSeconds = 2.0f;
    // The loading canvas stays up this long after the arrival cinematic starts.
    static constexpr float kCanvasAfterCinematic = 4.0f;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // ---- scene changes ----
    // Starts a scene change behind the loading screen. While one is under way
    // (from this call until the new scene has loaded and its arrival has been
    // handled) a second call starts nothing and logs a line.
    void LanzaMapa(const std::string& sceneName);
    // LanzaMapa to the first scene of map `number` in the maps table; a
    // number the table lacks logs a line and loads nothing.
    void travelToMap(int number);
    bool cambiandoMapa() const { return changing_; }
    // The cinematic the latest arrival asked the director for; -1 while it
    // has asked none (or will ask none, as before the game over).
    int cinematicaPedida() const { return asked_; }
    // What the scene-loaded notification runs: the arrival of the scene's
    // map in the maps table (data/maps.json).
    void OnSceneLoaded(const std::string& sceneName);
    // Starts the arrival sequence (delay seconds, cinematic number, loading
    // text key), unless one was already started in this notification.
    void IniciaLlegada(float delay, int cinematica, const std::string& key);

    // ---- tools ----
    // Remembers where `obj` lies: slot 0 the lure, 1 the hunter mask, 2 the pistol.
    void SaveLure(eng::GameObject* obj, int slot);
    // Puts the tools left lying back where they were left.
    void LoadSaved();
    // Gives back the tools carried into this map.
    void CheckItems();
    // The lure doll in the player's hand.
    void DameLure();
    // The plague mask is owned; the HUD's mask button is shown except on map 7.
    void SetPetMask();
    // The plague mask is worn or not.
    void MaskPuesta(bool on);
    // Pre-set progress from the level select's saved "LevelCargado".
    void ConfigTerminus();

    // ---- loading screen ----
    void MetoFade();
    void QuitoFade();

    // ---- the run ----
    void ResetEstados();
    // The player was captured (or died by a fall, gas or sleep): he arrives
    // as a prisoner.
    void markCaptured() { capturado = true; }
    void clearCaptured() { capturado = false; }
    void markNewEnding() { NuevoFinal = true; }
    void markAntidote() { antidoto = true; }
    void markRatTaken() { haveMusRat = true; }
    void markDartLoaded() { tengoDardo = true; }
    // The commander's cinematic has been seen.
    void markCommanderSeen() { vistoComander = true; }
    // The level board starts the base with the plague boss ahead.
    void presetPlague() { kernPeste = true; }
    // The camera director's plague mask replaces the hunter mask.
    void plagueMaskGiven() {
        MaskHunter = false;
        SetPetMask();
    }

    // ---- scene-set references ----
    eng::Ref<UIEffects> mFade;     // full-screen loading fade
    eng::Ref<eng::Canvas> mCanvas; // the loading canvas
    eng::Ref<eng::Text> miFrase;   // the loading screen's text

    // ---- run state ----
    int mapaCarga = 0;
    int vidasGlobal = 1;
    bool continuado = false;
    bool sacaGameOver = false;
    bool capturado = false;
    bool vistoComander = false;
    bool NuevoFinal = false;
    bool finCorpx = false;
    bool kernHunter = false;
    bool kernPeste = false;
    bool kernBosSmi = false;
    bool huntDead = false;
    bool bossDead = false;
    bool doMision = false;
    int tipoMision = 0;
    bool lureInPose = false;
    bool lureDoll = false;
    bool luredone = false;
    bool MaskHunter = false;  // the hunter mask is carried
    bool MaskTirada = false;  // the hunter mask lies somewhere
    bool pistoTengo = false;
    bool PistoTirada = false;
    bool tengoDardo = false;
    bool closeBoss = false;
    bool maskPeste = false;   // the plague mask is owned
    bool maskPuesta = false;  // the plague mask is worn (keeps the toxic gas out)
    bool antidoto = false;
    bool verjaOpen = false;
    bool have4Cable = false;
    bool haveInsulating = false;
    bool maquinaUp = false;
    bool arcoListo = false;
    bool termDone = false;
    bool entregadoCable = false;
    bool has3Plants = false;
    bool cientiFIKO = false;
    bool haveMusRat = false;
    float lureSave_x = 0, lureSave_y = 0, lureSave_z = 0;
    float maskHunSave_x = 0, maskHunSave_y = 0, maskHunSave_z = 0;
    float pistoSave_x = 0, pistoSave_y = 0, pistoSave_z = 0;
    bool loadingMap = false;

    // The broken cable of Terminus machines 1..4 has been taken.
    bool Cogmaq1 = false;
    bool Cogmaq2 = false;
    bool Cogmaq3 = false;
    bool Cogmaq4 = false;

    // Only ever cleared: their readers see them false.
    bool tengoCables = false;
    bool tengoCinta = false;
    bool ventiladores = false;
    bool hayHumo = false;
    bool cablesColocados = false;

private:
    eng::Sequence CambiaEscena(std::string sceneName);
    eng::Sequence Llegada(float delay, int cinematica, std::string key);
    eng::Sequence CanvasOffAfter(float seconds);
    void arrivalByMap();
    MapsTable::RunState runState() const;
    void setCanvas(bool on);
    void setFrase(const std::string& key);
    void setLives(int lives, const char* why);
    std::string translate(const std::string& key) const;

    int listener_ = 0;
    bool changing_ = false;
    int asked_ = -1;
};

}  // namespace corvalt
