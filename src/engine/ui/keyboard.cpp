/*
 * Holds the state of a typing session as a small state machine. open() stores the request and
 * makes the session visible; typing and deleting work only while it is, and close(), done() or
 * cancel() each end it once, so the first ending decides the status. Typed characters pass through
 * setText(), which applies the request's limits.
 */
#include "engine/ui/keyboard.h"

#include "engine/ui/ui_system.h"

namespace eng {

OnScreenKeyboard& OnScreenKeyboard::of(World& world) { return UiSystem::of(world).keyboard(); }

void OnScreenKeyboard::open(KeyboardRequest request) {
    request_ = std::move(request);
    text_ = request_.text;
    setText(text_);
    status_ = KeyboardStatus::Visible;
    ++session_;
}

void OnScreenKeyboard::close() {
    if (status_ == KeyboardStatus::Visible) status_ = KeyboardStatus::LostFocus;
}

namespace {
// Removes the last UTF-8 character.
void popCharacter(std::string& s) {
    // Continuation bytes go first and the lead byte ends the loop: for C3 A9 both bytes are
    // removed, for plain "a" just one.
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
}  // namespace

void OnScreenKeyboard::setText(std::string text) {
    if (!request_.multiline) std::erase(text, '\n');
    // The limit counts characters, not bytes, and cuts from the end.
    if (request_.characterLimit > 0)
        while (characters(text) > static_cast<std::size_t>(request_.characterLimit)) popCharacter(text);
    text_ = std::move(text);
}

void OnScreenKeyboard::type(std::string_view chars) {
    if (status_ != KeyboardStatus::Visible) return;
    setText(text_ + std::string(chars));
}

void OnScreenKeyboard::backspace() {
    if (status_ != KeyboardStatus::Visible) return;
    popCharacter(text_);
}

void OnScreenKeyboard::done() {
    if (status_ == KeyboardStatus::Visible) status_ = KeyboardStatus::Done;
}

void OnScreenKeyboard::cancel() {
    if (status_ == KeyboardStatus::Visible) status_ = KeyboardStatus::Canceled;
}

}  // namespace eng
