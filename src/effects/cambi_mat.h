#pragma once
// CambiMat: a breakable clock of the clock-boss fight. Destruido: its two
// faces go dark, the break's effect is made where it stands, the director
// counts a broken clock, its turning hand stops and "explo1" sounds there.
// Recupera: the hand turns again and the faces light up.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "effects/rotate_loop.h"

namespace eng {
class MeshRenderer;
}

class CambiMat : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CambiMat>& t);
    void Destruido();
    void Recupera();

    eng::Asset<eng::Material> apagado;
    eng::Asset<eng::Material> encendido;
    eng::Ref<eng::MeshRenderer> material1;
    eng::Ref<eng::MeshRenderer> material2;
    std::string eVFX;  // a template, made at this object
    eng::Ref<RotateLoop> giraClock;

private:
    void faces(const eng::Asset<eng::Material>& m);
};
