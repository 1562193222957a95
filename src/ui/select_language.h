#pragma once
// selectLanguage: the language buttons. CambiaLng("Spanish") makes it the
// language of every text at once (LocalizedText follows the change); the
// localisation service keeps the choice for the next start. Then the
// settings screen's difficulty description is written again.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class AjustesMenu;

class selectLanguage : public eng::Component {
public:
    static void describe(eng::TypeBuilder<selectLanguage>& t);
    eng::Ref<AjustesMenu> misSet;
    void CambiaLng(const std::string& cual);
};

}  // namespace corvalt
