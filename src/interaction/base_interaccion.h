#pragma once
// BaseInteraccion: what every object the player can aim at carries. It says
// what kind of interaction it offers, how close the player must be (the
// targeting ray is unlimited; this distance decides), and the hint the HUD
// shows while it is looked at. The interaction manager finds it by ray and
// dispatches on its type.
//
// Also here: the small kinds (static hint-only objects, hypnotic spirals,
// journals) and two helpers levels use on loose objects (TimedDestroy,
// CogeItems).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "interaction/interaction_types.h"

namespace eng {
struct Material;
}

namespace corvalt {

class InteractionManagerScript;

class BaseInteraccion : public eng::Component {
public:
    using eInteractionType = corvalt::eInteractionType;

    // ---- hooks (each kind sets its type in awake, then calls the base) ----
    void awake() override;
    void start() override;
    // Whether the object may be used while the player holds something.
    virtual bool interactionsAllowedWhenHoldingObject() const = 0;
    // Nothing in every kind of this game: a STATIC object is a hint only.
    virtual void interact() {}
    virtual void discoverObject() { hasBeenDiscovered = true; }

    // ---- queries ----
    eInteractionType getInteractionType() const { return interactionType; }
    float getInteractionDistance() const { return interactionDistance; }
    // The hint as the HUD shows it (already translated at start).
    const std::string& InteractionString() const { return interactionString; }

    // ---- highlighting ----
    // Discovers the object the first time; there is no visual tint.
    void highlightObject();
    void unHighlightObject() {}
    void setHighlightMaterial() {}
    void removeHighlightMaterial() {}
    // With updateFrase: the hint becomes the text of `key`.
    virtual void setInteractionString(const std::string& key);

    // ---- tinted-highlight helpers (nothing in this game applies them) ----
    void saveBaseMaterials();
    void refreshBaseMaterials();
    void refreshHighlightMaterials();
    void forceHighlightMaterialUpdate();

    // ---- scene-set fields ----
    eInteractionType interactionType = eInteractionType::STATIC;
    eng::Ref<InteractionManagerScript> interactionManager;
    bool highlightOnMouseOver = true;
    eng::Vec4 highlightColor{0.57f, 0.57f, 1.0f, 1.0f};
    bool deactiveOnDiscover = false;
    float interactionDistance = 2.0f;
    bool hasBeenDiscovered = false;
    std::string interactionString = "Zero";
    bool updateFrase = true;

    std::vector<std::shared_ptr<eng::Material>> baseMaterials;
    std::vector<std::shared_ptr<eng::Material>> highlightMaterials;

protected:
    // The text of a localization key (the key itself without a table).
    std::string translate(const std::string& key) const;

private:
    eng::Sequence DisableBoxColliderLater();
};

// The base fields, registered on each kind (so each kind's defaults are its own).
template <class T>
void describeInteraccion(eng::TypeBuilder<T>& t) {
    t.field("interactionType", &BaseInteraccion::interactionType)
        .field("highlightOnMouseOver", &BaseInteraccion::highlightOnMouseOver)
        .field("highlightColor", &BaseInteraccion::highlightColor)
        .field("deactiveOnDiscover", &BaseInteraccion::deactiveOnDiscover)
        .field("interactionDistance", &BaseInteraccion::interactionDistance)
        .field("hasBeenDiscovered", &BaseInteraccion::hasBeenDiscovered)
        .field("interactionString", &BaseInteraccion::interactionString)
        .field("updateFrase", &BaseInteraccion::updateFrase)
        .op("highlightObject", &BaseInteraccion::highlightObject)
        .op("unHighlightObject", &BaseInteraccion::unHighlightObject)
        .op("interact", &BaseInteraccion::interact)
        .op("setInteractionString", &BaseInteraccion::setInteractionString)
        .op("forceHighlightMaterialUpdate", &BaseInteraccion::forceHighlightMaterialUpdate);
}

// A hint-only object.
class InteractableStaticScript : public BaseInteraccion {
public:
    static void describe(eng::TypeBuilder<InteractableStaticScript>& t);
    void awake() override;
    bool interactionsAllowedWhenHoldingObject() const override { return canInteractWithWhileHoldingObject; }
    bool canInteractWithWhileHoldingObject = true;
};

// A hypnotic spiral: looking at it starts the player's hypnosis (through the
// camera's latch, driven by the manager's highlight table).
class InteractableSpiralScript : public BaseInteraccion {
public:
    static constexpr const char* kHint = "Hipnotizado";
    static void describe(eng::TypeBuilder<InteractableSpiralScript>& t);
    void awake() override;
    bool interactionsAllowedWhenHoldingObject() const override { return canInteractWithWhileHoldingObject; }
    // Whatever the key, the hint is the fixed one.
    void setInteractionString(const std::string& key) override;
    bool canInteractWithWhileHoldingObject = true;
};

// A readable object. Opening it switches its collider off, so it cannot be
// targeted while it is read; whatever shows the pages closes it again.
class KelteractableJournalScript : public BaseInteraccion {
public:
    static void describe(eng::TypeBuilder<KelteractableJournalScript>& t);
    void awake() override;
    bool interactionsAllowedWhenHoldingObject() const override { return false; }

    void activateJournal();
    void deactivateJournal();

    std::string postReadInteractionString;
    std::vector<std::string> journalPages;  // localization keys of the pages
    bool hasBeenRead = false;

private:
    void setColliderEnabled(bool on);
};

// Destroys its own object `t` seconds after it starts (debris, effects).
class TimedDestroy : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TimedDestroy>& t);
    void start() override;
    float t = 0.4f;
};

// A carrier (a cart, a moving platform): whatever bumps into it, except the
// player, becomes its child and rides along.
class CogeItems : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CogeItems>& t);
    void onCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace corvalt
