/*
 * Moves doors and drawers by code instead of an animator: one kind turns, two slide. Each keeps a
 * resting pose and an open pose; AbreCajon() picks the opposite end from abierto and starts a Move
 * sequence, which writes the pose frame by frame and flips abierto once it arrives. A busy flag
 * keeps moves from overlapping: AbreDoor and TomaCajon test it in AbreCajon(), TranslateCajon
 * inside Move().
 */
#include "world/moving_leaves.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "interaction/activation.h"
#include "interaction/base_interaccion.h"
#include "world/animated_doors.h"

namespace corvalt {

namespace {

// The three helpers here treat a missing part as nothing to do: a null box, an empty cue, no audio
// service or no hint target.
void boxOn(eng::BoxCollider* box, bool on) {
    if (box) box->setEnabled(on);
}

void playCueAt(eng::Component& c, const std::string& cue) {
    if (cue.empty()) return;
    if (eng::AudioCues* audio = c.world().services().audio) audio->playCueAt(cue, c.gameObject());
}

void hint(BaseInteraccion* target, const std::string& key) {
    if (target) target->setInteractionString(key);
}

}  // namespace

// ---- AbreDoor -------------------------------------------------------------------------------

void AbreDoor::describe(eng::TypeBuilder<AbreDoor>& t) {
    t.field("rotaY", &AbreDoor::rotaY)
        .field("abierto", &AbreDoor::abierto)
        .field("miString", &AbreDoor::miString)
        .field("abrir", &AbreDoor::abrir)
        .field("cerrar", &AbreDoor::cerrar)
        .field("miBox", &AbreDoor::miBox)
        .field("obs", &AbreDoor::obs)
        .op("AbreCajon", &AbreDoor::AbreCajon);
}

void AbreDoor::awake() {
    if (!miBox) miBox = getComponent<eng::BoxCollider>();
    if (!obs) obs = getComponent<eng::NavObstacle>();
    // Gotoposition is a rotation despite its name: the placed angles with rotaY added about y, so
    // a leaf placed at 10 degrees with rotaY 90 opens to 100.
    eng::Vec3 e = transform().localEulerAngles();
    e.y += rotaY;
    Gotoposition = eng::fromEuler(e);
}

// Kept from the start, so closing returns to this same rotation however many moves went before.
void AbreDoor::start() { backPosition = transform().localRotation(); }

void AbreDoor::AbreCajon() {
    if (ocupado) return;
    // Set as soon as a tap is accepted, and cleared only when Move() has finished; taps in between
    // are dropped.
    ocupado = true;
    startSequence("Move", Move(abierto ? backPosition : Gotoposition));
}

eng::Sequence AbreDoor::Move(eng::Quat target) {
    // The hint says what the next tap will do.
    hint(miString.get(), abierto ? abrir : cerrar);
    // Saved before the frames of the move, because the obstacle is set from it at the end.
    const bool wasClosed = !abierto;
    const eng::Quat from = transform().localRotation();
    float elapsed = 0.0f;
    while (elapsed < kMoveSeconds) {
        // Repeated each frame, so the box goes off again if something switched it on during the
        // move.
        boxOn(miBox.get(), false);
        // elapsed is below kMoveSeconds in here, so the fraction starts at 0 and never reaches 1;
        // the exact target is written after the loop.
        transform().setLocalRotation(eng::slerp(from, target, elapsed / kMoveSeconds));
        co_await eng::nextFrame();
        elapsed += world().time().deltaTime;
    }
    transform().setLocalRotation(target);
    co_await eng::nextFrame();
    // On after opening, off after closing, and only once the leaf has arrived and a frame has
    // passed.
    setObstacle(obs.get(), wasClosed);
    boxOn(miBox.get(), true);
    ocupado = false;
    abierto = !abierto;
}

// ---- TomaCajon ------------------------------------------------------------------------------

void TomaCajon::describe(eng::TypeBuilder<TomaCajon>& t) {
    t.field("abreCajon", &TomaCajon::abreCajon)
        .field("cierraCajon", &TomaCajon::cierraCajon)
        .field("destinoX", &TomaCajon::destinoX)
        .field("destinoY", &TomaCajon::destinoY)
        .field("destinoZ", &TomaCajon::destinoZ)
        .field("abierto", &TomaCajon::abierto)
        .field("automatico", &TomaCajon::automatico)
        .field("seconWait", &TomaCajon::seconWait)
        .field("abrir", &TomaCajon::abrir)
        .field("cerrar", &TomaCajon::cerrar)
        .field("miBox", &TomaCajon::miBox)
        .field("miInterac", &TomaCajon::miInterac)
        .field("obs", &TomaCajon::obs)
        .op("AbreCajon", &TomaCajon::AbreCajon);
}

void TomaCajon::awake() {
    if (!miBox) miBox = getComponent<eng::BoxCollider>();
    if (!obs) obs = getComponent<eng::NavObstacle>();
    // The destino values are an offset from the placed local position: from (1, 0, 0) with
    // destinoX 0.5 and the others 0, it opens to (1.5, 0, 0).
    Gotoposition = transform().localPosition() + eng::Vec3{destinoX, destinoY, destinoZ};
}

void TomaCajon::start() { backPosition = transform().localPosition(); }

void TomaCajon::AbreCajon() {
    if (ocupado) return;
    ocupado = true;
    startSequence("Move", Move(abierto ? backPosition : Gotoposition));
}

eng::Sequence TomaCajon::Move(eng::Vec3 target) {
    if (abierto) {
        hint(miInterac.get(), abrir);
        playCueAt(*this, abreCajon);
    } else {
        hint(miInterac.get(), cerrar);
        playCueAt(*this, cierraCajon);
    }
    const bool wasOpen = abierto;
    const eng::Vec3 from = transform().localPosition();
    float elapsed = 0.0f;
    while (elapsed < kMoveSeconds) {
        boxOn(miBox.get(), false);
        // A straight line at even speed: halfway through kMoveSeconds the piece is halfway between
        // its starting point and the target.
        currentPos = from + (target - from) * std::clamp(elapsed / kMoveSeconds, 0.0f, 1.0f);
        transform().setLocalPosition(currentPos);
        co_await eng::nextFrame();
        elapsed += world().time().deltaTime;
    }
    currentPos = target;
    transform().setLocalPosition(target);
    // Here the obstacle is on when the piece has closed and off when it has opened, the reverse of
    // AbreDoor.
    setObstacle(obs.get(), wasOpen);
    co_await eng::nextFrame();
    abierto = !abierto;
    // abierto already holds the new state, so a piece that has just closed, or one that is not
    // automatic, is freed here.
    if (!abierto || !automatico) {
        boxOn(miBox.get(), true);
        ocupado = false;
        co_return;
    }
    // An automatic door closes by itself; it stays busy, its collider off,
    // until it has.
    co_await eng::wait(seconWait);
    // Move() is started directly because ocupado is still set and AbreCajon() would refuse. This
    // time abierto flips to false, so the branch above frees the piece and the cycle ends after
    // one return.
    startSequence("Move", Move(backPosition));
}

// ---- TranslateCajon --------------------------------------------------------------------------

void TranslateCajon::describe(eng::TypeBuilder<TranslateCajon>& t) {
    t.field("finala", &TranslateCajon::finala)
        .field("tiempo", &TranslateCajon::tiempo)
        .field("abreCajon", &TranslateCajon::abreCajon)
        .field("cierCajon", &TranslateCajon::cierCajon)
        .op("AbreCajon", &TranslateCajon::AbreCajon);
}

void TranslateCajon::awake() {
    abierto = false;
    // The placed position counts as the closed one; finala is a position in the same local space,
    // not an offset from it.
    salida = transform().localPosition();
    eng::AudioSource* source = getComponent<eng::AudioSource>();
    // The object's own source is used if it has one. Looping and play on awake are turned off
    // either way, as the source serves single sounds.
    if (!source) source = &gameObject().addComponent<eng::AudioSource>();
    source->loop = false;
    source->playOnAwake = false;
    myAudio = source;
}

void TranslateCajon::AbreCajon() {
    eng::AudioSource* source = myAudio.get();
    if (abierto) {
        if (source && !cierCajon.empty()) source->PlayOneShot(cierCajon);
        startSequence(Move(finala, salida));
    } else {
        if (source && !abreCajon.empty()) source->PlayOneShot(abreCajon);
        startSequence(Move(salida, finala));
    }
}

eng::Sequence TranslateCajon::Move(eng::Vec3 from, eng::Vec3 to) {
    // A sequence started during another move ends here, leaving the position and abierto to the
    // first.
    if (moviendo) co_return;
    moviendo = true;
    const double started = world().time().time;
    // A negative tiempo counts as 0; the loop is then skipped and the drawer goes straight to its
    // end.
    const double span = std::max(tiempo, 0.0f);
    while (world().time().time < started + span) {
        // With tiempo 2, a drawer with 0.3 units to go arrives after 0.6 seconds and rests; one
        // with 3 units to go is less than 1 unit along when the loop ends, and the last write
        // covers the remainder.
        const float elapsed = static_cast<float>(world().time().time - started);
        // At most elapsed / tiempo units along the way: a short drawer
        // arrives early and rests, a long one only gets there at the end.
        transform().setLocalPosition(eng::moveTowards(from, to, span > 0 ? elapsed / static_cast<float>(span) : 1.0f));
        co_await eng::nextFrame();
    }
    transform().setLocalPosition(to);
    abierto = !abierto;
    // abierto is flipped first, so the hint names the next action: CLOSEIT once the drawer is
    // open.
    if (auto* act = getComponent<KelInteraccionActivar>()) act->setInteractionString(abierto ? "CLOSEIT" : "OPENIT");
    moviendo = false;
}

}  // namespace corvalt
