#pragma once
// DialogoNPC: the yes/no window of a character's offer. A character opens
// it with its question; the answer goes back to that character. It is
// answered by tapping or clicking its buttons; its ChoiceKeys press them
// from the keyboard (Y/N, Enter) and the gamepad (A/B).

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Text;
}

namespace corvalt {

class GestorNPC;

class DialogoNPC : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DialogoNPC>& t);

    // Shows the window with the question of `key` for `who`.
    void Pregunta(GestorNPC* who, const std::string& key);
    // The answers (the buttons call them); each closes the window, and
    // only the first answer to a question counts.
    void Si();
    void No();
    bool abierto() const;
    // Closes the window without an answer.
    void Cierra();

    eng::Ref<eng::Text> pregunta;  // the question line

private:
    GestorNPC* answerTo();
    eng::Ref<GestorNPC> quien_;
};

}  // namespace corvalt
