#pragma once
// CartuchoDinamita: a stick of dynamite the player takes from its crate and
// throws. Where it first lands (the pickup's landing report, as for every
// thrown tool) it sets off its blast, a copy of the `blast` template (a
// Dinamita volume, with its own short fuse), and the stick is gone. A stick
// that was never picked up, settling in its crate, reports nothing.
//
//   "CartuchoDinamita": { "blast": "templates/DynamiteBlast" }

#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "interaction/pickup_hooks.h"

namespace corvalt {

class CartuchoDinamita : public eng::Component, public ThrowableTool {
public:
    static void describe(eng::TypeBuilder<CartuchoDinamita>& t);

    // ---- ThrowableTool ----
    bool chgSoloPadre() const override { return false; }
    void DropSize() override {}
    void AvisaPosicion() override;

    // Sets the blast off where the stick lies, as a landing does.
    void Explota();

    eng::TemplateRef blast;
    bool usado = false;  // the stick has gone off

private:
    void gone();
};

}  // namespace corvalt
