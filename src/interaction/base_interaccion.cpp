/*
 * Holds what interactable objects share: the hint text, the step taken when one is first
 * discovered, and the materials used to highlight it. At start the hint is translated and the
 * interaction manager looked up. Highlighting works on two parallel lists, one of the materials
 * the renderers normally carry and one of tinted copies made from it, so the first must be current
 * before the second is built. The small kinds set their interaction type in awake and change
 * little else. Two separate helpers, for removal and for attaching what collides, close the file.
 */
#include "interaction/base_interaccion.h"

#include "engine/loc/localisation.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/scene/world.h"
#include "interaction/interaction_manager.h"

namespace corvalt {

// There is no default case, which lets a compiler warn when a new enumerator is missing here. A
// value without a case comes back as its number.
std::string eInteractionTypeName(eInteractionType type) {
    switch (type) {
        case eInteractionType::NULL_TYPE: return "NULL_TYPE";
        case eInteractionType::PUT_BACK: return "PUT_BACK";
        case eInteractionType::STATIC: return "STATIC";
        case eInteractionType::PICKUP: return "PICKUP";
        case eInteractionType::ACTIVATE: return "ACTIVATE";
        case eInteractionType::JOURNAL: return "JOURNAL";
        case eInteractionType::AUDIODIARY: return "AUDIODIARY";
        case eInteractionType::INVENTORY: return "INVENTORY";
        case eInteractionType::DOCK: return "DOCK";
        case eInteractionType::DROP: return "DROP";
        case eInteractionType::SPIRAL: return "SPIRAL";
    }
    return std::to_string(static_cast<int>(type));
}

std::string eInteractionStateName(eInteractionState state) {
    switch (state) {
        case eInteractionState::FREE: return "FREE";
        case eInteractionState::IN_MENU: return "IN_MENU";
        case eInteractionState::SUSPENDED: return "SUSPENDED";
    }
    return std::to_string(static_cast<int>(state));
}

// ---- BaseInteraccion ---------------------------------------------------------------------

void BaseInteraccion::awake() {}

void BaseInteraccion::start() {
    // The translated text replaces the key in the same field, so from here on interactionString
    // holds display text and should not be translated again.
    if (updateFrase) interactionString = translate(interactionString);
    interactionManager = InteractionManagerScript::Instance;
    // A missing manager is only logged; the object stays in the scene.
    if (!interactionManager)
        log().error("BaseInteraccion:: Object '" + gameObject().name() +
                    "' cannot find the interaction manager in the scene. It will not be interactable.");
}

std::string BaseInteraccion::translate(const std::string& key) const {
    // Without a localisation service the key itself is shown, so hints still have some text.
    if (const eng::Localisation* loc = world().services().localisation) return loc->text(key);
    return key;
}

// With updateFrase off the call is ignored and the present hint stays.
void BaseInteraccion::setInteractionString(const std::string& key) {
    if (updateFrase) interactionString = translate(key);
}

void BaseInteraccion::highlightObject() {
    // Once the object counts as discovered, later highlights stop here, so neither the discovery
    // nor the timer runs again.
    if (hasBeenDiscovered) return;
    discoverObject();
    if (deactiveOnDiscover) startSequence("DisableBoxColliderLater", DisableBoxColliderLater());
}

eng::Sequence BaseInteraccion::DisableBoxColliderLater() {
    co_await eng::wait(3.0);
    // Looked up after the wait, so it is the box present three seconds later that counts. It is
    // switched off, not removed.
    if (auto* box = getComponent<eng::BoxCollider>())
        box->setEnabled(false);
    else
        log().warning("BaseInteraccion:: Object '" + gameObject().name() +
                      "' is set to switch off its box collider once discovered, but has none.");
}

// Entry i belongs to the i-th renderer this search returns. refreshBaseMaterials repeats the same
// search and relies on that order; a renderer without a material still gets its entry.
void BaseInteraccion::saveBaseMaterials() {
    baseMaterials.clear();
    for (eng::MeshRenderer* r : gameObject().getComponentsInChildren<eng::MeshRenderer>(true))
        baseMaterials.push_back(r->sharedMaterial());
}

void BaseInteraccion::refreshBaseMaterials() {
    const auto renderers = gameObject().getComponentsInChildren<eng::MeshRenderer>(true);
    // A different count means the entries no longer match the renderers, say 3 saved and 4 found,
    // so the whole list is taken afresh.
    if (baseMaterials.size() != renderers.size()) {
        saveBaseMaterials();
        return;
    }
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const auto& m = renderers[i]->sharedMaterial();
        // A renderer may be wearing its highlight copy at this moment. Storing that as the base
        // would tint it again next time and name it "Wood_Highlighted_Highlighted", so such an
        // entry keeps its old value. A null material is stored as it is.
        if (!m || m->name.find("_Highlighted") == std::string::npos) baseMaterials[i] = m;
    }
}

void BaseInteraccion::refreshHighlightMaterials() {
    highlightMaterials.clear();
    for (const auto& base : baseMaterials) {
        // Works on copies because the base materials are shared; tinting them directly would
        // colour every object that uses them. A null base gets a fresh material named
        // "Default_Highlighted", which keeps both lists the same length.
        auto copy = base ? std::make_shared<eng::Material>(*base) : std::make_shared<eng::Material>();
        copy->name = (base ? base->name : std::string("Default")) + "_Highlighted";
        copy->color *= highlightColor;
        highlightMaterials.push_back(std::move(copy));
    }
}

void BaseInteraccion::forceHighlightMaterialUpdate() {
    // Bases first, since the copies are made from them.
    refreshBaseMaterials();
    refreshHighlightMaterials();
}

// ---- small kinds ---------------------------------------------------------------------------

void InteractableStaticScript::describe(eng::TypeBuilder<InteractableStaticScript>& t) {
    describeInteraccion(t);
    t.field("canInteractWithWhileHoldingObject", &InteractableStaticScript::canInteractWithWhileHoldingObject);
}

void InteractableStaticScript::awake() {
    // Overwrites whatever kind the field held before awake.
    interactionType = eInteractionType::STATIC;
    BaseInteraccion::awake();
}

void InteractableSpiralScript::describe(eng::TypeBuilder<InteractableSpiralScript>& t) {
    describeInteraccion(t);
    t.field("canInteractWithWhileHoldingObject", &InteractableSpiralScript::canInteractWithWhileHoldingObject);
}

void InteractableSpiralScript::awake() {
    interactionType = eInteractionType::SPIRAL;
    BaseInteraccion::awake();
}

// This kind has one fixed hint: the key is dropped and updateFrase is not consulted.
void InteractableSpiralScript::setInteractionString(const std::string& /*key*/) { interactionString = kHint; }

void KelteractableJournalScript::describe(eng::TypeBuilder<KelteractableJournalScript>& t) {
    describeInteraccion(t);
    t.field("postReadInteractionString", &KelteractableJournalScript::postReadInteractionString)
        .field("journalPages", &KelteractableJournalScript::journalPages)
        .field("hasBeenRead", &KelteractableJournalScript::hasBeenRead)
        .op("activateJournal", &KelteractableJournalScript::activateJournal)
        .op("deactivateJournal", &KelteractableJournalScript::deactivateJournal);
}

void KelteractableJournalScript::awake() {
    interactionType = eInteractionType::JOURNAL;
    BaseInteraccion::awake();
}

void KelteractableJournalScript::setColliderEnabled(bool on) {
    // Acts on the collider the lookup finds, and does nothing on an object without one.
    if (auto* c = getComponent<eng::Collider>()) c->setEnabled(on);
}

// The collider stays off from here until deactivateJournal switches it back on, so the two calls
// belong together.
void KelteractableJournalScript::activateJournal() { setColliderEnabled(false); }

void KelteractableJournalScript::deactivateJournal() {
    hasBeenRead = true;
    // An empty text leaves the hint as it was before reading.
    if (!postReadInteractionString.empty()) interactionString = postReadInteractionString;
    setColliderEnabled(true);
}

// ---- helpers -----------------------------------------------------------------------------------

void TimedDestroy::describe(eng::TypeBuilder<TimedDestroy>& t) { t.field("t", &TimedDestroy::t); }

void TimedDestroy::start() { world().destroy(gameObject(), t); }

void CogeItems::describe(eng::TypeBuilder<CogeItems>& /*t*/) {}

void CogeItems::onCollisionEnter(const eng::Collision& collision) {
    eng::GameObject& other = collision.gameObject();
    // The player is let go before the reparenting. Anything else that collides becomes a child of
    // this object and then moves with it.
    if (other.compareTag("Player")) return;
    other.setParent(&gameObject(), true);
}

}  // namespace corvalt
