#pragma once
// Font: a TrueType font read with stb_truetype, its glyphs packed into one
// 8-bit atlas for whoever draws text (3D text meshes, the interface), and a
// text layout that needs no GL. Texts are UTF-8; the atlas holds Latin-1
// and a few punctuation marks, other characters show as '?'.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

struct TextLayout {
    struct Glyph {
        Vec2 min, max;      // quad corners, y up, origin at the top left of the block
        Vec2 uvMin, uvMax;  // atlas coordinates, v down from the atlas's first row
    };
    std::vector<Glyph> glyphs;
    Vec2 size{0, 0};     // width of the widest line, height of all lines
    int lines = 0;
};

class Font {
public:
    // The game's font: DejaVu Sans from Debian's fonts-dejavu-core, loaded
    // once per process. Null, with the reason in `error`, when it is missing.
    static std::shared_ptr<Font> standard(std::string* error = nullptr);
    // A face of the DejaVu families: "Serif" or "Mono" in `family` picks
    // those, anything else the sans; each style falls back to the regular
    // face, and that to standard(). Loaded once each.
    static std::shared_ptr<Font> face(std::string_view family, bool bold, bool italic);
    static std::shared_ptr<Font> load(const std::filesystem::path& file, std::string* error);
    // A font of just these code points (an icon font's glyphs), packed into
    // the same atlas; anything else shows as nothing.
    static std::shared_ptr<Font> load(const std::filesystem::path& file, std::string* error,
                                      const std::vector<char32_t>& codePoints);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // `size` is the height of a line of text in the caller's units (pixels
    // for the interface, metres for 3D text).
    Vec2 measure(std::string_view utf8, float size) const;
    TextLayout layout(std::string_view utf8, float size, TextAlignment alignment = TextAlignment::Left) const;

    // The atlas, packed on first use: one byte of coverage per pixel.
    struct Atlas {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
    };
    const Atlas& atlas() const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes one UTF-8 code point at `i` and moves past it; a broken sequence
// gives U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

}  // namespace eng
