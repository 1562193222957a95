#pragma once
// KelMainMenu: the start screen of the main menu. Before its first frame
// it finds its canvas "MenuCanvas" with the "ErrorText", the buttons
// "NewGameButton", "ContinueGameButton" and "QuitGameButton", and the
// "NewGameConfirmationPanel" (hidden), logging a line for what is missing.
// The Escape key (a phone's back key) while the start screen is in front,
// and exitGame(), ask the program to end.

#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace corvalt {

class KelMainMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<KelMainMenu>& t);
    void start() override;
    void update() override;

    void hideNewGameConfirmationDialog();
    void exitGame();

    eng::Ref<eng::GameObject> menuCanvas;
    eng::Ref<eng::Text> errorText;
    eng::Ref<eng::Button> newGameButton, continueGameButton, quitGameButton;
    eng::Ref<eng::GameObject> newGameConfirmationPanel;
    std::vector<eng::Ref<eng::Button>> panelButtons;

private:
    void enableButtons(bool on);
};

}  // namespace corvalt
