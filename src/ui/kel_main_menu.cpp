/*
 * Ties the start screen to its canvas and ends the program on request. start() looks the widgets
 * up by name and keeps references to them; the methods that use a reference test it first, so a
 * menu with parts missing logs a line and carries on with what it found. The new-game button's own
 * state decides whether Escape may quit.
 */
#include "ui/kel_main_menu.h"

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace corvalt {

void KelMainMenu::describe(eng::TypeBuilder<KelMainMenu>& t) {
    t.op("hideNewGameConfirmationDialog", &KelMainMenu::hideNewGameConfirmationDialog)
        .op("exitGame", &KelMainMenu::exitGame);
}

void KelMainMenu::start() {
    eng::GameObject* canvas = gameObject().child("MenuCanvas");
    eng::GameObject* error = canvas ? canvas->child("ErrorText") : nullptr;
    // Returning here leaves the button references unfilled by start(), and without newGameButton
    // the Escape key in update() does nothing.
    if (!canvas || !error) {
        log().error(":: Cannot find MenuCanvas or ErrorText! Did you rename or remove them?");
        return;
    }
    menuCanvas = canvas;
    errorText = error->getComponent<eng::Text>();
    for (eng::Button* b : canvas->getComponentsInChildren<eng::Button>(true)) {
        const std::string& name = b->gameObject().name();
        if (name == "NewGameButton") newGameButton = b;
        if (name == "ContinueGameButton") continueGameButton = b;
        if (name == "QuitGameButton") quitGameButton = b;
    }
    if (!newGameButton || !continueGameButton || !quitGameButton)
        log().error(":: Cannot find one or more of the menu buttons! Did you rename or remove them?");
    eng::GameObject* panel = canvas->child("NewGameConfirmationPanel");
    if (!panel) {
        log().error(":: Cannot find one or more of the menu panels! Did you rename or remove them?");
    } else {
        newGameConfirmationPanel = panel;
        // The panel's buttons are gathered before the panel is hidden. They may also be among the
        // buttons of the search above, which covers the whole canvas.
        for (eng::Button* b : panel->getComponentsInChildren<eng::Button>(true)) panelButtons.emplace_back(b);
        panel->setActive(false);
    }
    enableButtons(true);
}

void KelMainMenu::update() {
    // The phone's back key. Only on the start screen: elsewhere Escape
    // closes a list or leaves a screen, and must not end the game too.
    const eng::Button* start = newGameButton.get();
    if (world().input().keyDown(eng::Key::Escape) && start && start->isActiveAndEnabled() && start->isInteractable())
        exitGame();
}

void KelMainMenu::enableButtons(bool on) {
    // The continue button is left as it is.
    if (newGameButton) newGameButton->setInteractable(on);
    if (quitGameButton) quitGameButton->setInteractable(on);
}

void KelMainMenu::hideNewGameConfirmationDialog() {
    if (newGameConfirmationPanel) newGameConfirmationPanel->setActive(false);
    enableButtons(true);
}

void KelMainMenu::exitGame() {
    log().info("KelMainMenu:: exit asked");
    // Only raises a flag, so code after the call still runs.
    world().app().quitRequested = true;
}

}  // namespace corvalt
