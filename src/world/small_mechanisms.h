#pragma once
// The smaller things that open: a curtain that blocks the enemies' sight
// while closed (GiraCortina), a grate held by four screws (GestorRejilla),
// the timed warehouse gate (GestorPuerta) and the relay that tells a cage
// whether its little door is open (stateDoor).

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"

namespace corvalt {

class GiraCortina : public eng::Component {
public:
    static constexpr const char* kClip = "Cortina";
    static constexpr float kBusySeconds = 1.5f;
    static constexpr int kSeeThroughLayer = 12;  // enemy sight passes
    static constexpr int kBlockingLayer = 0;     // the default layer, which sight rays hit

    static void describe(eng::TypeBuilder<GiraCortina>& t);
    void awake() override;
    void start() override;
    void SwithcEstado();

    eng::Ref<eng::ClipPlayer> miAnim;
    bool estaOpen = false;
    bool ocupado = false;
    eng::Ref<eng::GameObject> boxVision;
    eng::Ref<eng::AudioSource> miAudio;

private:
    void open();
    void close();
    eng::Sequence FreeLater();
};

class GestorRejilla : public eng::Component {
public:
    static constexpr int kScrews = 4;
    static void describe(eng::TypeBuilder<GestorRejilla>& t);
    // One screw out (wired to each screw's removal).
    void CogeTrozo();

    int tornillos = 0;
    eng::Ref<eng::ClipPlayer> imAnim;
    eng::Ref<eng::AudioSource> imSour;
};

class GestorPuerta : public eng::Component {
public:
    static constexpr int kEasySeconds = 60;
    static constexpr int kHardSeconds = 25;  // "Dificil" 2 and above
    static constexpr const char* kCue = "Warehouse";

    static void describe(eng::TypeBuilder<GestorPuerta>& t);
    void start() override;

    // The player arms the gate: the countdown to reach the real button starts.
    void ActivaPulsador();
    void QuitaPulsador();
    // The real button in time (or a puzzle's solution, without message).
    void ConsiguePulsador(bool sacaTexto);
    void Contador();

    eng::Ref<eng::Collider> PulsadorBueno;
    eng::Ref<eng::Collider> PulsadorMalo;
    eng::Ref<eng::Animator> animVerja;
    eng::Ref<eng::Animator> animGrande;
    eng::Ref<eng::Text> tempSecon;
    int tiempoSalir = 0;
    eng::Ref<eng::NavObstacle> obs;

private:
    void ownBox(bool on);
    void showSeconds();
    eng::Sequence CountDown();
};

// What a cage controller offers its door relay.
class CageDoor {
public:
    virtual ~CageDoor() = default;
    virtual void setPuertaOpen(bool open) = 0;
};

class stateDoor : public eng::Component {
public:
    static void describe(eng::TypeBuilder<stateDoor>& t);
    // Animation events of the cage door.
    void SetOpenDor();
    void SetClosed();

    bool puertecita = false;
    eng::Ref<eng::GameObject> suDoor;  // the cage controller's object

private:
    void tell(bool open);
};

}  // namespace corvalt
