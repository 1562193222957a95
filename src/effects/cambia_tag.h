#pragma once
// cambiaTag: an item whose tag says who may pick it up. ChgTagPickup gives
// it `tagPick`; DropItem gives back the tag it had when enabled and, for a
// cage's key, marks `zonaJaula` as the cage's spot ("SitioJaula").

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class GameObject;
}

class cambiaTag : public eng::Component {
public:
    static void describe(eng::TypeBuilder<cambiaTag>& t);
    void onEnable() override;
    void ChgTagPickup();
    void DropItem();

    std::string tagPick = "soldier";
    bool soyJaula = false;
    eng::Ref<eng::GameObject> zonaJaula;

private:
    std::string remembered_;
};
