/*
 * Gives UI graphics their field and operation tables, timed tint fades, and rich text split into
 * styled runs. crossFadeTint stores a fade's start, goal and time left and reports it to the
 * UiSystem of the world; stepFade then moves the tint by elapsed time until none is left.
 * Text::runs passes its base look to parseRichText, which relies on readTag to tell markup from
 * plain characters and on parseColour for colour values.
 */
#include "engine/ui/graphic.h"

#include <cctype>
#include <cstdlib>

#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

namespace eng {

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .op("SetEnabled", &Graphic::SetEnabled)
        .op("SetColor", &Graphic::SetColor)
        .op("SetAlpha", &Graphic::SetAlpha);
}

// Starts from the current tint, so a new goal in mid-fade causes no jump. A zero or negative
// duration sets the tint at once.
void Graphic::crossFadeTint(const Vec4& target, float duration) {
    if (duration <= 0) {
        setTint(target);
        return;
    }
    // Asking again for the goal already under way keeps the running fade; restarting it on
    // repeated calls would stretch it out.
    if (fadeLeft_ > 0 && fadeTo_ == target) return;
    if (fadeLeft_ <= 0 && tint_ == target) return;
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeLeft_ = fadeTotal_ = duration;
    UiSystem::of(world()).fadeStarted(*this);
}

void Graphic::crossFadeAlpha(float alpha, float duration) {
    // A running fade's goal supplies the other channels, so a colour fade still ends on its colour
    // while the alpha goal changes.
    Vec4 t = fadeLeft_ > 0 ? fadeTo_ : tint_;
    t.w = alpha;
    crossFadeTint(t, duration);
}

void Graphic::stepFade(float dt) {
    if (fadeLeft_ <= 0) return;
    // Clamped so that a long frame cannot overshoot. With 0.2 in total and a first step of 0.05,
    // 0.15 is left and the weight is 1 - 0.75 = 0.25.
    fadeLeft_ = std::max(0.0f, fadeLeft_ - dt);
    const float w = fadeTotal_ > 0 ? 1 - fadeLeft_ / fadeTotal_ : 1.0f;
    tint_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * w;
    // The exact goal replaces the interpolated value, so rounding cannot defeat the equality test
    // in crossFadeTint.
    if (fadeLeft_ <= 0) tint_ = fadeTo_;
}

// Reads into a copy and collects problems, so text that does not parse leaves the colour as it was
// and logs a warning.
void Graphic::SetColor(const std::string& hex) {
    Vec4 c = color;
    Problems p;
    ReadContext ctx;
    ctx.problems = &p;
    FieldCodec<Vec4>::read(Json(hex), c, ctx);
    if (!p.empty()) {
        log().warning("Graphic on '" + gameObject().path() + "': '" + hex + "' is not a colour \"#rrggbb\"");
        return;
    }
    color = c;
}

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .op("SetFillAmount", &Image::SetFillAmount)
        .op("SetSprite", &Image::SetSprite);
}

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("lineSpacing", &Text::lineSpacing)
        .field("richText", &Text::richText)
        .op("SetText", &Text::SetText);
}

std::vector<TextRun> Text::runs() const {
    TextRun base;
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    base.color = color;
    base.size = fontSize;
    if (!richText) {
        base.text = text;
        return {base};
    }
    return parseRichText(text, base);
}

// Tags that took effect are gone from the result; those that parseRichText kept as text remain.
std::string Text::plainText() const {
    std::string s;
    for (const TextRun& r : runs()) s += r.text;
    return s;
}

// ---- rich text -------------------------------------------------------------------------

namespace {

// Expects a lower-case name, which parseColour provides, and leaves out untouched when none
// matches.
bool namedColour(const std::string& name, Vec4& out) {
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static const Named kNames[] = {
        {"aqua", 0x00ffff},      {"black", 0x000000},  {"blue", 0x0000ff},   {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},      {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
        {"grey", 0x808080},      {"gray", 0x808080},   {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff},   {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000},
        {"orange", 0xffa500},    {"purple", 0x800080}, {"red", 0xff0000},    {"silver", 0xc0c0c0},
        {"teal", 0x008080},      {"white", 0xffffff},  {"yellow", 0xffff00},
    };
    for (const Named& n : kNames)
        if (name == n.name) {
            out = {static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
                   static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
            return true;
        }
    return false;
}

// Takes #rrggbb, #rrggbbaa or a colour name, with optional matching quotes. Alpha is 1 unless
// given, and out is written only on success.
bool parseColour(std::string v, Vec4& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
            const std::string byte = v.substr(i, 2);
            // strtol alone would accept a sign or a space and stop at a bad character, so both
            // digits are checked first.
            if (!std::isxdigit(static_cast<unsigned char>(byte[0])) ||
                !std::isxdigit(static_cast<unsigned char>(byte[1])))
                return false;
            c[(i - 1) / 2] = static_cast<float>(std::strtol(byte.c_str(), nullptr, 16)) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return namedColour(v, out);
}

struct Tag {
    std::string name;  // "b", "i", "color", "size"
    bool closing = false;
    std::string value;
    std::size_t length = 0;
};

// s[at] must be the opening bracket. tag may be filled in even when the result is false, so use it
// only after true. Names are case-sensitive, and length covers both brackets.
bool readTag(const std::string& s, std::size_t at, Tag& tag) {
    const std::size_t end = s.find('>', at);
    if (end == std::string::npos) return false;
    std::string body = s.substr(at + 1, end - at - 1);
    tag.length = end - at + 1;
    tag.closing = !body.empty() && body[0] == '/';
    if (tag.closing) body.erase(0, 1);
    const std::size_t eq = body.find('=');
    tag.name = body.substr(0, eq);
    tag.value = eq == std::string::npos ? "" : body.substr(eq + 1);
    if (tag.closing) return (tag.name == "b" || tag.name == "i" || tag.name == "color" || tag.name == "size") &&
                            eq == std::string::npos;
    if (tag.name == "b" || tag.name == "i") return eq == std::string::npos;
    // Parsed here only to validate, so a tag with an unknown colour stays visible as text.
    if (tag.name == "color") {
        Vec4 c;
        return parseColour(tag.value, c);
    }
    if (tag.name == "size") {
        if (tag.value.empty()) return false;
        for (char c : tag.value)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    }
    return false;
}

}  // namespace

// Each opening tag that takes effect saves the look before it on the stack, and its closing tag
// restores it. Bold tags around the middle letter of abc give three runs.
std::vector<TextRun> parseRichText(const std::string& text, const TextRun& base) {
    // A tag takes effect only when it is closed later on; check that first.
    struct Open {
        std::string name;
        TextRun look;
    };
    std::vector<TextRun> out;
    std::vector<Open> stack;
    TextRun look = base;
    look.text.clear();
    std::string buffer;
    // Must run before look changes, since the buffered text belongs to the old look. Neighbouring
    // runs with equal looks are merged.
    auto flush = [&] {
        if (buffer.empty()) return;
        TextRun r = look;
        r.text = buffer;
        if (!out.empty() && out.back().bold == r.bold && out.back().italic == r.italic &&
            out.back().color == r.color && out.back().size == r.size)
            out.back().text += r.text;
        else
            out.push_back(std::move(r));
        buffer.clear();
    };
    // depth counts nested openings of the same name, whose closings must not be taken for the
    // outer tag's. With two bold openings and one closing, the first opening stays as text and the
    // second takes effect.
    auto closedLater = [&](std::size_t from, const std::string& name) {
        int depth = 0;
        for (std::size_t i = from; i < text.size(); ++i) {
            if (text[i] != '<') continue;
            Tag t;
            if (!readTag(text, i, t) || t.name != name) continue;
            if (!t.closing) {
                ++depth;
            } else if (depth == 0) {
                return true;
            } else {
                --depth;
            }
            i += t.length - 1;
        }
        return false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        Tag tag;
        if (text[i] == '<' && readTag(text, i, tag)) {
            if (!tag.closing && closedLater(i + tag.length, tag.name)) {
                flush();
                stack.push_back({tag.name, look});
                if (tag.name == "b") look.bold = true;
                if (tag.name == "i") look.italic = true;
                if (tag.name == "color") parseColour(tag.value, look.color);
                if (tag.name == "size") look.size = std::atoi(tag.value.c_str());
                i += tag.length - 1;
                continue;
            }
            // Only the innermost open tag can be closed; a closing tag out of order is kept as
            // text.
            if (tag.closing && !stack.empty() && stack.back().name == tag.name) {
                flush();
                look = stack.back().look;
                stack.pop_back();
                i += tag.length - 1;
                continue;
            }
        }
        buffer += text[i];
    }
    flush();
    // Text that leaves no characters still gives one empty run with the base look, so callers can
    // read the first run unchecked.
    if (out.empty()) {
        TextRun r = base;
        r.text.clear();
        out.push_back(r);
    }
    return out;
}

}  // namespace eng
