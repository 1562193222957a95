#pragma once
// CambiaSize: the small component on every throwable tool (the lure doll,
// the hunter mask, the dart pistol, the rat, planks). It sets the tool's
// scale in hand and on the ground, and reports where a thrown tool landed:
// the lure calls the enemies to it, the mask and the pistol are remembered
// as lying there, the rat offers its remote control. The pickup finds it
// through its ThrowableTool hook.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "interaction/pickup_hooks.h"

namespace corvalt {

class CambiaSize : public eng::Component, public ThrowableTool {
public:
    static void describe(eng::TypeBuilder<CambiaSize>& t);
    // The level's layers for a just-dropped object and for pickable objects.
    static constexpr int kDroppedLayer = 13;
    static constexpr int kPickupLayer = 9;

    void awake() override;
    void onEnable() override;

    // ---- ThrowableTool ----
    bool chgSoloPadre() const override { return soloPadre; }
    void DropSize() override;
    void AvisaPosicion() override;

    void PickSize();
    // The lure's position report; AvisaSiempre repeats it every 2 s until
    // CancelAviso.
    void MandaPosicion();
    void AvisaSiempre();
    void CancelAviso();
    void SetupLore(bool placed);
    void SetupMask(bool lying);
    void SetupPistol(bool lying);
    void PickMadera();
    void DropMadera();
    void ForceRotado();

    float pickSize = 1.0f;
    float dropSize = 1.0f;
    bool soyLure = false;
    bool soyMask = false;
    bool soyPistol = false;
    bool soyRat = false;
    bool Dardos = false;
    bool soloPadre = false;  // "chgSoloPadre" in level files
    eng::Ref<eng::BoxCollider> mibox;

private:
    eng::Sequence dropSequence();
    void setScale(float s);
};

}  // namespace corvalt
