/*
 * Turns a control's name into an icon character drawn by a Text. The field codec reads the name
 * from level data and loads the icon table through the assets, whose loader checks the font path
 * and the hex code points. On waking, HudIcon looks up the glyph, encodes it as UTF-8 and gives it
 * to its Text with the icon font. Code point 0 means "no icon" throughout, which is why the loader
 * refuses it.
 */
#include "ui/hud_icon.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/level/assets.h"
#include "engine/ui/graphic.h"

namespace corvalt {

char32_t HudIconTable::glyph(std::string_view control) const {
    auto it = glyphs.find(control);
    return it == glyphs.end() ? 0 : it->second;
}

// Follows the table entry by entry, so two controls sharing an icon list its code point twice.
std::vector<char32_t> HudIconTable::codePoints() const {
    std::vector<char32_t> out;
    for (const auto& [name, cp] : glyphs) out.push_back(cp);
    return out;
}

// Problems are reported and loading goes on, so one pass can name several; the caller gets a table
// even when parts of it are missing.
std::shared_ptr<HudIconTable> HudIconTable::load(const eng::Json& j, eng::ReadContext& ctx) {
    auto table = std::make_shared<HudIconTable>();
    if (!j.contains("font") || !j["font"].is_string() || j["font"].get<std::string>().empty())
        ctx.at("font").problem("expected the path of the icon font");
    else
        table->font = j["font"].get<std::string>();
    if (!j.contains("glyphs") || !j["glyphs"].is_object()) {
        ctx.at("glyphs").problem("expected an object of control: code point in hex");
        return table;
    }
    for (const auto& [control, value] : j["glyphs"].items()) {
        const eng::ReadContext at = ctx.at("glyphs." + control);
        const std::string hex = value.is_string() ? value.get<std::string>() : std::string();
        unsigned long cp = 0;
        // The whole string must be consumed: "f256" passes, but "0xf256" stops at the x and is
        // refused, as base 16 here takes no prefix.
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), cp, 16);
        if (hex.empty() || ec != std::errc() || end != hex.data() + hex.size() || cp == 0 || cp > 0x10FFFF) {
            at.problem("expected a code point in hex (\"f256\"), got " + eng::describeJson(value));
            continue;
        }
        table->glyphs[control] = static_cast<char32_t>(cp);
    }
    for (const auto& [key, value] : j.items())
        if (key != "asset" && key != "font" && key != "glyphs") ctx.at(key).problem("unknown key");
    return table;
}

// The size of the code point picks one to four bytes. For 0xF256 it is three: 0xEF holds the top 4
// bits, then 0x89 and 0x96 hold 6 bits each.
std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

void HudIcon::describe(eng::TypeBuilder<HudIcon>& t) {
    t.field("control", &HudIcon::control);
}

void HudIcon::awake() {
    glyph_ = control.table ? control.table->glyph(control.name) : 0;
    auto* text = getComponent<eng::Text>();
    if (!text) {
        log().error("HudIcon:: '" + gameObject().name() + "' has no Text to draw its icon with");
        return;
    }
    // Leaving here keeps the Text's own font and wording.
    if (glyph_ == 0) return;  // the level check has named the control already
    text->font = kIconFamily;
    text->richText = false;
    text->text = utf8(glyph_);
}

}  // namespace corvalt

namespace eng {

void FieldCodec<corvalt::IconControl>::read(const Json& j, corvalt::IconControl& v, const ReadContext& ctx) {
    if (!j.is_string()) return ctx.problem("expected the name of a control, got " + describeJson(j));
    v.name = j.get<std::string>();
    // Without assets only the name is kept; the table stays unset, and awake then treats the glyph
    // as 0.
    if (!ctx.assets) return;
    v.table = ctx.assets->load<corvalt::HudIconTable>(corvalt::HudIconTable::kPath, ctx);
    if (v.table && !v.table->glyph(v.name))
        ctx.problem("the icon table " + std::string(corvalt::HudIconTable::kPath) + " has no control '" +
                    v.name + "'");
}

}  // namespace eng
