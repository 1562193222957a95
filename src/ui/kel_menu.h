#pragma once
// The pause menu. KelMenu is the base every menu shares (one instance, kept
// across scene loads); KeliGameMenu is the one used in play: the interaction
// manager opens and closes it, and while it is open the game is paused.
// KelSimpleMenu only shows and hides its canvas.
//
// So far the menus open, close and hand control back to the interaction
// manager; the sensitivity slider, the toggles and the buttons of the menu
// layout come with the menu screens.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class AudioSource;
}

namespace corvalt {

class KelEventSystem;

class KelMenu : public eng::Component, public eng::SingleInstance<KelMenu> {
public:
    void awake() override;
    void start() override;
    virtual void SacaNotasAntes();
    virtual void activateMenu();
    virtual void deactivateMenu();

    bool menuActive = false;
    eng::Ref<KelEventSystem> myEventSystem;

protected:
    // False for a duplicate, which has already asked for its own destruction.
    bool alive() const { return alive_; }
    // The child "MenuCanvas", deactivated; none (with a line) when missing.
    eng::GameObject* takeMenuCanvas(bool logMissing);

private:
    bool alive_ = true;
};

class KeliGameMenu : public KelMenu {
public:
    static void describe(eng::TypeBuilder<KeliGameMenu>& t);
    void awake() override;
    void start() override;
    void activateMenu() override;
    void deactivateMenu() override;

    std::string menuOpen;
    std::string menuClose;
    eng::Ref<eng::AudioSource> menuAudio;
    eng::Ref<eng::GameObject> menuCanvas;

private:
    void play(const std::string& clip);
};

class KelSimpleMenu : public KelMenu {
public:
    static void describe(eng::TypeBuilder<KelSimpleMenu>& t);
    void awake() override;
    void activateMenu() override;
    void deactivateMenu() override;

    eng::Ref<eng::GameObject> menuCanvas;
};

}  // namespace corvalt
