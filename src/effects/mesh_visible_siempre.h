#pragma once
// MeshVisibleSiempre: an object that must stay drawn while it is a hint.
// PorPistas: the outlined material, and bounds so large it is never culled;
// Normal: the normal material and its real bounds again.

#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

class MeshVisibleSiempre : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MeshVisibleSiempre>& t);
    void PorPistas();
    void Normal();

    eng::Asset<eng::Material> normal;
    eng::Asset<eng::Material> outlined;
};
