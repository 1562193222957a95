/*
 * Keeps a dock spot's own side of a dock move. dock() marks the spot occupied and switches its
 * colliders off, unDock() reverses both, and each plays its clip and fires its started event. The
 * two finish methods only fire their events, so the caller must make those calls once the glide
 * has ended. awake() has to run first, because it gathers the colliders and the audio source that
 * the other methods use.
 */
#include "interaction/dock.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"

namespace corvalt {

void InteractableDockScript::describe(eng::TypeBuilder<InteractableDockScript>& t) {
    describeInteraccion(t);
    // Level files refer to these strings, so renaming one breaks the levels that set it or wire an
    // event through it.
    t.field("canInteractWithWhileHoldingObject", &InteractableDockScript::canInteractWithWhileHoldingObject)
        .field("myDockTransform", &InteractableDockScript::myDockTransform)
        .field("myFocusTransform", &InteractableDockScript::myFocusTransform)
        .field("dockedViewLimits", &InteractableDockScript::dockedViewLimits)
        .field("smoothDock", &InteractableDockScript::smoothDock)
        .field("dockHintText", &InteractableDockScript::dockHintText)
        .field("unDockHintText", &InteractableDockScript::unDockHintText)
        .field("playDockSounds", &InteractableDockScript::playDockSounds)
        .field("dockingSound", &InteractableDockScript::dockingSound)
        .field("unDockingSound", &InteractableDockScript::unDockingSound)
        .field("DockStartedEvent", &InteractableDockScript::DockStartedEvent)
        .field("DockFinishedEvent", &InteractableDockScript::DockFinishedEvent)
        .field("UnDockStartedEvent", &InteractableDockScript::UnDockStartedEvent)
        .field("UnDockFinishedEvent", &InteractableDockScript::UnDockFinishedEvent);
}

void InteractableDockScript::awake() {
    interactionType = eInteractionType::DOCK;
    BaseInteraccion::awake();
    // Only logs: the rest of the set-up still runs and the dock can still be aimed at.
    if (!myDockTransform || !myFocusTransform)
        log().error("VekInteractableDockScript:: Object '" + gameObject().name() +
                    "' does not have a dock transform or focus transform defined. Docking here will not work!");
    // Cleared first, so that a repeated awake does not list a collider twice.
    myColliders.clear();
    for (eng::Collider* c : gameObject().getComponents<eng::Collider>()) myColliders.emplace_back(c);
    dockAudio = getComponent<eng::AudioSource>();
    // Levels may leave the audio source out; the one made here stays silent until playClip uses
    // it.
    if (!dockAudio) {
        auto& source = gameObject().addComponent<eng::AudioSource>();
        source.playOnAwake = false;
        source.loop = false;
        dockAudio = &source;
    }
}

void InteractableDockScript::setCollidersEnabled(bool on) {
    // The references are looked up at each use, so a collider destroyed since awake is skipped.
    for (const auto& ref : myColliders)
        if (eng::Collider* c = ref.get()) c->setEnabled(on);
}

void InteractableDockScript::playClip(const std::string& clip) {
    // An empty clip name, the default of both sounds, means silence.
    if (!playDockSounds || clip.empty()) return;
    if (eng::AudioSource* source = dockAudio.get()) source->PlayOneShot(clip);
}

void InteractableDockScript::dock() {
    occupied = true;
    setCollidersEnabled(false);
    playClip(dockingSound);
    DockStartedEvent.invoke();
}

void InteractableDockScript::unDock() {
    occupied = false;
    // The spot is free and targetable again when the player starts to leave, not when the glide
    // out ends.
    setCollidersEnabled(true);
    playClip(unDockingSound);
    UnDockStartedEvent.invoke();
}

void InteractableDockScript::finishDocking() { DockFinishedEvent.invoke(); }

void InteractableDockScript::finishUnDocking() { UnDockFinishedEvent.invoke(); }

}  // namespace corvalt
