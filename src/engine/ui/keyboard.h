#pragma once
// The on-screen keyboard. Game code opens it and waits, frame by frame,
// until it is no longer visible, then reads what was typed and how it was
// closed. The platform side (the window front end, a test) types into it and
// closes it with done or cancel. One per world, kept by the UiSystem.
//
//   auto& kb = OnScreenKeyboard::of(world());
//   kb.open({.text = "", .type = KeyboardType::Default});
//   co_await until([&] { return !kb.visible(); });
//   OnEnterChannelName(kb.text());

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class World;

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, Social, Search, DecimalPad };
enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

struct KeyboardRequest {
    std::string text;
    KeyboardType type = KeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    std::string placeholder;
    int characterLimit = 0;  // 0: none
};

class OnScreenKeyboard {
public:
    static OnScreenKeyboard& of(World& world);

    // ---- game side ----
    void open(KeyboardRequest request);
    // Closes it without an answer (its status becomes LostFocus).
    void close();
    bool visible() const { return status_ == KeyboardStatus::Visible; }
    KeyboardStatus status() const { return status_; }
    const std::string& text() const { return text_; }
    void setText(std::string text);
    const KeyboardRequest& request() const { return request_; }
    // Grows on every open: a caller can tell its own session from a later one.
    std::uint32_t session() const { return session_; }

    // ---- platform side ----
    void type(std::string_view characters);
    void backspace();
    void done();
    void cancel();

private:
    KeyboardRequest request_;
    KeyboardStatus status_ = KeyboardStatus::LostFocus;
    std::string text_;
    std::uint32_t session_ = 0;
};

}  // namespace eng
