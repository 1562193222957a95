#pragma once
// Three small components that start scene loads on their own:
// LoadScene    a timed automatic load: ten seconds after its creation it
//              loads `escenaName`, replacing the current scenes;
// LoadEscene   a load by name for a button (CargaOtra);
// LoadingGPRD  the first scene's hand-over: it hides its consent window,
//              remembers that the first-run screen went on ("showGPRD" = 1)
//              and travels to the main menu.
// A direct load skips the level switcher's loading screen; the menu travel
// goes through the switcher when there is one.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class LoadScene : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LoadScene>& t);
    static constexpr float kDelaySeconds = 10.0f;

    void awake() override;

    std::string escenaName;

private:
    eng::Sequence Espera();
};

class LoadEscene : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LoadEscene>& t);

    // Loads `name` asynchronously, replacing the current scenes.
    void CargaOtra(const std::string& name);
};

class LoadingGPRD : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LoadingGPRD>& t);

    void start() override;
    // Travels to the main menu.
    void CargaMenu();

    eng::Ref<eng::GameObject> ventanaGPRD;  // the consent window
};

}  // namespace corvalt
