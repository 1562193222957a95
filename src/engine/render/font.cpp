/*
 * Reads a TrueType file into memory, bakes its chosen characters into one coverage atlas and turns
 * UTF-8 text into positioned quads. Loading reads only metrics and builds the code point index;
 * the atlas is packed once, by whichever of layout() and atlas() comes first. measure() and
 * layout() walk the text by the same rules in bake pixels, then scale by size over line height, so
 * their sizes agree. The faces handed out by standard() and face() are cached for the process and
 * shared.
 */
#include "engine/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

constexpr float kBakePixels = 64.0f;  // line height the atlas is packed at
constexpr int kAtlasSize = 1024;

struct Range {
    char32_t first;
    int count;
};
constexpr std::array<Range, 5> kRanges{{
    {0x20, 95},    // ASCII
    {0xA0, 96},    // Latin-1: the accents and the inverted marks of Spanish
    {0x2018, 6},   // curly quotes
    {0x2026, 1},   // ellipsis
    {0x20AC, 1},   // euro
}};

}  // namespace

// Needs i < s.size(). At least one byte is consumed, so a loop over a text always ends. The lead
// byte tells how many continuation bytes follow, and each adds six bits: C3 A9 starts with 3, and
// (3 << 6) | 0x29 gives 0xE9.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // A missing continuation byte is not consumed: C3 followed by 'b' gives U+FFFD, and the
        // next call still reads the 'b'.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// info points into data, so data must stay alive and unchanged after stbtt_InitFont. The mutable
// members are filled by pack() under the once_flag, which lets const methods of a shared font
// trigger the packing.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;       // font units to pixels at kBakePixels of ascent - descent
    float lineGap = 0;     // baseline to baseline, bake pixels
    float ascent = 0;      // bake pixels
    std::vector<Range> ranges{kRanges.begin(), kRanges.end()};
    std::unordered_map<char32_t, int> glyphIndex;  // code point -> index into packed
    mutable std::once_flag packed;
    mutable Atlas atlas;
    mutable std::vector<stbtt_packedchar> chars;

    bool covered(char32_t cp) const { return glyphIndex.count(cp) != 0; }
    // Falls back to '?' only if the font was loaded with one; an icon font without it keeps the
    // character, which layout() then leaves blank.
    char32_t shown(char32_t cp) const { return covered(cp) || !covered(U'?') ? cp : U'?'; }
    float advance(char32_t cp) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        return static_cast<float>(adv) * scale;
    }
    float kern(char32_t a, char32_t b) const {
        return static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b))) *
               scale;
    }
    // Runs once through call_once. The slots of chars follow the order of ranges, the same order
    // in which load() numbers glyphIndex; changing one without the other would draw wrong glyphs.
    void pack() const {
        atlas.width = atlas.height = kAtlasSize;
        atlas.pixels.assign(static_cast<std::size_t>(kAtlasSize * kAtlasSize), 0);
        int total = 0;
        for (const Range& r : ranges) total += r.count;
        chars.assign(static_cast<std::size_t>(total), stbtt_packedchar{});
        stbtt_pack_context pc;
        // Stride 0 means tightly packed rows; the one pixel of padding keeps neighbouring glyphs
        // from bleeding into each other when the atlas is filtered.
        stbtt_PackBegin(&pc, atlas.pixels.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr);
        std::vector<stbtt_pack_range> packs;
        int offset = 0;
        for (const Range& r : ranges) {
            stbtt_pack_range pr{};
            pr.font_size = kBakePixels;
            pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            pr.num_chars = r.count;
            // Points into chars, which was sized for all ranges beforehand; growing it now would
            // leave these pointers dangling.
            pr.chardata_for_range = chars.data() + offset;
            packs.push_back(pr);
            offset += r.count;
        }
        stbtt_PackFontRanges(&pc, data.data(), 0, packs.data(), static_cast<int>(packs.size()));
        stbtt_PackEnd(&pc);
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::filesystem::path& file, std::string* error) {
    return load(file, error, {});
}

// Returns null on failure, with the reason in error if the caller gave one. An empty codePoints
// keeps the standard ranges; otherwise each code point becomes a range of one.
std::shared_ptr<Font> Font::load(const std::filesystem::path& file, std::string* error,
                                 const std::vector<char32_t>& codePoints) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the font '" + file.string() + "'";
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    Impl& f = *font->impl_;
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (f.data.empty() || !stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0))) {
        if (error) *error = "'" + file.string() + "' is not a TrueType font";
        return nullptr;
    }
    // stb's pixel height is ascent - descent; the pack uses the same scale.
    f.scale = stbtt_ScaleForPixelHeight(&f.info, kBakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    f.ascent = static_cast<float>(ascent) * f.scale;
    // descent is negative in TrueType metrics, so this adds up to the full line: the 64 bake
    // pixels plus the font's own gap.
    f.lineGap = static_cast<float>(ascent - descent + gap) * f.scale;
    if (!codePoints.empty()) {
        f.ranges.clear();
        for (char32_t cp : codePoints) f.ranges.push_back({cp, 1});
    }
    // Numbers the glyphs through all ranges in order: 'A' (0x41) gets 33, 0xA0 gets 95 and the
    // first curly quote 191. A repeated code point ends up with its later slot.
    int index = 0;
    for (const Range& r : f.ranges)
        for (int k = 0; k < r.count; ++k) f.glyphIndex[r.first + static_cast<char32_t>(k)] = index++;
    return font;
}

// The search happens once, even if it fails: later calls return the same null and the same reason.
// The lock is held while loading, so other threads wait for the result. The reason kept is that of
// the first path tried.
std::shared_ptr<Font> Font::standard(std::string* error) {
    static std::mutex mutex;
    static std::shared_ptr<Font> font;
    static std::string failure;
    static bool tried = false;
    std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}) {
            std::string e;
            font = load(path, &e);
            if (font) break;
            if (failure.empty()) failure = e + " (install fonts-dejavu-core)";
        }
    }
    if (!font && error) *error = failure;
    return font;
}

// Builds the file name from the style: "Serif" in bold italic gives DejaVuSerif-BoldItalic.ttf,
// "Mono" in italic gives DejaVuSansMono-Oblique.ttf. The plain sans goes straight to standard().
std::shared_ptr<Font> Font::face(std::string_view family, bool bold, bool italic) {
    const bool serif = family.find("Serif") != std::string_view::npos || family.find("serif") != std::string_view::npos;
    const bool mono = family.find("Mono") != std::string_view::npos || family.find("mono") != std::string_view::npos;
    if (!serif && !mono && !bold && !italic) return standard();
    const std::string base = mono ? "DejaVuSansMono" : serif ? "DejaVuSerif" : "DejaVuSans";
    const std::string slant = serif ? "Italic" : "Oblique";
    std::string suffix;
    if (bold && italic)
        suffix = "-Bold" + slant;
    else if (bold)
        suffix = "-Bold";
    else if (italic)
        suffix = "-" + slant;
    const std::string file = "/usr/share/fonts/truetype/dejavu/" + base + suffix + ".ttf";

    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Font>> faces;
    {
        std::lock_guard lock(mutex);
        if (auto it = faces.find(file); it != faces.end()) return it->second;
    }
    // The lock is released here because the fallback may call face() again, which takes the same
    // mutex and would deadlock. That second call has no style left, so the recursion stops there.
    std::shared_ptr<Font> f = load(file, nullptr);
    if (!f) f = suffix.empty() ? standard() : face(family, false, false);
    std::lock_guard lock(mutex);
    // A fallback is stored under the name of the wanted file, so a missing face is not looked for
    // on disk each time.
    faces[file] = f;
    return f;
}

// Uses only the font's metrics and never packs the atlas. An empty text measures one line high,
// and a trailing newline counts as one more line.
Vec2 Font::measure(std::string_view utf8, float size) const {
    const Impl& f = *impl_;
    const float k = size / f.lineGap;
    float width = 0, line = 0;
    int lines = 1;
    char32_t prev = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        if (cp == U'\n') {
            width = std::max(width, line);
            line = 0;
            // Zero means no previous character, so kerning never reaches across a line break.
            prev = 0;
            ++lines;
            continue;
        }
        if (cp == U'\r') continue;
        if (cp == U'\t') cp = U' ';
        cp = f.shown(cp);
        if (prev) line += f.kern(prev, cp);
        line += f.advance(cp);
        prev = cp;
    }
    width = std::max(width, line);
    return {width * k, static_cast<float>(lines) * size};
}

TextLayout Font::layout(std::string_view utf8, float size, TextAlignment alignment) const {
    const Impl& f = *impl_;
    std::call_once(f.packed, [&f] { f.pack(); });
    const float k = size / f.lineGap;
    TextLayout out;
    // Lay out each line at x = 0, then shift it for the alignment.
    std::vector<std::pair<std::size_t, float>> lineEnds;  // (first glyph of the next line, width)
    float penX = 0;
    // Places the top of the first line at y = 0; lines then go down into negative y.
    float baseline = -f.ascent;
    char32_t prev = 0;
    auto endLine = [&] { lineEnds.emplace_back(out.glyphs.size(), penX); };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        if (cp == U'\n') {
            endLine();
            penX = 0;
            baseline -= f.lineGap;
            prev = 0;
            continue;
        }
        if (cp == U'\r') continue;
        if (cp == U'\t') cp = U' ';
        cp = f.shown(cp);
        if (prev) penX += f.kern(prev, cp);
        const auto found = f.glyphIndex.find(cp);
        // Still advances by the font's own width, as measure() does.
        if (found == f.glyphIndex.end()) {  // a font of chosen glyphs only (icons)
            penX += f.advance(cp);
            prev = cp;
            continue;
        }
        const stbtt_packedchar& pc = f.chars[static_cast<std::size_t>(found->second)];
        // A space has an empty box: it moves the pen but needs no quad.
        if (pc.x1 > pc.x0) {
            TextLayout::Glyph g;
            // stb's offsets run y down from the baseline.
            g.min = {penX + pc.xoff, baseline - pc.yoff2};
            g.max = {penX + pc.xoff2, baseline - pc.yoff};
            // v runs down the atlas while y runs up, so the quad's lower corner takes the larger v
            // (y1).
            g.uvMin = {static_cast<float>(pc.x0) / kAtlasSize, static_cast<float>(pc.y1) / kAtlasSize};
            g.uvMax = {static_cast<float>(pc.x1) / kAtlasSize, static_cast<float>(pc.y0) / kAtlasSize};
            out.glyphs.push_back(g);
        }
        penX += f.advance(cp);
        prev = cp;
    }
    // The last line has no newline to close it, so it is recorded here.
    endLine();
    float widest = 0;
    for (const auto& [end, w] : lineEnds) widest = std::max(widest, w);
    std::size_t start = 0;
    for (const auto& [end, w] : lineEnds) {
        // With widths 100 and 60, the second line moves by 20 when centred and by 40 when aligned
        // right.
        const float shift = alignment == TextAlignment::Left     ? 0.0f
                            : alignment == TextAlignment::Center ? (widest - w) * 0.5f
                                                                 : widest - w;
        for (std::size_t g = start; g < end; ++g) {
            out.glyphs[g].min.x += shift;
            out.glyphs[g].max.x += shift;
        }
        start = end;
    }
    for (auto& g : out.glyphs) {
        g.min *= k;
        g.max *= k;
    }
    out.lines = static_cast<int>(lineEnds.size());
    out.size = {widest * k, static_cast<float>(out.lines) * size};
    return out;
}

const Font::Atlas& Font::atlas() const {
    std::call_once(impl_->packed, [this] { impl_->pack(); });
    return impl_->atlas;
}

}  // namespace eng
