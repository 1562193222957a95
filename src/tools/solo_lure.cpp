/*
 * Counts collected lure pieces and turns them into a finished doll. Cogido counts a piece and may
 * call FabriCando, which starts the timed DecreseSlider sequence; that fills the HUD image, then
 * unlocks and hands over the doll. PlayerDead cuts the sequence short, and Reagrupar puts the
 * pieces back and restarts the count. They share trozoPick, MakingLure and the image that slide()
 * finds.
 */
#include "tools/solo_lure.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/map_numbers.h"
#include "tools/tools_links.h"

namespace corvalt {

void SoloLure::describe(eng::TypeBuilder<SoloLure>& t) {
    t.field("partes", &SoloLure::partes)
        .field("posRoto", &SoloLure::posRoto)
        .field("visibles", &SoloLure::visibles)
        .field("padre", &SoloLure::padre)
        .field("lureSlide", &SoloLure::lureSlide);
    t.op("Cogido", &SoloLure::Cogido)
        .op("FabriCando", &SoloLure::FabriCando)
        .op("Reagrupar", &SoloLure::Reagrupar)
        .op("PlayerDead", &SoloLure::PlayerDead);
}

eng::Image* SoloLure::slide() {
    // An image set by the level wins; otherwise the HUD's is looked up at each call until one is
    // found, then kept.
    if (!lureSlide)
        if (eng::Image* hud = toolslinks::lureImage()) lureSlide = eng::Ref<eng::Image>(hud);
    return lureSlide.get();
}

void SoloLure::Cogido() {
    ++trozoPick;
    eng::trace(world().services(), "tools", "lure piece " + std::to_string(trozoPick));
    // The count already includes this piece, so the fourth gives 4 > 4, false, and the fifth 5 >
    // 4, true.
    const bool enough = trozoPick > kPiecesBeforeDoll;
    if (enough && (toolslinks::lureInstant(world()) || toolslinks::mapNow() == maps::kEnergy)) FabriCando();
    invoke(&SoloLure::letGoPiece, kLetGoSeconds);
}

void SoloLure::letGoPiece() { toolslinks::dropHeldAway(); }

void SoloLure::FabriCando() {
    eng::Image* image = slide();
    // Leaving before the count is reset lets the next piece try again.
    if (!image) {
        log().warning("SoloLure:: no lure image on the HUD; the lure is not made");
        return;
    }
    image->setFillAmount(0);
    trozoPick = 0;
    // PlayerDead stops the sequence by this same name, so the two strings must match.
    startSequence("DecreseSlider", DecreseSlider());
}

eng::Sequence SoloLure::DecreseSlider() {
    MakingLure = true;
    eng::trace(world().services(), "tools", "making the lure");
    // A whole number of steps: adding 0.05 until the fill reaches 1 could
    // take a step more with the rounding of the sum.
    for (int step = 1; step <= kSteps; ++step) {
        toolslinks::beginCutscene();
        // Step 1 fills 0.05 and step 20 exactly 1. The image is fetched again after each wait
        // because the reference may have emptied meanwhile.
        if (eng::Image* image = slide()) image->setFillAmount(static_cast<float>(step) / kSteps);
        co_await eng::wait(kStepSeconds);
    }
    if (eng::Image* image = slide()) image->setFillAmount(0);
    MakingLure = false;
    toolslinks::endCutscene();
    // The doll is made takeable before giveLure is asked to put it in the hand.
    if (eng::GameObject* doll = toolslinks::lureDoll()) toolslinks::allowPickup(*doll);
    toolslinks::setRunFlag(toolslinks::RunFlag::lureDoll, true);
    toolslinks::giveLure();
    eng::trace(world().services(), "tools", "the lure is made");
}

void SoloLure::PlayerDead() {
    stopSequence("DecreseSlider");
    MakingLure = false;
    if (eng::Image* image = slide()) image->setFillAmount(0);
}

void SoloLure::Reagrupar() {
    // Called only to fill lureSlide; the result is not needed here.
    slide();
    for (const auto& v : visibles)
        if (eng::GameObject* mesh = v.get()) mesh->setLayer(kPickupLayer);
    trozoPick = 0;
    eng::GameObject* parent = padre ? padre.get() : &gameObject();
    for (std::size_t k = 0; k < partes.size(); ++k) {
        eng::GameObject* piece = partes[k].get();
        if (!piece) continue;
        piece->setActive(true);
        piece->setLayer(kPickupLayer);
        piece->setParent(parent, false);
        piece->transform().setLocalPosition({0, 0, 0});
        auto* body = piece->getComponent<eng::Rigidbody>();
        if (auto* box = piece->getComponent<eng::BoxCollider>()) {
            box->setTrigger(false);
            if (body) body->setUseGravity(true);
        }
        if (body) {
            body->setKinematic(true);
            body->setVelocity({0, 0, 0});
        }
        // Spots pair with pieces by index: with five pieces and three spots, pieces 3 and 4 stay
        // at the parent's origin set above.
        if (k < posRoto.size() && posRoto[k])
            piece->transform().setPosition(posRoto[k]->transform().position());
        else
            log().warning("SoloLure:: piece " + std::to_string(k) + " ('" + piece->name() +
                          "') has no posRoto spot; it stays where the doll broke");
    }
    eng::trace(world().services(), "tools", "the lure's pieces lie scattered again");
}

}  // namespace corvalt
