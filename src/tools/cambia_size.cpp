/*
 * Resizes a throwable tool as it is picked up or dropped, and turns its landing into run flags,
 * saved spots and calls to the enemies. DropSize starts a short sequence that moves the tool
 * between layers, while AvisaPosicion handles the landing according to the soy flags. The lure's
 * report, MandaPosicion, can also be repeated on a timer until CancelAviso. The Setup methods set
 * a single flag without moving, tagging or saving the tool.
 */
#include "tools/cambia_size.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/scene/world.h"
#include "tools/tools_links.h"

namespace corvalt {

void CambiaSize::describe(eng::TypeBuilder<CambiaSize>& t) {
    // The member is called soloPadre because the ThrowableTool override already takes the name
    // chgSoloPadre in this class.
    t.field("pickSize", &CambiaSize::pickSize)
        .field("dropSize", &CambiaSize::dropSize)
        .field("soyLure", &CambiaSize::soyLure)
        .field("soyMask", &CambiaSize::soyMask)
        .field("soyPistol", &CambiaSize::soyPistol)
        .field("soyRat", &CambiaSize::soyRat)
        .field("Dardos", &CambiaSize::Dardos)
        .field("chgSoloPadre", &CambiaSize::soloPadre)
        .field("mibox", &CambiaSize::mibox);
    t.op("PickSize", &CambiaSize::PickSize)
        .op("DropSize", &CambiaSize::DropSize)
        .op("AvisaPosicion", &CambiaSize::AvisaPosicion)
        .op("MandaPosicion", &CambiaSize::MandaPosicion)
        .op("AvisaSiempre", &CambiaSize::AvisaSiempre)
        .op("CancelAviso", &CambiaSize::CancelAviso)
        // The AI director's name for it, when a boss kicks the doll apart.
        .op("CancelaPulsos", &CambiaSize::CancelAviso)
        .op("SetupLore", &CambiaSize::SetupLore)
        .op("SetupMask", &CambiaSize::SetupMask)
        .op("SetupPistol", &CambiaSize::SetupPistol)
        .op("PickMadera", &CambiaSize::PickMadera)
        .op("DropMadera", &CambiaSize::DropMadera)
        .op("ForceRotado", &CambiaSize::ForceRotado);
}

void CambiaSize::awake() { mibox = eng::Ref<eng::BoxCollider>(getComponent<eng::BoxCollider>()); }

// The box is looked up again on every enable, and the result replaces whatever mibox held,
// including a value from the level file.
void CambiaSize::onEnable() { mibox = eng::Ref<eng::BoxCollider>(getComponent<eng::BoxCollider>()); }

void CambiaSize::setScale(float s) { transform().setLocalScale({s, s, s}); }

void CambiaSize::PickSize() {
    setScale(pickSize);
    // A doll a hunter stood at lost its box; taken up again, it has it back.
    if (eng::BoxCollider* box = mibox.get()) box->setEnabled(true);
}

void CambiaSize::DropSize() {
    startSequence("DropSize", dropSequence());
}

// The tool spends 0.25 s on layer 13 and then goes to layer 9, whatever layer it was on before;
// without the last step it would stay on the dropped layer.
eng::Sequence CambiaSize::dropSequence() {
    transform().setRotation(eng::identityQuat());
    setScale(dropSize);
    gameObject().setLayer(kDroppedLayer);
    co_await eng::wait(0.25);
    gameObject().setLayer(kPickupLayer);
}

// The soy flags are tested one by one, not as alternatives, so a tool with several set makes every
// matching report. With none set, it only gets its box back and leaves a trace.
void CambiaSize::AvisaPosicion() {
    if (eng::BoxCollider* box = mibox.get()) box->setEnabled(true);
    eng::trace(world().services(), "tools", gameObject().name() + " landed");
    using toolslinks::RunFlag;
    if (soyLure) MandaPosicion();
    if (soyMask) {
        toolslinks::setRunFlag(RunFlag::MaskTirada, true);
        toolslinks::setRunFlag(RunFlag::MaskHunter, false);
        toolslinks::saveSpot(gameObject(), toolslinks::Spot::HunterMask);
    }
    if (soyPistol) {
        toolslinks::setRunFlag(RunFlag::PistoTirada, true);
        toolslinks::setRunFlag(RunFlag::pistoTengo, false);
        toolslinks::saveSpot(gameObject(), toolslinks::Spot::Pistol);
    }
    if (soyRat) toolslinks::ratButton(true);
}

void CambiaSize::MandaPosicion() {
    // The position is read on each call, so a repeated report follows a lure that has been moved.
    toolslinks::lureToEnemy(transform().position());
    gameObject().setTag("LureDoll");
    toolslinks::setRunFlag(toolslinks::RunFlag::lureInPose, true);
    toolslinks::setRunFlag(toolslinks::RunFlag::lureDoll, false);
    toolslinks::saveSpot(gameObject(), toolslinks::Spot::Lure);
}

void CambiaSize::AvisaSiempre() { invokeRepeating(&CambiaSize::MandaPosicion, 2.0, 2.0); }

void CambiaSize::CancelAviso() {
    // Names no method, so it drops every pending invoke of this component, not just the repeated
    // report.
    cancelInvokes();
    log().info("no me mandeas");
}

void CambiaSize::SetupLore(bool placed) { toolslinks::setRunFlag(toolslinks::RunFlag::lureInPose, placed); }

void CambiaSize::SetupMask(bool lying) { toolslinks::setRunFlag(toolslinks::RunFlag::MaskTirada, lying); }

void CambiaSize::SetupPistol(bool lying) { toolslinks::setRunFlag(toolslinks::RunFlag::PistoTirada, lying); }

// Planks are not scaled evenly, so setScale does not fit. From hand to ground x and y grow tenfold
// while z stays at 0.1.
void CambiaSize::PickMadera() { transform().setLocalScale({0.1f, 0.3f, 0.1f}); }

void CambiaSize::DropMadera() { transform().setLocalScale({1.0f, 3.0f, 0.1f}); }

// Fixes the pitch at 90 degrees and keeps the other two angles: (10, 45, 0) becomes (90, 45, 0).
void CambiaSize::ForceRotado() {
    const eng::Vec3 e = eng::toEuler(transform().rotation());
    transform().setRotation(eng::fromEuler({90.0f, e.y, e.z}));
}

}  // namespace corvalt
