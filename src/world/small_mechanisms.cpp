/*
 * Runs four independent mechanisms that share no state with one another. The curtain plays one
 * clip backwards or forwards and refuses taps until a timed sequence clears its busy flag. The
 * grate counts removed screws and opens on the last. The gate swaps a fake button for the real one
 * while a countdown runs, and either the timeout puts them back or ConsiguePulsador opens the
 * gate. The door relay passes its open state on to a cage. References are tested before use, so a
 * missing clip, sound or text skips only its own step.
 */
#include "world/small_mechanisms.h"

#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "interaction/pickup.h"
#include "world/animated_doors.h"
#include "world/world_links.h"

namespace corvalt {

// ---- GiraCortina ----------------------------------------------------------------------------

void GiraCortina::describe(eng::TypeBuilder<GiraCortina>& t) {
    t.field("estaOpen", &GiraCortina::estaOpen)
        .field("boxVision", &GiraCortina::boxVision)
        .op("SwithcEstado", &GiraCortina::SwithcEstado);
}

void GiraCortina::awake() {
    miAnim = getComponent<eng::ClipPlayer>();
    miAudio = getComponent<eng::AudioSource>();
}

void GiraCortina::start() { open(); }

void GiraCortina::open() {
    estaOpen = true;
    ocupado = true;
    if (eng::GameObject* box = boxVision.get()) box->setLayer(kSeeThroughLayer);
    // Opening is the closing clip in reverse: speed -1 has to begin at the clip's full length,
    // since from 0 there would be nothing left to play back.
    if (eng::ClipPlayer* clip = miAnim.get()) clip->play(kClip, -1.0f, clip->length(kClip));
    if (eng::AudioSource* a = miAudio.get()) a->Play();
    startSequence("FreeLater", FreeLater());
}

void GiraCortina::close() {
    ocupado = true;
    estaOpen = false;
    if (eng::GameObject* box = boxVision.get()) box->setLayer(kBlockingLayer);
    if (eng::ClipPlayer* clip = miAnim.get()) clip->play(kClip, 1.0f, 0.0f);
    if (eng::AudioSource* a = miAudio.get()) a->Play();
    startSequence("FreeLater", FreeLater());
}

void GiraCortina::SwithcEstado() {
    // A tap within kBusySeconds of the last change is dropped, so two swings and their FreeLater
    // timers don't overlap.
    if (ocupado) return;
    if (estaOpen)
        close();
    else
        open();
}

eng::Sequence GiraCortina::FreeLater() {
    co_await eng::wait(kBusySeconds);
    ocupado = false;
}

// ---- GestorRejilla --------------------------------------------------------------------------

void GestorRejilla::describe(eng::TypeBuilder<GestorRejilla>& t) {
    t.field("tornillos", &GestorRejilla::tornillos)
        .field("imAnim", &GestorRejilla::imAnim)
        .field("imSour", &GestorRejilla::imSour)
        .op("CogeTrozo", &GestorRejilla::CogeTrozo);
}

void GestorRejilla::CogeTrozo() {
    // Calls after the fourth screw stop here, so the grate opens once. The count is a described
    // field: a level that sets it to 2 needs only two more calls.
    if (tornillos >= kScrews) return;
    ++tornillos;
    log().info("gracias bro! " + std::to_string(tornillos));
    if (tornillos < kScrews) return;
    if (eng::ClipPlayer* clip = imAnim.get()) clip->play();
    if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
    if (eng::AudioSource* a = imSour.get()) a->Play();
}

// ---- GestorPuerta ---------------------------------------------------------------------------

void GestorPuerta::describe(eng::TypeBuilder<GestorPuerta>& t) {
    t.field("PulsadorBueno", &GestorPuerta::PulsadorBueno)
        .field("PulsadorMalo", &GestorPuerta::PulsadorMalo)
        .field("animVerja", &GestorPuerta::animVerja)
        .field("animGrande", &GestorPuerta::animGrande)
        .field("tempSecon", &GestorPuerta::tempSecon)
        .field("obs", &GestorPuerta::obs)
        .op("ActivaPulsador", &GestorPuerta::ActivaPulsador)
        .op("QuitaPulsador", &GestorPuerta::QuitaPulsador)
        .op("ConsiguePulsador", &GestorPuerta::ConsiguePulsador)
        .op("Contador", &GestorPuerta::Contador);
}

void GestorPuerta::start() {
    // At rest the real button is off, the fake one is on and the seconds are blank; QuitaPulsador
    // returns the buttons to this same state.
    if (eng::Collider* good = PulsadorBueno.get()) good->setEnabled(false);
    if (eng::Collider* fake = PulsadorMalo.get()) fake->setEnabled(true);
    if (eng::Text* text = tempSecon.get()) text->setText("");
}

void GestorPuerta::ownBox(bool on) {
    if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(on);
}

void GestorPuerta::showSeconds() {
    eng::Text* text = tempSecon.get();
    if (!text) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", tiempoSalir);
    text->setText(buf);
}

void GestorPuerta::ActivaPulsador() {
    ownBox(false);
    doors::message(*this, "puzz2item1b");
    if (eng::Collider* good = PulsadorBueno.get()) good->setEnabled(true);
    if (eng::Collider* fake = PulsadorMalo.get()) fake->setEnabled(false);
    // An earlier countdown has to end before Contador starts another, because two running together
    // would both take seconds from tiempoSalir.
    stopSequence("CountDown");
    Contador();
}

void GestorPuerta::Contador() {
    tiempoSalir = doors::difficulty(*this) < 2 ? kEasySeconds : kHardSeconds;
    showSeconds();
    startSequence("CountDown", CountDown());
}

eng::Sequence GestorPuerta::CountDown() {
    for (;;) {
        // The first step lowers the number before it waits. With kHardSeconds, 25 turns to 24 at
        // once, 0 is shown after 24 s and this branch runs at 25 s, so the final 00 stays up for a
        // full second.
        if (tiempoSalir <= 0) {
            doors::message(*this, "puzz2iteERR");
            QuitaPulsador();
            if (eng::Text* text = tempSecon.get()) text->setText("");
            co_return;
        }
        tiempoSalir -= 1;
        showSeconds();
        co_await eng::wait(1.0);
    }
}

void GestorPuerta::QuitaPulsador() {
    if (eng::Collider* good = PulsadorBueno.get()) good->setEnabled(false);
    if (eng::Collider* fake = PulsadorMalo.get()) fake->setEnabled(true);
    ownBox(true);
}

void GestorPuerta::ConsiguePulsador(bool sacaTexto) {
    if (eng::AudioCues* audio = world().services().audio) audio->playCue(kCue);
    if (sacaTexto) doors::message(*this, "puzz2msg");
    if (eng::Animator* gate = animVerja.get()) gate->play("SubeVerja");
    if (eng::Animator* big = animGrande.get()) big->play("SubeGrande");
    setObstacle(obs.get(), true);
    // Left running, the countdown would reach its timeout, announce failure and bring the fake
    // button and the gate's own box back after the gate had opened.
    stopSequence("CountDown");
    if (eng::Text* text = tempSecon.get()) text->setText("");
    // ActivaPulsador has already turned this box off in the timed route, but a puzzle's solution
    // can arrive without the gate ever being armed.
    ownBox(false);
    doors::markGateOpen(*this);
}

// ---- stateDoor ------------------------------------------------------------------------------

void stateDoor::describe(eng::TypeBuilder<stateDoor>& t) {
    t.field("puertecita", &stateDoor::puertecita)
        .field("suDoor", &stateDoor::suDoor)
        .op("SetOpenDor", &stateDoor::SetOpenDor)
        .op("SetClosed", &stateDoor::SetClosed);
}

void stateDoor::tell(bool open) {
    puertecita = open;
    // The state is stored first, so puertecita is right even when suDoor is unset or its object
    // carries no CageDoor.
    if (eng::GameObject* cage = suDoor.get())
        if (CageDoor* c = findHook<CageDoor>(*cage)) c->setPuertaOpen(open);
}

void stateDoor::SetOpenDor() { tell(true); }
void stateDoor::SetClosed() { tell(false); }

}  // namespace corvalt
