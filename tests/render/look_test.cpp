// The look of the dressed maps, drawn in the test process at 1280x720 on
// the offscreen surface at the middle quality: walls and floors carry
// texture detail that the flat look (the old grey boxes) does not, each
// first view has lit and dark parts, and the sewer's hunter shows its
// figure's palette where it stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/gl_renderer.h"
#include "app/windowed_game.h"
#include "cinematics/simple_cam_controller.h"
#include "game/game_gestor.h"
#include "engine/nav/nav_agent.h"
#include "engine/prefs/preferences.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "temp_project.h"

namespace {

using corvalt::app::GlRenderer;
using corvalt::app::WindowedGame;

struct Frame {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;  // RGBA, top row first
    float luma(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return 0.299f * px[i] + 0.587f * px[i + 1] + 0.114f * px[i + 2];
    }
    // Mean absolute difference of neighbouring pixels in a box: the fine
    // detail a texture gives and a flat-coloured surface lacks.
    double detail(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += std::fabs(luma(x + 1, y) - luma(x, y)) + std::fabs(luma(x, y + 1) - luma(x, y));
        return sum / std::max(n, 1);
    }
    float percentile(float p) const {
        std::vector<float> l;
        for (int y = 0; y < h; y += 4)
            for (int x = 0; x < w * 7 / 10; x += 4) l.push_back(luma(x, y));  // left of the on-screen buttons
        std::sort(l.begin(), l.end());
        return l[static_cast<std::size_t>(p * static_cast<float>(l.size() - 1))];
    }
};

struct MapRun {
    std::ostringstream out;
    corvalt::test::TempProject data;
    std::unique_ptr<WindowedGame> game;
    bool start(const std::string& scene, GlRenderer::Look look) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        corvalt::app::RunOptions o;
        o.scene = scene;
        o.dataDir = data.root().string();
        game = std::make_unique<WindowedGame>(o, out);
        if (game->start(/*allowOffscreen=*/true, /*vsync=*/false) != 0) return false;
        game->renderer().setLook(look);
        if (auto* prefs = game->world().services().prefs) prefs->setInt("Calidad", 1);
        return true;
    }
    // The arrival (its cinematic, then the fade from black) played out
    // without drawing: the first view is what the player sees once it ends.
    void pastArrival() {
        eng::World& w = game->world();
        auto* rs = w.system<eng::RenderSystem>();
        eng::RenderBackend* backend = rs->backend();
        rs->setBackend(nullptr);
        const auto playing = [] { return ::GameGestor::Instance && ::GameGestor::Instance->enCinematica; };
        bool began = false;
        for (int frame = 0; frame < 40 * 60 && (!began || playing()); ++frame) {
            game->frame(1.0f / 60.0f);
            began = began || playing();
        }
        for (int i = 0; i < 3 * 60; ++i) game->frame(1.0f / 60.0f);  // the fade from black
        rs->setBackend(backend);
    }
    Frame after(int frames) {
        for (int i = 0; i < frames; ++i) game->frame(1.0f / 60.0f);
        Frame f;
        f.w = game->renderer().width();
        f.h = game->renderer().height();
        f.px = game->renderer().readPixels();
        return f;
    }
};

struct MapCase {
    const char* scene;
    // A box of the first view on walls and floor, away from the on-screen buttons.
    int x0, y0, x1, y1;
};

TEST(Look, EachDressedMapsFirstViewHasTextureDetailAndLightAndDark) {
    const MapCase cases[] = {{"2StSewer", 40, 120, 880, 700}, {"3StBase", 40, 120, 880, 700}, {"6STWeapon", 40, 120, 880, 700}};
    for (const auto& c : cases) {
        MapRun dressed, flat;
        if (!dressed.start(c.scene, GlRenderer::Look::Quality)) GTEST_SKIP() << "no GL here: " << dressed.out.str();
        ASSERT_TRUE(flat.start(c.scene, GlRenderer::Look::Flat));
        dressed.pastArrival();
        flat.pastArrival();
        const Frame d = dressed.after(8), f = flat.after(8);
        ASSERT_EQ(d.w, 1280);
        ASSERT_EQ(d.h, 720);
        const double textured = d.detail(c.x0, c.y0, c.x1, c.y1), plain = f.detail(c.x0, c.y0, c.x1, c.y1);
        EXPECT_GT(textured, 2.0) << c.scene << ": walls and floor carry texture";
        EXPECT_GT(textured, 2.5 * plain) << c.scene << ": more detail than the flat look's " << plain;
        EXPECT_GT(dressed.game->renderer().generatedTextures(), 2u) << c.scene;
        EXPECT_EQ(flat.game->renderer().generatedTextures(), 0u) << c.scene << ": the flat look generates nothing";
        // A lit area and a dark one: lamps fall off into dark corners.
        EXPECT_GT(d.percentile(0.97f), 40.0f) << c.scene << ": something is lit";
        EXPECT_LT(d.percentile(0.10f), 14.0f) << c.scene << ": and somewhere is dark";
        EXPECT_GT(d.percentile(0.97f) - d.percentile(0.10f), 30.0f) << c.scene;
    }
}

TEST(Look, TheSewerHunterShowsItsFigureWhereItStands) {
    MapRun run;
    if (!run.start("2StSewer", GlRenderer::Look::Quality)) GTEST_SKIP() << "no GL here: " << run.out.str();
    run.pastArrival();
    run.after(5);
    eng::World& w = run.game->world();
    eng::GameObject* hunter = w.find("SewerHunter/Hunter");
    ASSERT_TRUE(hunter);
    // In the chamber, 4 m in front of the player, facing him, before its night starts.
    if (auto* agent = hunter->getComponent<eng::NavAgent>()) agent->warp({0, 0.95f, 1.5f});
    hunter->transform().setPosition({0, 0.95f, 1.5f});
    const Frame f = run.after(2);
    if (const char* keep = std::getenv("CORVALT_LOOK_PNG")) run.game->renderer().writePng(keep, nullptr);
    const eng::Camera* cam = eng::Camera::main(w);
    ASSERT_TRUE(cam);
    // The figure's bounds on the screen.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int parts = 0;
    for (eng::Renderer* r : hunter->getComponentsInChildren<eng::Renderer>()) {
        const eng::Aabb b = r->worldBounds();
        for (int k = 0; k < 8; ++k) {
            const eng::Vec3 corner{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
            const eng::Vec3 s = cam->worldToScreenPoint(corner);
            minX = std::min(minX, s.x), maxX = std::max(maxX, s.x), minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
        }
        ++parts;
    }
    ASSERT_GE(parts, 10) << "a figure of head, torso, arms, hands, legs and eyes, not one capsule";
    ASSERT_LT(minX, maxX);
    int eyes = 0, figure = 0, inside = 0;
    for (int y = std::max(0, static_cast<int>(f.h - maxY)); y < std::min(f.h, static_cast<int>(f.h - minY)); ++y)
        for (int x = std::max(0, static_cast<int>(minX)); x < std::min(f.w, static_cast<int>(maxX)); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(f.w) + static_cast<std::size_t>(x)) * 4;
            const int r = f.px[i], g = f.px[i + 1], b = f.px[i + 2];
            ++inside;
            if (r > 200 && g > 180 && b < r - 20) ++eyes;          // the eyes' glow
            if (r > 30 && r >= b && std::abs(r - g) < 60) ++figure;  // grey skin and brown rags, lit
        }
    EXPECT_GT(eyes, 4) << "eyes that catch the light, in bounds of " << inside << " pixels";
    EXPECT_GT(figure, inside / 20) << "the figure's palette fills part of its bounds";
}

// The bosses and the commander, each brought 3.5 m in front of the player
// in its own map: its figure covers part of its projected bounds (against
// the same frame with the figure hidden) and its eyes catch the light.
struct FigureCase {
    const char* scene;
    const char* character;  // the object that moves; its "Figure" child is the body
    eng::Vec3 at;
    const char* png;        // the file name under CORVALT_FIGURE_PNG_DIR, when set
};

TEST(Look, EachCharactersFigureShowsWhereItStands) {
    const FigureCase cases[] = {{"6STWeapon", "StBoss1/Boss", {0, 0.95f, -2.5f}, "weapon_boss.png"},
                                {"4StFood", "StBoss1/Boss", {0, 0.95f, -2.5f}, "food_boss.png"},
                                {"3StBase", "Comander", {0, 1.0f, -1.6f}, "base_commander.png"}};
    for (const FigureCase& c : cases) {
        MapRun run;
        if (!run.start(c.scene, GlRenderer::Look::Quality)) GTEST_SKIP() << "no GL here: " << run.out.str();
        run.pastArrival();
        eng::World& w = run.game->world();
        eng::GameObject* who = w.find(c.character);
        ASSERT_TRUE(who) << c.scene << " " << c.character;
        if (auto* agent = who->getComponent<eng::NavAgent>()) agent->warp(c.at);
        who->transform().setPosition(c.at);
        who->transform().setEulerAngles({0, 180, 0});  // facing the player
        eng::GameObject* figure = who->transform().find("Figure") ? &who->transform().find("Figure")->gameObject() : nullptr;
        ASSERT_TRUE(figure) << c.character << " has no figure";
        const Frame with = run.after(3);
        if (const char* dir = std::getenv("CORVALT_FIGURE_PNG_DIR"))
            run.game->renderer().writePng(std::filesystem::path(dir) / c.png, nullptr);
        figure->setActive(false);
        const Frame without = run.after(1);
        figure->setActive(true);
        const eng::Camera* cam = eng::Camera::main(w);
        ASSERT_TRUE(cam);
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (eng::Renderer* r : figure->getComponentsInChildren<eng::Renderer>()) {
            const eng::Aabb b = r->worldBounds();
            for (int k = 0; k < 8; ++k) {
                const eng::Vec3 s = cam->worldToScreenPoint(
                    {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z});
                minX = std::min(minX, s.x), maxX = std::max(maxX, s.x), minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
            }
        }
        int changed = 0, eyes = 0, inside = 0;
        for (int y = std::max(0, static_cast<int>(with.h - maxY)); y < std::min(with.h, static_cast<int>(with.h - minY)); ++y)
            for (int x = std::max(0, static_cast<int>(minX)); x < std::min(with.w, static_cast<int>(maxX)); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(with.w) + static_cast<std::size_t>(x)) * 4;
                ++inside;
                int diff = 0;
                for (int k = 0; k < 3; ++k) diff += std::abs(with.px[i + k] - without.px[i + k]);
                changed += diff > 24;
                eyes += with.px[i] > 200 && with.px[i + 1] > 180 && with.px[i + 2] < with.px[i] - 20;
            }
        EXPECT_GT(inside, 2000) << c.scene << ": the figure is in view";
        EXPECT_GT(changed, inside / 6) << c.scene << ": the figure covers part of its bounds";
        EXPECT_GT(eyes, 4) << c.scene << ": eyes that catch the light";
    }
}

// The kill close-up as the kill scene sets it: the camera on the hunter's
// mount. The face fills the middle of the view, and the HUD has stepped
// aside: where its buttons are drawn (bottom right) there is only scene.
TEST(Look, TheKillCloseUpShowsTheHuntersFaceWithoutTheHud) {
    MapRun run;
    if (!run.start("2StSewer", GlRenderer::Look::Quality)) GTEST_SKIP() << "no GL here: " << run.out.str();
    run.pastArrival();
    const Frame before = run.after(5);
    eng::World& w = run.game->world();
    eng::GameObject* hunter = w.find("SewerHunter/Hunter");
    eng::GameObject* mount = w.find("SewerHunter/Hunter/CamMount");
    ASSERT_TRUE(hunter && mount);
    if (auto* agent = hunter->getComponent<eng::NavAgent>()) agent->warp({0, 0.95f, 1.5f});
    hunter->transform().setPosition({0, 0.95f, 1.5f});
    corvalt::SimpleCamController* cam = corvalt::SimpleCamController::instance();
    ASSERT_TRUE(cam);
    mount->transform().setRotation(eng::identityQuat());  // as the kill scene turns it
    cam->LookHunter(false, nullptr, mount);
    const Frame f = run.after(3);
    if (const char* keep = std::getenv("CORVALT_KILL_PNG")) run.game->renderer().writePng(keep, nullptr);
    // The HUD's stick: a light grey ring and knob at the bottom left in
    // play, and gone in the close-up (the corridor behind is dark there).
    const auto stick = [](const Frame& fr) {
        int n = 0;
        for (int y = 410; y < 630; y += 2)
            for (int x = 100; x < 320; x += 2) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(fr.w) + static_cast<std::size_t>(x)) * 4;
                const int r = fr.px[i], g = fr.px[i + 1], b = fr.px[i + 2];
                n += r > 150 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
            }
        return n;
    };
    ASSERT_GT(stick(before), 800) << "the HUD's stick shows in play";
    EXPECT_LT(stick(f), 80) << "and not in the kill close-up";
    // The face: skin and eyes fill the middle third of the view.
    int skin = 0, eyes = 0, n = 0;
    for (int y = f.h / 3; y < 2 * f.h / 3; y += 2)
        for (int x = f.w / 3; x < 2 * f.w / 3; x += 2, ++n) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(f.w) + static_cast<std::size_t>(x)) * 4;
            const int r = f.px[i], g = f.px[i + 1], b = f.px[i + 2];
            skin += r > 35 && r >= b && std::abs(r - g) < 50;
            eyes += r > 200 && g > 180 && b < r - 20;
        }
    EXPECT_GT(skin, n / 2) << "the face fills the view";
    EXPECT_GT(eyes, 20) << "with its eyes";
}

}  // namespace

