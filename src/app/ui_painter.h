#pragma once
// Draws the interface of a world (the UiSystem's draw list: canvases by
// sort order, each tree parent first) over the scene, in screen pixels:
//   Image  its sprite (data/ui/NAME.png, or a path under data/), tinted by
//          its colour; no sprite is a plain rectangle. Filled images show
//          fillAmount of themselves: horizontal, vertical or radial (90, 180,
//          360 degrees) from their fill origin, clockwise or not. Tiled
//          repeats the sprite at its own size; sliced draws it stretched.
//   Text   its rich-text runs (bold, italic, colour, size) in DejaVu, sized
//          by the canvas scale, wrapped at the rect's width, placed by its
//          alignment; lineSpacing spaces the lines. A Text in the HUD's icon
//          family (HudIcon) is drawn with the icon table's font (Font
//          Awesome from Debian), packed with the table's glyphs only.
// Colours arrive multiplied by the tints and the groups' alpha; items under
// a RectMask2D are clipped to it.

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace eng {
class Font;
class World;
class Image;
class Text;
struct UiItem;
}  // namespace eng

namespace corvalt::app {

class GlRenderer;
class Painter2D;

class UiPainter {
public:
    UiPainter(GlRenderer& renderer, std::filesystem::path root) : renderer_(renderer), root_(std::move(root)) {}
    void paint(eng::World& world, Painter2D& painter);

    // The file behind a sprite name; empty for an unsafe name.
    std::filesystem::path spriteFile(const std::string& sprite) const;

private:
    void image(const eng::UiItem& item, const eng::Image& img, Painter2D& p);
    void text(const eng::UiItem& item, const eng::Text& txt, float scale, Painter2D& p);
    // The icon font, loaded on first use from the world's icon table; null
    // (with one log line) when the table or the font cannot be read.
    std::shared_ptr<eng::Font> iconFont(eng::World& world);
    GlRenderer& renderer_;
    eng::World* world_ = nullptr;
    std::shared_ptr<eng::Font> iconFont_;
    bool iconTried_ = false;
    std::filesystem::path root_;
};

}  // namespace corvalt::app
