/*
 * Runs the game in a window: start() builds the window, renderer, level library, services and
 * world in dependency order, then run() calls frame() until the window closes or a limit is
 * reached. Each frame drains SDL's events into the world's input, passes on the current sizes,
 * applies the display settings and steps the world. The on-screen keyboard, the debug overlay and
 * the reload note are drawn from a painter callback registered with the renderer. The long-lived
 * objects sit in Parts, and frame() needs a start() that returned 0.
 */
#include "app/windowed_game.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <ostream>
#include <thread>

#include "app/display_settings.h"
#include "app/gl_renderer.h"
#include "app/sdl_audio.h"
#include "app/sdl_input.h"
#include "app/ui_painter.h"
#include "app/scene_start.h"
#include "app/services_setup.h"
#include "app/window.h"
#include "enemies/boss_reload.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/script.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/nav/navigation.h"
#include "engine/render/components.h"
#include "engine/render/debug_state.h"
#include "engine/render/fly_camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/ui/keyboard.h"
#include "engine/ui/ui_system.h"
#include "ui/mov_cam_back_menu.h"

namespace corvalt::app {

namespace {
// Length of a frame in a --frames run, and the pacing period when the game sets no frame rate.
constexpr float kFixedFrame = 1.0f / 60.0f;
}

// Members are destroyed in reverse order, so their order here matters: the window stands before
// the renderer that needs its GL context, and the log, registry, levels and services stand before
// the world that is built on them.
struct WindowedGame::Parts {
    eng::Log log;
    eng::World* worldPtr = nullptr;
    std::unique_ptr<eng::PrefixSink> sink;
    std::unique_ptr<eng::ScopedSink> attach;
    eng::TypeRegistry registry;
    std::unique_ptr<eng::LevelLibrary> levels;
    std::unique_ptr<ServiceSet> services;
    std::unique_ptr<SdlAudio> audio;
    GameWindow window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<DisplaySettings> display;
    std::unique_ptr<UiPainter> ui;
    std::unique_ptr<eng::World> world;
    SdlInput input;
    std::shared_ptr<eng::SceneLoad> load;
};

WindowedGame::WindowedGame(RunOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    p.sink = std::make_unique<eng::PrefixSink>(
        [&p] {
            // Frame 120 at 2 seconds gives "[   120     2.000] ". Until start() has built the
            // world a default Time stands in, as lines can be logged earlier.
            char buf[48];
            const auto& t = p.worldPtr ? p.worldPtr->time() : eng::Time{};
            std::snprintf(buf, sizeof buf, "[%6" PRIu32 " %9.3f] ", t.frameCount, t.time);
            return std::string(buf);
        },
        [this](std::string_view line) { out_ << line << '\n'; });
    p.attach = std::make_unique<eng::ScopedSink>(p.log, *p.sink);
}

WindowedGame::~WindowedGame() {
    Parts& p = *parts_;
    // The world goes first: its renderers and sounds refer to the rest.
    p.world.reset();
    p.worldPtr = nullptr;
    // The display settings were built on the renderer, so they go before it, and the renderer goes
    // while the window, still a live member, keeps its GL context.
    p.display.reset();
    p.renderer.reset();
    p.audio.reset();
}

// Both accessors dereference without a check, so call them after a start() that returned 0.
eng::World& WindowedGame::world() { return *parts_->world; }
GlRenderer& WindowedGame::renderer() { return *parts_->renderer; }
bool WindowedGame::loadFailed() const { return parts_->load && parts_->load->failed; }

int WindowedGame::start(bool allowOffscreen, bool vsync) {
    Parts& p = *parts_;
    const auto root = options_.root.empty() ? defaultRoot() : options_.root;

    WindowOptions wo;
    wo.title = "corvalt - " + options_.scene;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.vsync = vsync;
    wo.allowOffscreen = allowOffscreen;
    wo.visible = true;
    std::string error;
    if (!p.window.open(wo, &error)) {
        out_ << "corvalt: no window: " << error << '\n';
        return 1;
    }
    p.renderer = std::make_unique<GlRenderer>(p.log);
    if (!p.renderer->init(&error)) {
        out_ << "corvalt: the GL renderer cannot start: " << error << '\n';
        return 1;
    }
    // The player's window settings hold in an interactive run only.
    p.display = std::make_unique<DisplaySettings>(p.window, *p.renderer, p.log, vsync && !allowOffscreen);

    registerAllTypes(p.registry);
    p.levels = std::make_unique<eng::LevelLibrary>(root, p.registry, p.log);
    p.services = makeServices(options_, p.log);
    // The world takes its services through this config at construction, so the choice of audio has
    // to be settled before the world is made.
    eng::WorldConfig config;
    config.seed = options_.seed;
    config.services = p.services->view();
    // Real sound where a device opens; otherwise the silent recording back
    // end stays, whose voices still end on time.
    p.audio = std::make_unique<SdlAudio>(root, p.log, options_.traces("cues") ? &p.log : nullptr);
    if (p.audio->openDevice())
        config.services.audio = p.audio.get();
    else
        p.audio.reset();
    p.world = std::make_unique<eng::World>(p.registry, p.log, config);
    p.worldPtr = p.world.get();
    eng::World& w = *p.world;
    w.setLevels(p.levels.get());
    w.setAssets(&p.levels->assets());

    if (!options_.script.empty()) {
        eng::Problems problems;
        eng::InputScript script = eng::InputScript::load(options_.script, problems, &p.levels->assets());
        if (!problems.empty()) {
            for (const auto& pr : problems.all()) out_ << pr.format() << '\n';
            return 2;
        }
        w.addSystem<eng::ScriptPlayer>(std::move(script));
    }
    if (!w.hasScene(options_.scene)) {
        out_ << "corvalt: there is no scene '" << options_.scene << "' in " << (root / "levels").string() << '\n';
        return 2;
    }

    if (auto* rs = w.system<eng::RenderSystem>()) rs->setBackend(p.renderer.get());
    p.ui = std::make_unique<UiPainter>(*p.renderer, root);
    // Later calls paint over earlier ones: the keyboard covers the game's interface, and the
    // overlay and the reload note come on top. The callback uses this object, so the renderer must
    // not paint after it is gone.
    p.renderer->addPainter([this](eng::World& world, Painter2D& painter) {
        parts_->ui->paint(world, painter);
        paintKeyboard(world, painter);
        if (overlay_) paintOverlay(world, painter);
        paintReloadNote(painter);
    });
    SDL_StopTextInput();  // on only while the on-screen keyboard is open
    p.input.setWindow(p.window.sdl());
    p.input.openControllers();
    // Hooked up before startScene(), so the first scene is covered too.
    w.onSceneLoaded([this](const std::string& scene) { addFlyCameraIfNobodyLooks(scene); });
    p.load = startScene(w, options_.scene);
    p.log.info("corvalt: window " + std::to_string(options_.width) + "x" + std::to_string(options_.height) + " on " +
               p.window.driver());
    return 0;
}

void WindowedGame::addFlyCameraIfNobodyLooks(const std::string& scene) {
    // Until a scene has a player to look through, the main camera flies.
    eng::World& w = *parts_->world;
    if (w.findWithTag("Player")) return;
    eng::Camera* cam = eng::Camera::main(w);
    // A camera that already flies is left alone, so another scene load adds no second FlyCamera to
    // it.
    if (!cam || cam->getComponent<eng::FlyCamera>()) return;
    // The main menu's backdrop camera moves itself, and its arrow keys move
    // between the menu's widgets.
    if (cam->getComponent<MovCamBackMenu>()) return;
    cam->gameObject().addComponent<eng::FlyCamera>();
    parts_->log.info("corvalt: no player in " + scene + "; the camera flies (mouse drag or F1 to look, WASD to move)");
}

// Sizes and display settings go in before the step, so the world steps with this frame's values;
// settings the game changes during the step are applied on the next frame. A close request still
// lets the current step finish, then returns false.
bool WindowedGame::frame(float dt) {
    Parts& p = *parts_;
    eng::Input& in = p.world->input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed_ = true;
        // The front end's own keys come before keyboardEvent(), so they work while the on-screen
        // keyboard is open. Ignoring repeats keeps a held key from flipping its switch again and
        // again.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) overlay_ = !overlay_;
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F4) navMesh_ = !navMesh_;
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F5) reloadBosses();
        if (keyboardEvent(e)) continue;
        p.input.handle(e, in);
    }
    // On a high-DPI display the two differ: a 1280x720 window may have 2560x1440 pixels. The input
    // gets both, while the world's screen size and the viewport are in pixels.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    p.window.windowSize(ww, wh);
    p.window.drawableSize(dw, dh);
    p.input.setSizes({static_cast<float>(ww), static_cast<float>(wh)}, {static_cast<float>(dw), static_cast<float>(dh)});
    in.setScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
    p.renderer->setViewport(dw, dh);

    p.display->apply(p.world->app());
    p.world->step(dt);
    // After the step, so the listener sits where the camera ended up this frame; without a main
    // camera it is not moved.
    if (p.audio)
        if (const eng::Camera* cam = eng::Camera::main(*p.world))
            p.audio->setListener(cam->transform().position(), cam->transform().right());
    // The first frame sets the value, later ones weigh 5 percent: an average of 20 ms followed by
    // a 40 ms frame gives 19 + 2 = 21 ms.
    frameMs_ = frameMs_ == 0 ? dt * 1000.0 : frameMs_ * 0.95 + dt * 1000.0 * 0.05;
    if (p.world->app().quitRequested && !closed_) {
        p.log.info("corvalt: the game asked to end");
        closed_ = true;
    }
    return !closed_;
}

// textInput_ mirrors what SDL was last told, so text input is switched only when the keyboard
// opens or closes. Characters come as SDL_TEXTINPUT events, already shaped by layout and
// modifiers; key presses serve for editing only.
bool WindowedGame::keyboardEvent(const SDL_Event& e) {
    auto* ui = parts_->world->system<eng::UiSystem>();
    eng::OnScreenKeyboard* kb = ui ? &ui->keyboard() : nullptr;
    const bool open = kb && kb->visible();
    if (open != textInput_) {
        textInput_ = open;
        if (open)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    if (!open) return false;
    if (e.type == SDL_TEXTINPUT) {
        kb->type(e.text.text);
        return true;
    }
    if (e.type == SDL_KEYDOWN) {
        switch (e.key.keysym.scancode) {
            case SDL_SCANCODE_BACKSPACE: kb->backspace(); return true;
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER:
                if (kb->request().multiline && (e.key.keysym.mod & KMOD_SHIFT))
                    kb->type("\n");
                else
                    kb->done();
                return true;
            case SDL_SCANCODE_ESCAPE: kb->cancel(); return true;
            default:
                // Other keys are swallowed, so typing a letter does not also steer the game; F3 to
                // F5 pass through.
                return e.key.keysym.scancode != SDL_SCANCODE_F3 && e.key.keysym.scancode != SDL_SCANCODE_F4 &&
                       e.key.keysym.scancode != SDL_SCANCODE_F5;
        }
    }
    return e.type == SDL_KEYUP;
}

void WindowedGame::reloadBosses() {
    eng::World& w = *parts_->world;
    const BossReload r = reloadBossMachines(w);
    // An empty report means success. The note then stays 3 seconds, against 8 for an error report,
    // which takes longer to read: set at unscaled second 100, it ends at 103 or 108.
    reloadNote_ = r.report.empty() ? "F5: " + std::to_string(r.machines) + " boss machines read again, " +
                                         std::to_string(r.bosses) + " bosses updated"
                                   : "F5: the boss machines are broken, nothing changed\n" + r.report;
    parts_->log.info(reloadNote_);
    reloadNoteUntil_ = w.time().unscaledTime + (r.report.empty() ? 3.0 : 8.0);
}

void WindowedGame::paintReloadNote(Painter2D& painter) {
    if (reloadNote_.empty() || parts_->world->time().unscaledTime > reloadNoteUntil_) return;
    const float size = 18;
    const eng::Vec2 block =
        eng::Font::standard() ? eng::Font::standard()->measure(reloadNote_, size) : eng::Vec2(400, 24);
    painter.rect({4, 4}, {block.x + 16, block.y + 16}, {0, 0, 0, 0.7f});
    painter.text({10, block.y + 10}, reloadNote_, size, {1.0f, 0.85f, 0.5f, 1.0f});
}

void WindowedGame::paintKeyboard(eng::World& w, Painter2D& painter) {
    auto* ui = w.system<eng::UiSystem>();
    if (!ui || !ui->keyboard().visible()) return;
    const eng::OnScreenKeyboard& kb = ui->keyboard();
    const float W = static_cast<float>(parts_->renderer->width());
    const float H = static_cast<float>(parts_->renderer->height());
    // The whole strip scales with this: a height of 1080 gives 48.6 pixels and a strip about 204
    // high; a height of 360 would give 16.2 and gets 18.
    const float size = std::max(18.0f, H * 0.045f);
    painter.rect({0, 0}, {W, size * 4.2f}, {0.08f, 0.08f, 0.1f, 0.92f});
    std::string shown = kb.request().secure ? std::string(kb.text().size(), '*') : kb.text();
    eng::Vec4 colour{1, 1, 1, 1};
    if (shown.empty() && !kb.request().placeholder.empty()) {
        shown = kb.request().placeholder;
        colour = {0.6f, 0.6f, 0.6f, 1};
    }
    // On for half a second, off for the next: 1.2 s gives 2, shown; 1.7 s gives 3, hidden.
    const bool caret = static_cast<int>(w.time().unscaledTime * 2) % 2 == 0;
    painter.rect({size * 0.6f, size * 1.5f}, {W - size * 0.6f, size * 3.5f}, {0.2f, 0.2f, 0.24f, 1});
    // A red component of 1 marks real text; the placeholder's 0.6 leaves the caret out.
    painter.text({size, size * 3.3f}, shown + (caret && colour.x == 1 ? "|" : ""), size, colour);
    painter.text({size, size * 1.2f}, "Enter: done    Esc: cancel", size * 0.6f, {0.7f, 0.7f, 0.7f, 1});
}

// Gathers the text first and draws it last, because its box is measured from the finished text;
// world lines and agent labels are drawn on the way.
void WindowedGame::paintOverlay(eng::World& w, Painter2D& painter) {
    const float h = static_cast<float>(parts_->renderer->height());
    const auto* rs = w.system<eng::RenderSystem>();
    char line[160];
    std::string text;
    std::snprintf(line, sizeof line, "%.2f ms  (%.0f fps)\n", frameMs_, frameMs_ > 0 ? 1000.0 / frameMs_ : 0.0);
    text += line;
    text += "scene " + w.activeScene().name() + "\n";
    std::snprintf(line, sizeof line, "objects %zu  visible %d  draw calls %d\n", w.objectCount(),
                  rs ? rs->visibleCount() : 0, parts_->renderer->drawCalls());
    text += line;
    text += parts_->input.mouseCaptured() ? "mouse looks (F1 frees it)" : "mouse is a finger (F1 to look)";
    // Each navigation agent: its path in the world, its name, state and
    // path status over its head.
    const eng::Camera* cam = eng::Camera::main(w);
    if (const auto* nav = w.system<eng::Navigation>()) {
        text += "\nagents " + std::to_string(nav->agentCount()) + (navMesh_ ? "  (F4: mesh shown)" : "  (F4: mesh)");
        if (navMesh_) {
            std::vector<eng::Vec3> tris;
            nav->appendMeshTriangles(tris);
            const eng::Vec3 lift{0, 0.05f, 0};
            // Three points make a triangle; a leftover one or two are skipped. The modulo closes
            // each outline by joining the third point to the first.
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                    parts_->renderer->worldLine(tris[i + static_cast<std::size_t>(k)] + lift,
                                                tris[i + static_cast<std::size_t>((k + 1) % 3)] + lift,
                                                {0.2f, 0.6f, 1.0f, 0.35f});
        }
        // Green is a complete path, yellow a partial one, red the rest. Lines start at the agent,
        // run corner to corner and lie 0.1 up, above the mesh lines at 0.05.
        for (const auto& a : nav->agentPaths()) {
            const eng::Vec4 colour = a.status == eng::NavPathStatus::Complete  ? eng::Vec4(0.3f, 1, 0.4f, 1)
                                     : a.status == eng::NavPathStatus::Partial ? eng::Vec4(1, 0.85f, 0.2f, 1)
                                                                               : eng::Vec4(1, 0.3f, 0.3f, 1);
            eng::Vec3 from = a.position;
            for (const eng::Vec3& c : a.corners) {
                parts_->renderer->worldLine(from + eng::Vec3(0, 0.1f, 0), c + eng::Vec3(0, 0.1f, 0), colour);
                from = c;
            }
            const eng::GameObject* o = a.object.get();
            if (!cam || !o) continue;
            std::string label = o->name();
            for (const auto& comp : o->components())
                if (const auto* src = dynamic_cast<const eng::DebugStateSource*>(comp.get())) label += "  " + src->debugState();
            label += a.status == eng::NavPathStatus::Complete  ? "  path complete"
                     : a.status == eng::NavPathStatus::Partial ? "  path partial"
                                                               : "  path invalid";
            const eng::Vec3 at = cam->worldToScreenPoint(a.position + eng::Vec3(0, 2.2f, 0));
            // A point at or behind the camera has no place on the screen.
            if (at.z <= 0) continue;
            painter.text({at.x - 60, at.y + 8}, label, 15, colour);
        }
    }
    const float size = 18;
    const eng::Vec2 block = eng::Font::standard() ? eng::Font::standard()->measure(text, size) : eng::Vec2(300, 80);
    painter.rect({4, h - block.y - 12}, {block.x + 16, h - 4}, {0, 0, 0, 0.55f});
    painter.text({10, h - 8}, text, size, {0.9f, 1.0f, 0.6f, 1.0f});
}

int WindowedGame::run() {
    const bool fixed = options_.frames.has_value();
    // A run with a screenshot may go offscreen; a fixed-frame run does not wait for vsync.
    if (int status = start(!options_.screenshot.empty(), !fixed)) return status;
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    auto last = begin;
    auto deadline = begin;
    std::uint64_t count = 0;
    const std::uint64_t limit = fixed ? *options_.frames : 0;
    while (true) {
        const auto now = Clock::now();
        float dt = kFixedFrame;
        if (!fixed) dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!frame(dt)) break;
        ++count;
        if (count == 1 && loadFailed()) return 1;
        // Tested after the frame has been counted, so --frames 0 still runs one. A --seconds limit
        // ends a fixed-frame run too.
        const bool lastFrame = (fixed && count >= limit) ||
                               (options_.seconds && std::chrono::duration<double>(Clock::now() - begin).count() >=
                                                        *options_.seconds);
        // Written before the swap, because the back buffer's contents are undefined once swapped.
        if (lastFrame && !options_.screenshot.empty()) {
            std::string error;
            if (!parts_->renderer->writePng(options_.screenshot, &error)) {
                out_ << "corvalt: " << error << '\n';
                return 1;
            }
            parts_->log.info("corvalt: screenshot written to " + options_.screenshot);
        }
        parts_->window.swap();
        if (lastFrame) break;
        if (!fixed) {
            // Keep to the game's frame-rate target (60 a second unless it
            // set one) where the swap does not wait for the display; a frame
            // that ran late starts the count afresh.
            const eng::AppSettings& app = parts_->world->app();
            const double period = app.targetFrameRate > 0 ? 1.0 / app.targetFrameRate : kFixedFrame;
            if (app.screenNeverSleeps != screenKeptAwake_) {
                screenKeptAwake_ = app.screenNeverSleeps;
                if (screenKeptAwake_)
                    SDL_DisableScreenSaver();
                else
                    SDL_EnableScreenSaver();
            }
            // The deadline moves on by whole periods, not from now, so a slightly late frame is
            // made up by the next: done 5 ms late, it does not sleep, and the following deadline
            // stays put. More than 50 ms behind, it restarts from now, or a long stall would be
            // followed by a burst of unpaced frames.
            deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
            const auto after = Clock::now();
            if (after > deadline + std::chrono::milliseconds(50)) deadline = after;
            std::this_thread::sleep_until(deadline);
        }
    }
    // Reached by closing the window as well as by the last frame; the error returns above skip it.
    if (auto* player = parts_->world->system<eng::ScriptPlayer>()) player->endOfRun(*parts_->world);
    out_.flush();
    return 0;
}

}  // namespace corvalt::app
