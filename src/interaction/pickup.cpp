/*
 * Keeps a pickup's held state, plays its cues, fires its events and builds the trigger place it
 * can be put back to. doPickupPutdown switches pickedUp and arms canCallAI; onCollisionEnter
 * spends that on the first landing that reaches a throwable tool. beingPutBack and
 * playImpactSounds mute impact cues until update clears the one and sets the other. A put-back
 * place recognises its object by the name cut in matchStringOf, which both sides go through.
 */
#include "interaction/pickup.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collision.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace corvalt {

// The cut falls at the first space or bracket, whichever comes first, not at the pair " (". "Lata
// (1)" gives "Lata", but so does "Lata Roja", so objects sharing a first word share their put-back
// places.
std::string matchStringOf(const std::string& objectName) {
    const std::size_t cut = objectName.find_first_of(" (");
    return cut == std::string::npos ? objectName : objectName.substr(0, cut);
}

// ---- InteractablePickupScript ------------------------------------------------------------

void InteractablePickupScript::describe(eng::TypeBuilder<InteractablePickupScript>& t) { describePickup(t); }

// The place is generated here, while the object still stands where the level put it; a later call
// would mark wherever it has moved to.
void InteractablePickupScript::awake() {
    interactionType = eInteractionType::PICKUP;
    BaseInteraccion::awake();
    if (autoGeneratePutBackObject) generatePutBackPlace();
}

// With sounds off neither flag below moves, which is consistent with doPickupPutdown setting
// beingPutBack only when sounds are on.
void InteractablePickupScript::update() {
    if (!enableSounds) return;
    // Objects settling at the start of the level make no noise.
    if (!playImpactSounds) {
        // Counts down in game time: from 1.0 with frames of 0.25 s, impact cues open on the fourth
        // update and stay open.
        impactSoundCountdown -= world().time().deltaTime;
        if (impactSoundCountdown <= 0.0f) playImpactSounds = true;
    }
    if (beingPutBack) {
        if (auto* body = getComponent<eng::Rigidbody>()) body->setKinematic(esKinematic);
        // The put-back cue is a named cue; an object with its own source
        // waits for that to fall silent, one without has nothing to wait for.
        const auto* source = getComponent<eng::AudioSource>();
        if (!source || !source->isPlaying()) beingPutBack = false;
    }
}

// Two independent reactions to a contact: the impact cue, then the report to the enemies. The
// second does not need sounds or a body.
void InteractablePickupScript::onCollisionEnter(const eng::Collision& collision) {
    auto* body = getComponent<eng::Rigidbody>();
    if (body && !body->isKinematic && playImpactSounds && !beingPutBack && enableSounds) {
        playCue(impactSounds);
        // With esKinematic set, the body freezes at its first audible impact, and the isKinematic
        // test above then keeps later contacts silent.
        body->setKinematic(esKinematic);
    }
    // Touching a "Boss" returns before canCallAI is cleared, so the report is kept for the next
    // contact with something else.
    if (!avisaTirado || !canCallAI || !collision.collider || collision.gameObject().compareTag("Boss")) return;
    if (ThrowableTool* tool = findHook<ThrowableTool>(gameObject())) {
        canCallAI = false;
        tool->AvisaPosicion();
    }
}

void InteractablePickupScript::outlineInHand(bool inHand) {
    if (PickupOutline* outline = findHook<PickupOutline>(gameObject())) outline->ChangeOutline(inHand);
}

void InteractablePickupScript::playCue(const std::string& cue) const {
    if (cue.empty()) return;
    if (eng::AudioCues* audio = world().services().audio) audio->playCue(cue);
}

// pickedUp decides the direction: a call while the object is not held always takes it, whatever
// putback says.
void InteractablePickupScript::doPickupPutdown(bool putback) {
    if (pickedUp) {
        pickedUp = false;
        // A throw only clears the held flag here; gravity, the hooks and OnDropEvent belong to
        // drop().
        if (!putback) return;
        if (enableSounds) {
            beingPutBack = true;
            playCue(putBackSounds);
        }
        // ONETIME fires on the first put-back only, REPEAT on each. The flag is set before the
        // event runs, so a listener that leads back here cannot fire a ONETIME event twice.
        if (!putbackEventFiredOnce || putbackRepeatMode == eRepeatMode::REPEAT) {
            putbackEventFiredOnce = true;
            OnPutBackEvent.invoke();
        }
        if (auto* body = getComponent<eng::Rigidbody>()) body->setKinematic(esKinematic);
        return;
    }
    // Each taking arms one new landing report. Clearing beingPutBack stops update from setting the
    // body's kinematic state while the object is in hand again.
    canCallAI = true;
    beingPutBack = false;
    pickedUp = true;
    if (enableSounds) playCue(pickupSounds);
    outlineInHand(true);
    if (!pickupEventFiredOnce || pickupRepeatMode == eRepeatMode::REPEAT) {
        pickupEventFiredOnce = true;
        OnPickupEvent.invoke();
    }
}

// The outline, the listeners and the hooks run before this method clears pickedUp. Each hook needs
// both its switch on the pickup and a component implementing it.
void InteractablePickupScript::drop() {
    outlineInHand(false);
    OnDropEvent.invoke();
    if (cambiaTag)
        if (DropEffect* effect = findHook<DropEffect>(gameObject())) effect->DropItem();
    if (chgSize)
        if (ThrowableTool* tool = findHook<ThrowableTool>(gameObject())) tool->DropSize();
    if (activaAnim)
        if (auto* animator = getComponent<eng::Animator>()) animator->setEnabled(true);
    pickedUp = false;
    if (auto* body = getComponent<eng::Rigidbody>()) body->setUseGravity(true);
}

void InteractablePickupScript::generatePutBackPlace() {
    eng::GameObject& self = gameObject();
    eng::GameObject& place = world().createObject(self.name() + "PutBackObject");
    // The place is not attached to the pickup's parent, so it takes the world pose and the world
    // scale (lossyScale) rather than the local values.
    place.transform().setPositionAndRotation(self.transform().position(), self.transform().rotation());
    place.transform().setLocalScale(self.transform().lossyScale());

    bool copied = false;
    // Only the first shape found is copied, in the order mesh, sphere, capsule, box: an object
    // with both a mesh and a box collider gets a mesh trigger.
    if (auto* mesh = self.getComponent<eng::MeshCollider>()) {
        auto& c = place.addComponent<eng::MeshCollider>();
        c.mesh = mesh->mesh;
        c.triangles = mesh->triangles;
        c.convex = true;
        c.center = mesh->center;
        c.isTrigger = true;
        copied = true;
    } else if (auto* sphere = self.getComponent<eng::SphereCollider>()) {
        auto& c = place.addComponent<eng::SphereCollider>();
        c.radius = sphere->radius;
        c.center = sphere->center;
        c.isTrigger = true;
        copied = true;
    } else if (auto* capsule = self.getComponent<eng::CapsuleCollider>()) {
        auto& c = place.addComponent<eng::CapsuleCollider>();
        c.height = capsule->height;
        c.radius = capsule->radius;
        c.center = capsule->center;
        c.direction = capsule->direction;
        c.isTrigger = true;
        copied = true;
    } else if (auto* box = self.getComponent<eng::BoxCollider>()) {
        auto& c = place.addComponent<eng::BoxCollider>();
        c.size = box->size;
        c.center = box->center;
        c.isTrigger = true;
        copied = true;
    }
    // The warning does not stop the work: the place still gets its DejarObjeto below, but no
    // collider.
    if (!copied)
        log().warning("VekInteractablePickupScript:: Game Object '" + self.name() +
                      "' is attempting to auto-generate a Put Back object for an unhandled Collider Type.");

    // myPickupObject stays unset on a generated place, so the match string is given directly:
    // "Lata (1)" makes a place that accepts "Lata".
    auto& spot = place.addComponent<DejarObjeto>();
    spot.objectNameToMatch = matchStringOf(self.name());
    spot.setInteractionDistance(interactionDistance);
}

// ---- DejarObjeto ---------------------------------------------------------------------------------

void DejarObjeto::describe(eng::TypeBuilder<DejarObjeto>& t) {
    t.field("myPickupObject", &DejarObjeto::myPickupObject)
        .field("interactionDistance", &DejarObjeto::interactionDistance)
        .field("objectNameToMatch", &DejarObjeto::objectNameToMatch)
        .op("setInteractionDistance", &DejarObjeto::setInteractionDistance);
}

// Whatever collider the level gave the place becomes a trigger, so held objects and the player are
// not blocked by it.
void DejarObjeto::awake() {
    if (auto* c = getComponent<eng::Collider>()) c->setTrigger(true);
    const int layer = world().layers().layer("PutBackObject");
    if (layer >= 0)
        gameObject().setLayer(layer);
    else
        log().warning("DejarObjeto:: the level names no layer \"PutBackObject\"; '" + gameObject().name() +
                      "' keeps its own layer.");
    // A linked pickup wins over an objectNameToMatch written in the level, which is overwritten
    // here.
    if (eng::GameObject* pickup = myPickupObject.get()) setMatchStringFrom(*pickup);
}

}  // namespace corvalt
