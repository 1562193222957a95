#pragma once
// The HUD's icons: glyphs of an icon font, one per control, named in one
// table of data/ (data/ui/hud_icons.json):
//   { "asset": "HudIconTable",
//     "font": "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
//     "glyphs": { "Interact": "f256", "Crouch": "f063", ... } }   code points in hex
//
// HudIcon sits beside a Text and makes it show its control's glyph in the
// icon font (the Text's font becomes kIconFamily, which the window front
// end draws with the table's font). Level files name the control; a control
// the table does not hold is a level problem ("HudIcon.control").

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

struct HudIconTable {
    std::string font;
    std::map<std::string, char32_t, std::less<>> glyphs;

    // 0 when the table has no such control.
    char32_t glyph(std::string_view control) const;
    std::vector<char32_t> codePoints() const;

    static std::shared_ptr<HudIconTable> load(const eng::Json& j, eng::ReadContext& ctx);
    static constexpr const char* kPath = "data/ui/hud_icons.json";
};

// The font family name a Text carries to be drawn with the icon font.
inline constexpr const char* kIconFamily = "HudIcons";

std::string utf8(char32_t cp);

// A control's name, checked against the icon table when a level is read.
struct IconControl {
    std::string name;
    std::shared_ptr<const HudIconTable> table;
};

class HudIcon : public eng::Component {
  public:
    static void describe(eng::TypeBuilder<HudIcon>& t);
    void awake() override;

    IconControl control;
    // The glyph shown (0 when the control has none), for tests and tools.
    char32_t glyph() const { return glyph_; }

  private:
    char32_t glyph_ = 0;
};

}  // namespace corvalt

namespace eng {
template <>
struct FieldCodec<corvalt::IconControl> {
    static std::string typeName() { return "control of the HUD's icon table"; }
    static void read(const Json& j, corvalt::IconControl& v, const ReadContext& ctx);
    static Json write(const corvalt::IconControl& v) { return v.name; }
};
}  // namespace eng
