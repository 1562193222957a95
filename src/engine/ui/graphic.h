#pragma once
// Graphics: what a canvas draws and what the pointer hits. The front end
// draws each from the UiSystem's draw list: its screen rect, its colour
// (already multiplied by its groups' alpha and by the tint its selectable
// fades in), and its own fields (sprite and fill of an image; string, size,
// style, alignment and rich-text runs of a text).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "engine/render/components.h"  // TextAnchor, shared with world-space text
#include "engine/scene/component.h"

namespace eng {

class Graphic : public Component {
public:
    static void describe(TypeBuilder<Graphic>& t);
    ~Graphic() override = default;
    virtual const char* kind() const = 0;

    Vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The colour a selectable's transition lays over `color`, faded on
    // unscaled time so menus fade while the game is paused.
    const Vec4& tint() const { return tint_; }
    void setTint(const Vec4& tint) { tint_ = tint; fadeLeft_ = 0; }
    void crossFadeTint(const Vec4& target, float duration);
    void crossFadeAlpha(float alpha, float duration);
    bool fading() const { return fadeLeft_ > 0; }
    void stepFade(float unscaledDt);

    void SetEnabled(bool on) { setEnabled(on); }
    void SetColor(const std::string& hex);
    void SetAlpha(float a) { color.w = a; }

private:
    Vec4 tint_{1, 1, 1, 1};
    Vec4 fadeFrom_{1, 1, 1, 1};
    Vec4 fadeTo_{1, 1, 1, 1};
    float fadeLeft_ = 0;
    float fadeTotal_ = 0;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    static void describe(TypeBuilder<Image>& t);
    const char* kind() const override { return "Image"; }

    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void setFillAmount(float f) { fillAmount = f < 0 ? 0.0f : (f > 1 ? 1.0f : f); }
    void SetFillAmount(float f) { setFillAmount(f); }
    void SetSprite(const std::string& s) { sprite = s; }
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A stretch of text with one look, from rich-text tags.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    Vec4 color{1, 1, 1, 1};
    int size = 14;
};

class Text : public Graphic {
public:
    static void describe(TypeBuilder<Text>& t);
    const char* kind() const override { return "Text"; }

    std::string text;
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    // <b>, <i>, <color=#rrggbb|#rrggbbaa|name> and <size=N> tags; a tag that
    // does not parse, or is not closed, shows as it is written.
    bool richText = true;

    void setText(std::string s) { text = std::move(s); }
    // The runs the front end draws: one run without tags when richText is off.
    std::vector<TextRun> runs() const;
    // The text as the player reads it, tags removed.
    std::string plainText() const;

    void SetText(const std::string& s) { text = s; }
};

// Parses rich text; `base` gives the look outside any tag.
std::vector<TextRun> parseRichText(const std::string& text, const TextRun& base);

}  // namespace eng
