/*
 * Draws the UI system's list of items through a 2D painter, in list order, as images or text.
 * Images go from sprite name to texture, then to a fitted, tiled or partly filled shape; radial
 * fills become polygons cut to the item's rectangle. Text is split into measured pieces, wrapped
 * into lines and placed by alignment. Coordinates have y pointing up throughout, and angles run
 * clockwise from up.
 */
#include "app/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "app/gl_renderer.h"
#include "engine/render/font.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/core/log.h"
#include "engine/level/assets.h"
#include "engine/ui/ui_system.h"
#include "ui/hud_icon.h"

namespace corvalt::app {

using eng::Vec2;
using eng::Vec4;

namespace {

// Where a ray from `c` at angle `deg` (clockwise from up) leaves the rect.
Vec2 exitPoint(const eng::UiRect& r, Vec2 c, float deg) {
    // Sine gives x and cosine gives y because the angle starts at up: 90 degrees is (1, 0), to the
    // right.
    const float a = deg * eng::kDeg2Rad;
    const Vec2 d{std::sin(a), std::cos(a)};
    // The nearest side hit by the ray wins. The 1e-6 thresholds skip sides the ray runs along: the
    // cosine of 90 degrees comes out as a tiny negative float, which from a bottom corner would
    // otherwise give t = 0 and collapse the shape.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.max.x - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.min.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.max.y - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.min.y - c.y) / d.y);
    return c + d * std::max(t, 0.0f);
}

// The inverse of the direction used in exitPoint, in 0 to 360: a point straight left gives -90,
// returned as 270.
float angleOf(Vec2 c, Vec2 p) {
    float deg = std::atan2(p.x - c.x, p.y - c.y) * eng::kRad2Deg;
    return deg < 0 ? deg + 360 : deg;
}

// The pie of a radial fill: a fan from `c` sweeping `sweep` degrees from
// `start` (clockwise when positive), with the rect's corners on the way.
std::vector<Vec2> pie(const eng::UiRect& r, Vec2 c, float start, float sweep) {
    // For a square with `c` in the middle, start 0 and sweep 90, the points are the centre, the
    // middle of the top side, the top right corner (45 degrees) and the middle of the right side.
    // Without the corner the shape would be cut off diagonally.
    std::vector<float> angles{start};
    const Vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    for (const Vec2& k : corners) {
        // A quarter fill has its centre on a corner, and that corner has no direction from itself.
        if (glm::distance(k, c) < 1e-3f) continue;
        float a = angleOf(c, k);
        // Measured along the sweep from its start.
        float along = sweep >= 0 ? a - start : start - a;
        // The 720 keeps the value positive, since fmod keeps the sign: start 540 and corner 45
        // give -495, then 225. Half fills can start as far round as 540, or 720 when reversed.
        along = std::fmod(along + 720.0f, 360.0f);
        // Corners at either end of the sweep are left out, as the start and end angles already
        // give those points.
        if (along > 1e-3f && along < std::abs(sweep) - 1e-3f) angles.push_back(start + (sweep >= 0 ? along : -along));
    }
    angles.push_back(start + sweep);
    // The outline must follow the sweep, so a negative one sorts downwards.
    std::sort(angles.begin(), angles.end(), [sweep](float a, float b) { return sweep >= 0 ? a < b : a > b; });
    std::vector<Vec2> pts{c};
    for (float a : angles) pts.push_back(exitPoint(r, c, a));
    return pts;
}

}  // namespace

// "hud/coin" becomes data/ui/hud/coin.png under the root, while a name starting with "data/" is
// used with its own extension. Absolute names and those with ".." or a backslash give an empty
// path, which image() takes as no texture.
std::filesystem::path UiPainter::spriteFile(const std::string& sprite) const {
    if (sprite.empty() || sprite.find("..") != std::string::npos || sprite.front() == '/' ||
        sprite.find('\\') != std::string::npos)
        return {};
    if (sprite.starts_with("data/")) return root_ / sprite;
    return root_ / "data" / "ui" / (sprite + ".png");
}

std::shared_ptr<eng::Font> UiPainter::iconFont(eng::World& world) {
    if (iconTried_) return iconFont_;
    // Set before loading, so a failure is also remembered: it is logged once and not retried on
    // each text drawn.
    iconTried_ = true;
    eng::Problems problems;
    eng::ReadContext ctx;
    ctx.problems = &problems;
    ctx.file = HudIconTable::kPath;
    std::shared_ptr<HudIconTable> table =
        world.assets() ? world.assets()->load<HudIconTable>(HudIconTable::kPath, ctx) : nullptr;
    std::string error;
    if (table && !table->font.empty()) iconFont_ = eng::Font::load(table->font, &error, table->codePoints());
    if (!iconFont_)
        world.log().error("corvalt: the HUD's icons cannot be drawn: " +
                          (table ? error + " (install fonts-font-awesome)" : problems.text()));
    return iconFont_;
}

void UiPainter::paint(eng::World& world, Painter2D& p) {
    // Kept for text(), which needs the world to load the icon font.
    world_ = &world;
    auto* ui = world.system<eng::UiSystem>();
    if (!ui) return;
    const Vec2 screen = ui->screenSize(world);
    for (const eng::UiItem& item : ui->drawList(world)) {
        if (!item.graphic || item.color.w <= 0.0f) continue;
        // Each push is matched by the pop at the end of the same pass, so nothing between them may
        // skip to the next item.
        if (item.clipped) p.pushClip(item.clip.min, item.clip.max);
        if (const auto* img = dynamic_cast<const eng::Image*>(item.graphic)) {
            image(item, *img, p);
        } else if (const auto* txt = dynamic_cast<const eng::Text*>(item.graphic)) {
            const float scale = item.canvas ? item.canvas->scaleFor(screen) : 1.0f;
            text(item, *txt, scale, p);
        }
        if (item.clipped) p.popClip();
    }
}

void UiPainter::image(const eng::UiItem& item, const eng::Image& img, Painter2D& p) {
    eng::UiRect r = item.rect;
    GlRenderer::TextureInfo tex;
    if (!img.sprite.empty()) {
        const auto file = spriteFile(img.sprite);
        if (!file.empty()) tex = renderer_.textureInfo(file);
    }
    if (img.preserveAspect && tex.id && tex.width > 0 && tex.height > 0 && r.width() > 0 && r.height() > 0) {
        // Shrinks the rectangle about its centre to the texture's shape. A square texture in a 200
        // by 100 rectangle has want = 1 against 2, so the half width drops from 100 to 50 and the
        // image is 100 by 100.
        const float want = static_cast<float>(tex.width) / static_cast<float>(tex.height);
        const Vec2 c = r.center();
        Vec2 half = r.size() * 0.5f;
        if (half.x / half.y > want)
            half.x = half.y * want;
        else
            half.y = half.x / want;
        r = {c - half, c + half};
    }
    Vec2 uvScale{1, 1};
    // One texture pixel per unit of the rectangle: 256 by 64 with a 64 by 64 texture gives a uv
    // span of 4 by 1.
    if (img.type == eng::ImageType::Tiled && tex.id && tex.width > 0 && tex.height > 0)
        uvScale = {r.width() / static_cast<float>(tex.width), r.height() / static_cast<float>(tex.height)};

    const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
    // The fill amount matters only to the Filled type, and a full fill is just the whole
    // rectangle.
    if (img.type != eng::ImageType::Filled || f >= 1.0f) {
        p.image(r.min, r.max, tex.id, item.color, {0, 0}, uvScale);
        return;
    }
    if (f <= 0.0f) return;
    // Texture coordinates come from the position in the whole rectangle, so a partial fill crops
    // the picture instead of squashing it. The lower bound avoids dividing by a zero width or
    // height.
    const auto uvOf = [&](Vec2 q) {
        return Vec2((q.x - r.min.x) / std::max(r.width(), 1e-6f), (q.y - r.min.y) / std::max(r.height(), 1e-6f)) *
               uvScale;
    };
    const int origin = img.fillOrigin;
    if (img.fillMethod == eng::FillMethod::Horizontal || img.fillMethod == eng::FillMethod::Vertical) {
        // At a quarter fill from the right of a 200 wide rectangle, the part is the last 50 units
        // and its u runs from 0.75 to 1.
        eng::UiRect part = r;
        if (img.fillMethod == eng::FillMethod::Horizontal) {
            if (origin == 1)
                part.min.x = r.max.x - r.width() * f;  // from the right
            else
                part.max.x = r.min.x + r.width() * f;
        } else {
            if (origin == 1)
                part.min.y = r.max.y - r.height() * f;  // from the top
            else
                part.max.y = r.min.y + r.height() * f;
        }
        p.image(part.min, part.max, tex.id, item.color, uvOf(part.min), uvOf(part.max));
        return;
    }
    // Radial: a centre, where the sweep starts (degrees clockwise from up) and how far it can go.
    Vec2 c = r.center();
    float start = 0, full = 360;
    switch (img.fillMethod) {
        case eng::FillMethod::Radial90: {
            full = 90;
            // Corners run clockwise from the bottom left, each starting along the side that leads
            // clockwise. Origin 2, the top right, starts at 180 (down) and ends at 270 (left).
            const Vec2 corner[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
            c = corner[std::clamp(origin, 0, 3)];
            start = 90.0f * static_cast<float>(std::clamp(origin, 0, 3));
            break;
        }
        case eng::FillMethod::Radial180: {
            full = 180;
            // Middles of the bottom, left, top and right sides. Origin 0 starts at 270 (left) and
            // sweeps over the top to the right, staying inside the rectangle.
            const Vec2 edge[4] = {{c.x, r.min.y}, {r.min.x, c.y}, {c.x, r.max.y}, {r.max.x, c.y}};
            c = edge[std::clamp(origin, 0, 3)];
            start = 270.0f + 90.0f * static_cast<float>(std::clamp(origin, 0, 3));
            break;
        }
        default: {
            const float starts[4] = {180, 270, 0, 90};  // bottom, left, top, right
            start = starts[std::clamp(origin, 0, 3)];
            break;
        }
    }
    float sweep = full * f;
    // Counter-clockwise fills begin at the far end and come back: a half-full quarter from the
    // bottom left goes from 90 to 45 degrees.
    if (!img.fillClockwise) {
        start += full;
        sweep = -sweep;
    }
    const std::vector<Vec2> pts = pie(r, c, start, sweep);
    std::vector<Vec2> uvs;
    for (const Vec2& q : pts) uvs.push_back(uvOf(q));
    p.polygon(pts, uvs, item.color, tex.id);
}

void UiPainter::text(const eng::UiItem& item, const eng::Text& txt, float scale, Painter2D& p) {
    // The runs' own colours, with the tint and the groups' alpha the item carries.
    const Vec4 tint = txt.tint() * Vec4(1, 1, 1, item.groupAlpha);
    // A word, a stretch of blanks or a newline: "Hi  all\n" makes four pieces. Cuts fall only at
    // ASCII blanks and newlines, so multi-byte UTF-8 characters stay whole.
    struct Piece {
        std::string text;
        std::shared_ptr<eng::Font> font;
        float size;
        Vec4 color;
        float width;
        bool space;
        bool newline;
    };
    std::vector<Piece> pieces;
    for (const eng::TextRun& run : txt.runs()) {
        auto font = txt.font == kIconFamily && world_ ? iconFont(*world_) : eng::Font::face(txt.font, run.bold, run.italic);
        // One run without a font leaves the whole text undrawn, as nothing reaches the painter
        // before all the runs are split.
        if (!font) return;
        const float size = static_cast<float>(run.size) * scale;
        std::size_t i = 0;
        while (i < run.text.size()) {
            const char ch = run.text[i];
            std::size_t j = i + 1;
            if (ch == '\n') {
                pieces.push_back({"", font, size, run.color * tint, 0, false, true});
            } else {
                const bool space = ch == ' ' || ch == '\t';
                while (j < run.text.size() && run.text[j] != '\n' && ((run.text[j] == ' ' || run.text[j] == '\t') == space))
                    ++j;
                std::string s = run.text.substr(i, j - i);
                const float w = font->measure(s, size).x;
                pieces.push_back({std::move(s), font, size, run.color * tint, w, space, false});
            }
            i = j;
        }
    }

    // Lines: words wrap at the rect's width; spaces at a line's start are dropped.
    struct Line {
        // Offset from the line's left edge, and a pointer into `pieces`, which must not grow once
        // lines are being built.
        std::vector<std::pair<float, const Piece*>> placed;
        float width = 0;
        float size = 0;
    };
    std::vector<Line> lines(1);
    const float maxWidth = item.rect.width();
    for (const Piece& pc : pieces) {
        // Taken afresh on each pass, because adding a line may move the others in memory.
        Line* line = &lines.back();
        if (pc.newline) {
            // A blank line gets its height from the newline's own size.
            if (line->size == 0) line->size = pc.size;
            lines.emplace_back();
            continue;
        }
        // With a width of 100, a word of 60, a space of 5 and a word of 45 reach 110, so the space
        // is removed and the second word starts a new line. A word wider than the rectangle stays
        // whole on its own line. The half unit absorbs rounding.
        if (!pc.space && !line->placed.empty() && line->width + pc.width > maxWidth + 0.5f) {
            // Trailing spaces do not count towards the width of a wrapped line.
            while (!line->placed.empty() && line->placed.back().second->space) {
                line->width -= line->placed.back().second->width;
                line->placed.pop_back();
            }
            lines.emplace_back();
            line = &lines.back();
        }
        // Blanks that open the first line are kept as an indent; after a wrap or a newline they
        // are dropped.
        if (pc.space && line->placed.empty() && lines.size() > 1) continue;
        line->placed.emplace_back(line->width, &pc);
        line->width += pc.width;
        line->size = std::max(line->size, pc.size);
    }
    float blockHeight = 0;
    for (Line& l : lines) {
        // Lines with nothing on them, such as the one after a final newline, take the text's base
        // size.
        if (l.size == 0) l.size = static_cast<float>(txt.fontSize) * scale;
        blockHeight += l.size * txt.lineSpacing;
    }
    const int a = static_cast<int>(txt.alignment);
    // The alignment counts along rows of three from the top left, so 5 is column 2, row 1: right,
    // middle.
    const int col = a % 3, row = a / 3;
    float top = item.rect.max.y;
    if (row == 1) top = item.rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = item.rect.min.y + blockHeight;
    for (const Line& l : lines) {
        float x = item.rect.min.x;
        if (col == 1) x = item.rect.center().x - l.width * 0.5f;
        if (col == 2) x = item.rect.max.x - l.width;
        for (const auto& [dx, pc] : l.placed) {
            // Nothing to draw, and the gap is already in the next piece's offset.
            if (pc->space) continue;
            // Smaller runs sit on the line's bottom, near enough to a shared baseline.
            p.text({x + dx, top - (l.size - pc->size)}, pc->text, pc->size, pc->color, eng::TextAlignment::Left, 0,
                   pc->font);
        }
        top -= l.size * txt.lineSpacing;
    }
}

}  // namespace corvalt::app
