/*
 * Sets up a scene when it starts: it places the player and camera at the start point, creates the
 * menu, event system, input and HUD objects from templates, and then initializes the HUD and the
 * interaction manager. Reload later returns the player to the same start point without creating
 * anything again. Two small components stand beside this, one that claims a single instance and
 * one that checks the scene's build index.
 */
#include "interaction/kel_core.h"

#include "engine/physics/character_controller.h"
#include "engine/scene/world.h"
#include "interaction/interaction_links.h"
#include "interaction/interaction_manager.h"

namespace corvalt {

namespace {
// A player with a character controller is teleported, so the controller
// forgets its old ground and speed.
void placeAt(eng::GameObject& object, const eng::Vec3& position, const eng::Quat& rotation) {
    // The teleport takes only a position, so the rotation comes from the transform alone.
    object.transform().setPositionAndRotation(position, rotation);
    if (auto* cc = object.getComponent<eng::CharacterController>()) cc->teleport(position);
}
}  // namespace

// ---- KelCore ----------------------------------------------------------------------------------

void KelCore::describe(eng::TypeBuilder<KelCore>& t) {
    t.field("puntoIni", &KelCore::puntoIni)
        .field("player", &KelCore::player)
        .field("MenuPausa", &KelCore::MenuPausa)
        .field("eventSystem", &KelCore::eventSystem)
        .field("inputManager", &KelCore::inputManager)
        .field("InGameHud", &KelCore::InGameHud)
        .op("Reload", &KelCore::Reload);
}

void KelCore::awake() {
    // A duplicate stops here, before it can move the player or create a second menu and HUD.
    if (!claimInstance()) return;
    placePlayer();
    menuObject = make(MenuPausa, "MenuPausa");
    eventSystemObject = make(eventSystem, "eventSystem");
    inputManagerObject = make(inputManager, "inputManager");
    hudObject = make(InGameHud, "InGameHud");
    // Runs after the templates are instantiated, so the HUD object already exists if its template
    // was set.
    interactionlinks::initializeHud();
    if (InteractionManagerScript* manager = InteractionManagerScript::Instance) manager->initialize();
}

// An unset template is logged under its field name and gives null, so awake() carries on with the
// remaining objects.
eng::GameObject* KelCore::make(const eng::TemplateRef& what, const char* field) {
    if (!what) {
        log().error(std::string("KelCore:: no template set in '") + field + "' of '" + gameObject().name() + "'.");
        return nullptr;
    }
    return world().instantiate(what.name);
}

// Without a start point the player is put at the origin, unrotated, and the camera is left alone.
// Without a player the error is logged, but the camera still goes to the start.
void KelCore::placePlayer() {
    const eng::GameObject* start = puntoIni.get();
    const eng::Vec3 position = start ? start->transform().position() : eng::Vec3(0, 0, 0);
    const eng::Quat rotation = start ? start->transform().rotation() : eng::identityQuat();
    if (eng::GameObject* p = player.get())
        placeAt(*p, position, rotation);
    else
        log().error("KelCore:: no player set on '" + gameObject().name() + "'; nobody is placed at the start.");
    if (!start) return;
    interactionlinks::cameraToStart(position, rotation);
}

// Unlike placePlayer, this has no fallback to the origin: if the start or the player is missing,
// nobody is moved. The layer is reset in either case.
void KelCore::Reload() {
    if (const eng::GameObject* start = puntoIni.get())
        if (eng::GameObject* p = player.get())
            placeAt(*p, start->transform().position(), start->transform().rotation());
    interactionlinks::playerToLayer(kPlayerLayer);
}

// ---- KelEventSystem --------------------------------------------------------------------------

void KelEventSystem::describe(eng::TypeBuilder<KelEventSystem>& /*t*/) {}

void KelEventSystem::awake() { claimInstance("Borrar el duplicado."); }

// ---- BuildIndexTester ------------------------------------------------------------------------

void BuildIndexTester::describe(eng::TypeBuilder<BuildIndexTester>& t) {
    t.field("buildIndexToCheck", &BuildIndexTester::buildIndexToCheck);
}

// A mismatch is only logged and the scene keeps running; a match stays silent.
void BuildIndexTester::start() {
    const int actual = world().activeScene().buildIndex();
    if (actual == buildIndexToCheck) return;
    const std::string expected = std::to_string(buildIndexToCheck);
    log().error("BuildIndexTester:: This scene must be in Build Settings scene list at index '" + expected +
                "' in order to function correctly. But, it is not (buildIndex is '" + std::to_string(actual) +
                "', not the required index of '" + expected + "')");
}

}  // namespace corvalt
