#pragma once
// ChangeOutline: the outline on an object that can be picked up. In hand
// it shows its normal material; lying about, the outlined one.

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace eng {
class MeshRenderer;
}

class ChangeOutline : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ChangeOutline>& t);
    void inHandItem(bool enmano);

    eng::Ref<eng::MeshRenderer> miMesh;
    eng::Asset<eng::Material> matNormal;
    eng::Asset<eng::Material> matOutline;
};
