#pragma once
// Loose objects the player takes in hand (InteractablePickupScript) and the
// places they go back to (DejarObjeto). Taking, carrying, throwing and
// putting back are the interaction manager's operations; the pickup keeps
// its own picked-up state, its cues and its events.
//
// After its first second in the level (impactSoundCountdown) a falling
// pickup plays its impact cue on contact, and with `avisaTirado` the first
// landing after each pick-up reports its spot to the enemies through the
// object's throwable tool (pickup_hooks.h).

#include <string>

#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "interaction/base_interaccion.h"
#include "interaction/generic_event.h"
#include "interaction/pickup_hooks.h"

namespace corvalt {

// An object's match string: its name cut before the first ' ' or '(', so a
// copy "Lata (1)" matches the place made for "Lata".
std::string matchStringOf(const std::string& objectName);

class InteractablePickupScript : public BaseInteraccion {
public:
    enum class eRotationType : int { FREE = 0, HORIZONTAL = 1, VERTICAL = 2, NONE = 3 };

    static void describe(eng::TypeBuilder<InteractablePickupScript>& t);
    void awake() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    bool interactionsAllowedWhenHoldingObject() const override { return false; }

    // Taking (false while not held), throwing (false while held) or putting
    // back (true while held).
    virtual void doPickupPutdown(bool putback);
    virtual void startExamination() {}
    virtual void endExamination() {}
    // The object leaves the hand as a thrown object.
    void drop();
    bool isCurrentlyPickedUp() const { return pickedUp; }
    // A put-back place at the object's starting spot, with the pickup's
    // collider shape as a trigger.
    void generatePutBackPlace();
    void ReducedCollider() {}
    // The text of the put-back key, as the HUD shows it.
    std::string PutBackText() const { return translate(putBackString); }

    std::string putBackString = "<DEFAULT PUT BACK STRING>";
    bool autoGeneratePutBackObject = false;
    eng::Vec3 pickupRotationOffset{0, 0, 0};
    float tossStrength = 1.0f;
    float tossOffsetUp = 0.1f;
    float tossOffsetForward = 0.1f;
    eRotationType rotationLockType = eRotationType::FREE;
    bool esKinematic = false;
    bool enableSounds = true;
    std::string pickupSounds;
    std::string putBackSounds;
    std::string impactSounds;
    float impactSoundCountdown = 1.0f;
    float minImpactSoundVolume = 0.5f;
    bool playImpactSounds = false;
    bool beingPutBack = false;
    bool pickedUp = false;
    bool cambiaTag = false;
    bool chgSize = false;
    bool avisaTirado = false;
    bool activaAnim = false;
    bool canCallAI = false;

    GenericEvent OnPickupEvent;
    eRepeatMode pickupRepeatMode = eRepeatMode::ONETIME;
    bool pickupEventFiredOnce = false;
    GenericEvent OnPutBackEvent;
    eRepeatMode putbackRepeatMode = eRepeatMode::ONETIME;
    bool putbackEventFiredOnce = false;
    GenericEvent OnDropEvent;
    eRepeatMode dropRepeatMode = eRepeatMode::REPEAT;

protected:
    void playCue(const std::string& cue) const;
    // The outline, if the object has one, told whether it is in hand.
    void outlineInHand(bool inHand);
};

// The first component of the object implementing a hook, or none.
template <class Hook>
Hook* findHook(const eng::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* h = dynamic_cast<Hook*>(c.get())) return h;
    return nullptr;
}

template <class T>
void describePickup(eng::TypeBuilder<T>& t) {
    describeInteraccion(t);
    t.field("putBackString", &InteractablePickupScript::putBackString)
        .field("autoGeneratePutBackObject", &InteractablePickupScript::autoGeneratePutBackObject)
        .field("pickupRotationOffset", &InteractablePickupScript::pickupRotationOffset)
        .field("tossStrength", &InteractablePickupScript::tossStrength)
        .field("tossOffsetUp", &InteractablePickupScript::tossOffsetUp)
        .field("tossOffsetForward", &InteractablePickupScript::tossOffsetForward)
        .field("rotationLockType", &InteractablePickupScript::rotationLockType)
        .field("esKinematic", &InteractablePickupScript::esKinematic)
        .field("enableSounds", &InteractablePickupScript::enableSounds)
        .field("pickupSounds", &InteractablePickupScript::pickupSounds)
        .field("putBackSounds", &InteractablePickupScript::putBackSounds)
        .field("impactSounds", &InteractablePickupScript::impactSounds)
        .field("impactSoundCountdown", &InteractablePickupScript::impactSoundCountdown)
        .field("minImpactSoundVolume", &InteractablePickupScript::minImpactSoundVolume)
        .field("cambiaTag", &InteractablePickupScript::cambiaTag)
        .field("chgSize", &InteractablePickupScript::chgSize)
        .field("avisaTirado", &InteractablePickupScript::avisaTirado)
        .field("activaAnim", &InteractablePickupScript::activaAnim)
        .field("OnPickupEvent", &InteractablePickupScript::OnPickupEvent)
        .field("pickupRepeatMode", &InteractablePickupScript::pickupRepeatMode)
        .field("OnPutBackEvent", &InteractablePickupScript::OnPutBackEvent)
        .field("putbackRepeatMode", &InteractablePickupScript::putbackRepeatMode)
        .field("OnDropEvent", &InteractablePickupScript::OnDropEvent)
        .field("dropRepeatMode", &InteractablePickupScript::dropRepeatMode)
        .op("generatePutBackPlace", &InteractablePickupScript::generatePutBackPlace)
        .op("ReducedCollider", &InteractablePickupScript::ReducedCollider);
}

// Where a held object may be put back: a trigger on the "PutBackObject"
// layer that accepts objects whose match string is its own.
class DejarObjeto : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DejarObjeto>& t);
    void awake() override;

    bool matches(const eng::GameObject& object) const { return objectNameToMatch == matchStringOf(object.name()); }
    void setMatchStringFrom(const eng::GameObject& object) { objectNameToMatch = matchStringOf(object.name()); }
    void setInteractionDistance(float d) { interactionDistance = d; }
    float getInteractionDistance() const { return interactionDistance; }

    eng::Ref<eng::GameObject> myPickupObject;
    float interactionDistance = 2.0f;
    std::string objectNameToMatch;
};

}  // namespace corvalt
