// The GL back end drawing scenes built in code, on SDL's offscreen surface
// (EGL, no X server needed). Each test looks at pixels of the picture.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdlib>
#include <memory>

#include "app/gl_renderer.h"
#include "app/ui_painter.h"
#include "app/window.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/render/components.h"
#include "engine/render/light_beam.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "temp_project.h"
#include "test_world.h"

namespace {

using corvalt::app::GameWindow;
using corvalt::app::GlRenderer;
using corvalt::test::TestWorld;
using eng::Vec3;
using eng::Vec4;

// The size asked of the window. Some checks divide by these and the interface tests lay widgets
// out in the same 320 by 180 space, so changing them moves what the samples hit.
constexpr int kW = 320;
constexpr int kH = 180;

struct Rgb {
    int r, g, b;
};

// One window serves the whole suite, while world, renderer and camera are new for each test. A
// test builds objects in w, calls draw(), then reads through at() or px(). Both look at the
// picture the last draw() kept, so a change to the scene shows only after another draw().
class GlScene : public ::testing::Test {
protected:
    static inline std::unique_ptr<GameWindow> window;
    static inline std::string failure;

    static void SetUpTestSuite() {
        // Must come before the window opens, since SDL picks its driver when its video part
        // starts. The 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = std::make_unique<GameWindow>();
        corvalt::app::WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.visible = false;
        o.vsync = false;
        o.allowOffscreen = true;
        // A failed open leaves window null. SetUp turns that into a skip, so a machine without GL
        // does not fail these tests.
        if (!window->open(o, &failure)) window.reset();
    }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        // GTEST_SKIP returns from this function only, so a fixture that extends SetUp has to ask
        // IsSkipped() before it touches renderer or camera.
        if (!window) GTEST_SKIP() << "no GL 3.3 context can start here: " << failure;
        renderer = std::make_unique<GlRenderer>(w.log());
        std::string error;
        ASSERT_TRUE(renderer->init(&error)) << error;
        int dw = 0, dh = 0;
        window->drawableSize(dw, dh);
        renderer->setViewport(dw, dh);
        w.input().setScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
        rs().setBackend(renderer.get());
        // With no ambient light and a black background, a pixel is bright only where a test's own
        // object or light reaches it. The low limits in the checks depend on this.
        rs().settings().ambient = {0, 0, 0};
        rs().settings().clearColor = {0, 0, 0};
        camera = &w.make("Camera").addComponent<eng::Camera>();
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so renderer goes before w. Detaching it here
        // keeps the world from holding a pointer to a dead backend while it shuts down.
        if (window) rs().setBackend(nullptr);
    }

    eng::RenderSystem& rs() { return *w->system<eng::RenderSystem>(); }

    // Unlit by default, so checks can expect the plain colour; the tests about light pass false.
    std::shared_ptr<eng::Material> material(Vec4 color, bool unlit = true) {
        auto m = std::make_shared<eng::Material>();
        m->color = color;
        m->unlit = unlit;
        return m;
    }
    // The position is the centre and size the full edge, so a box of size 4 at z = 6 has its front
    // face at z = 4.
    eng::MeshRenderer& box(const std::string& name, Vec3 at, std::shared_ptr<eng::Material> m, float size = 1) {
        auto& o = w.make(name);
        o.transform().setPosition(at);
        o.transform().setLocalScale(Vec3(size));
        auto& r = o.addComponent<eng::MeshRenderer>();
        r.setSharedMaterial(std::move(m));
        return r;
    }
    // Draws one frame and returns its pixels.
    void draw() {
        // The step runs the render system, which draws through the backend set in SetUp; only then
        // is there a new picture to read back.
        w.step();
        pixels = renderer->readPixels();
    }
    // Pixel (x, y) counted from the bottom left, as the interface places things.
    Rgb px(int x, int y) const { return at((static_cast<float>(x) + 0.5f) / static_cast<float>(renderer->width()),
                                           1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(renderer->height())); }
    // x from the left, y from the top, as fractions of the picture.
    Rgb at(float fx, float fy) const {
        // Clamping makes a fraction of 1.0 read the last column or row and not one past it. In a
        // 320 by 180 picture, at(0.5, 0.3) gives x = 160 and y = 54.
        const int x = std::clamp(static_cast<int>(fx * static_cast<float>(renderer->width())), 0, renderer->width() - 1);
        const int y = std::clamp(static_cast<int>(fy * static_cast<float>(renderer->height())), 0, renderer->height() - 1);
        // Four bytes a pixel, top row first: (160, 54) starts at (54 * 320 + 160) * 4 = 69760.
        // Before the first draw() pixels is empty and must not be read.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(renderer->width()) +
                               static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    TestWorld w;
    std::unique_ptr<GlRenderer> renderer;
    eng::Camera* camera = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(GlScene, RightIsRightAndUpIsUp) {
    box("Red", {1.5f, 0, 6}, material({1, 0, 0, 1}));
    box("Blue", {-1.5f, 0, 6}, material({0, 0, 1, 1}));
    // At half size and raised by 1.2 it spans y from 0.95 to 1.45, which leaves the centre of the
    // view empty for the last check.
    box("Green", {0, 1.2f, 6}, material({0, 1, 0, 1}), 0.5f);
    draw();
    const Rgb right = at(0.62f, 0.5f);
    const Rgb left = at(0.38f, 0.5f);
    const Rgb top = at(0.5f, 0.3f);
    EXPECT_GT(right.r, 200);
    EXPECT_LT(right.b, 50);
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.r, 50);
    EXPECT_GT(top.g, 200) << "the box above the view axis is in the upper half";
    EXPECT_LT(at(0.5f, 0.5f).r + at(0.5f, 0.5f).g + at(0.5f, 0.5f).b, 30) << "nothing in the middle";
}

TEST_F(GlScene, TheFacesTowardsTheCameraAreTheOnesDrawnAndLit) {
    // A light travelling forward, as from the camera: only a face turned
    // towards the camera can catch it. Were the winding wrong, the inside
    // of the far face would show, unlit.
    auto& sun = w.make("Sun").addComponent<eng::Light>();
    sun.type = eng::LightType::Directional;
    box("Box", {0, 0, 5}, material({1, 1, 1, 1}, false), 2);
    draw();
    EXPECT_GT(at(0.5f, 0.5f).r, 200);
    sun.transform().setEulerAngles({0, 180, 0});  // now shining back at the camera
    draw();
    // With ambient at zero nothing else lights the near face, so it has to fall almost to black
    // and not to a dim grey.
    EXPECT_LT(at(0.5f, 0.5f).r, 20);
}

TEST_F(GlScene, ASurfaceAddsUpEveryLightThatReachesItAndNoMoreThanItsShaderHolds) {
    // Point lights shine red and spots green, each the same light at the
    // same place, so a count drawn with a program for the wrong number of
    // lights shows as a wrong multiple of one light's share.
    box("Wall", {0, 0, 6}, material({1, 1, 1, 1}, false), 4);
    // Draws the wall under the given numbers of lamps, returns its centre pixel and leaves no lamp
    // behind for the next count. The lamps share one place, 3 units before the wall, so those of a
    // kind give equal shares.
    const auto lights = [&](int points, int spots) {
        std::vector<eng::GameObject*> made;
        for (int i = 0; i < points + spots; ++i) {
            auto& o = w.make("Lamp" + std::to_string(i));
            o.transform().setPosition({0, 0, 1});
            auto& l = o.addComponent<eng::Light>();
            // Points come first: for 5 and 2, lamps 0 to 4 are points, 5 and 6 are spots.
            const bool spot = i >= points;
            l.type = spot ? eng::LightType::Spot : eng::LightType::Point;
            l.color = spot ? Vec4(0, 1, 0, 1) : Vec4(1, 0, 0, 1);
            // These have to stay low: eight shares must add up to less than 255, or clipping would
            // hide a wrong count.
            l.intensity = spot ? 0.18f : 0.09f;
            l.spotAngle = 90;
            made.push_back(&o);
        }
        draw();
        for (eng::GameObject* o : made) w->destroy(*o);
        w.step();  // the destroys take effect at the end of the frame
        // This is still the lit picture: the step above does not refill pixels, only draw() does.
        return at(0.5f, 0.5f);
    };
    for (const auto& [look, level] : {std::pair{GlRenderer::Look::Flat, 0}, std::pair{GlRenderer::Look::Quality, 0},
                                      std::pair{GlRenderer::Look::Quality, 2}}) {
        renderer->setLook(look);
        renderer->setDefaultQuality(level);
        // One lamp of each kind measures a share for this look and level. Pure red and pure green
        // do not mix, so one picture gives both.
        const Rgb one = lights(1, 1);
        ASSERT_GT(one.r, 8);
        ASSERT_GT(one.g, 8);
        struct Case {
            int points, spots, redShares, greenShares;
        };
        // The empty case shows that no lamp of an earlier call lingers. The last case goes past
        // what the shader holds: of 10 points and 6 spots, 8 and 4 count.
        for (const Case c : {Case{0, 0, 0, 0}, Case{3, 0, 3, 0}, Case{0, 3, 0, 3}, Case{5, 2, 5, 2}, Case{8, 4, 8, 4},
                             Case{10, 6, 8, 4}}) {
            SCOPED_TRACE("look " + std::to_string(static_cast<int>(look)) + " level " + std::to_string(level) + ": " +
                         std::to_string(c.points) + " points, " + std::to_string(c.spots) + " spots");
            const Rgb got = lights(c.points, c.spots);
            // The slack grows with the count because the rounding of one share is multiplied. A
            // true 10.4 read as 10 predicts 80 for eight shares where the sum is about 83, inside
            // the slack of 9.
            EXPECT_NEAR(got.r, one.r * c.redShares, c.redShares + 1);
            EXPECT_NEAR(got.g, one.g * c.greenShares, c.greenShares + 1);
        }
    }
}

TEST_F(GlScene, NearerSurfacesHideFartherOnes) {
    // Seen from the origin, the far box's front reaches 1.5 / 8.5, about 0.18, to each side and
    // the near one's 0.3 / 3.7, about 0.08. That leaves a red rim for the last check.
    box("Far", {0, 0, 10}, material({1, 0, 0, 1}), 3);
    box("Near", {0, 0, 4}, material({0, 1, 0, 1}), 0.6f);
    draw();
    EXPECT_GT(at(0.5f, 0.5f).g, 200);
    EXPECT_LT(at(0.5f, 0.5f).r, 30);
    EXPECT_GT(at(0.42f, 0.5f).r, 200) << "the far box shows around the near one";
}

TEST_F(GlScene, BlendedMaterialsLetTheBackgroundThrough) {
    box("Far", {0, 0, 10}, material({1, 0, 0, 1}), 3);
    box("Glass", {0, 0, 4}, material({0, 0, 1, 0.5f}), 0.6f);
    draw();
    const Rgb c = at(0.5f, 0.5f);
    // Alpha 0.5 keeps half the red and adds half the blue, 127.5 each. This needs the glass to be
    // drawn after the box behind it.
    EXPECT_NEAR(c.r, 128, 12);
    EXPECT_NEAR(c.b, 128, 12);
}

TEST_F(GlScene, FogFadesDistantThingsToItsColour) {
    box("Far", {0, 0, 30}, material({1, 1, 1, 1}), 8);
    // Set while fog is still off, so the first picture shows that these values alone do nothing.
    rs().settings().fogColor = {0, 0.5f, 0};
    rs().settings().fogStart = 0;
    rs().settings().fogEnd = 10;
    draw();
    EXPECT_GT(at(0.5f, 0.5f).r, 240) << "fog is off";
    rs().settings().fog = true;
    draw();
    const Rgb c = at(0.5f, 0.5f);
    // The front face is at z = 26, well past fogEnd, so no white is left and green is 0.5 * 255.
    // An unlit material is fogged like a lit one.
    EXPECT_LT(c.r, 10);
    EXPECT_NEAR(c.g, 128, 3);
}

TEST_F(GlScene, ASecondCameraDrawsItsLayerOnTop) {
    // A wall hides the held object from the main camera; the held-object
    // camera clears depth and draws only that layer, over the wall.
    box("Wall", {0, 0, 3}, material({1, 0, 0, 1}), 4);
    auto& held = box("Held", {0, 0, 6}, material({0, 1, 0, 1}), 0.8f);
    held.gameObject().setLayer(8);
    // Bit 8 is layer 8. The main camera takes every layer but that one, so with the pickup camera
    // off the held box is not drawn at all.
    camera->cullingMask = ~(1 << 8);
    auto& pickup = w.make("PickupCamera").addComponent<eng::Camera>();
    pickup.depth = 1;
    // Colour is kept, so the wall stays in the picture. Without the depth clear the box at z = 6
    // would lose to the wall, whose front is at z = 1.
    pickup.clearFlags = eng::CameraClear::Depth;
    pickup.cullingMask = 1 << 8;
    draw();
    EXPECT_GT(at(0.5f, 0.5f).g, 200);
    EXPECT_GT(at(0.3f, 0.5f).r, 200) << "the first camera's picture stays around it";
    pickup.setEnabled(false);
    draw();
    EXPECT_GT(at(0.5f, 0.5f).r, 200);
}

TEST_F(GlScene, TextMeshesDrawTheirLetters) {
    auto& sign = w.make("Sign");
    sign.transform().setPosition({0, 0, 3});
    auto& t = sign.addComponent<eng::TextMesh>();
    t.text = "WWWW";
    t.characterSize = 1.0f;
    t.color = {1, 1, 0, 1};
    draw();
    int lit = 0;
    // About 40 samples along the middle row. Some fall between strokes, so the hits are counted;
    // yellow needs red and green both high.
    for (float fx = 0.3f; fx < 0.7f; fx += 0.01f) lit += at(fx, 0.5f).r > 128 && at(fx, 0.5f).g > 128 ? 1 : 0;
    EXPECT_GT(lit, 8) << "yellow strokes across the middle";
    EXPECT_LT(at(0.05f, 0.05f).r, 10) << "and nothing in the corner";
}

TEST_F(GlScene, TexturesAreSampledAndTheMainOffsetScrollsThem) {
    corvalt::test::TempProject p;
    // Two texels side by side: red on the left, blue on the right.
    const unsigned char px[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    const auto file = p.root() / "data" / "two.png";
    // The last argument is the row stride: two RGBA texels, 8 bytes. The file has to be there
    // before the first draw.
    stbi_write_png(file.string().c_str(), 2, 1, 4, px, 8);
    // White leaves the texel colours as they are. The renderer shares m, so the offset set later
    // reaches the next picture.
    auto m = material({1, 1, 1, 1});
    m->texturePath = file;
    auto& q = w.make("Quad");
    q.transform().setPosition({0, 0, 2});
    q.transform().setLocalScale({3, 3, 1});
    auto& r = q.addComponent<eng::MeshRenderer>();
    r.setMesh(eng::MeshShape::Quad);
    r.setSharedMaterial(m);
    draw();
    const Rgb left = at(0.35f, 0.5f);
    const Rgb right = at(0.65f, 0.5f);
    EXPECT_GT(left.r, 150);
    EXPECT_GT(right.b, 150) << "u grows to the right; the picture is not mirrored";
    m->mainTextureOffset = {0.5f, 0};  // the water's scroll: half a width
    draw();
    // Half a width moves the left sample from the red texel into the blue. The right one wraps
    // round: u = 0.75 + 0.5 = 1.25 reads as 0.25, which is red.
    EXPECT_GT(at(0.35f, 0.5f).b, 150);
    EXPECT_GT(at(0.65f, 0.5f).r, 150);
}

TEST_F(GlScene, AMissingTextureIsReportedOnceAndDrawnPlain) {
    auto m = material({0, 1, 0, 1});
    m->texturePath = "/nonexistent/none.png";
    box("A", {0, 0, 5}, m);
    draw();
    // The second frame uses the same material, so a report made on every draw would leave two
    // lines.
    draw();
    EXPECT_GT(at(0.5f, 0.5f).g, 200);
    std::size_t lines = 0;
    for (const auto& l : w.logged().lines()) lines += l.text.find("cannot read the texture") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

// Added light: a cloud of warm sprites in front of the camera shows from
// the middle level up, and neither at the lowest nor in the flat look.
TEST_F(GlScene, ParticlesAddTheirLightFromTheMiddleLevelUp) {
    auto& o = w.make("Sparks");
    o.transform().setPosition({0, 0, 4});
    auto& p = o.addComponent<eng::ParticleSystem>();
    p.rate = 200;
    // At 200 a second the cap is reached in 0.6 s, far less than the fixed life of 5 s, so the cap
    // and not expiry limits the cloud.
    p.maxParticles = 120;
    p.lifetime = {5, 5};
    p.boxSize = {0.6f, 0.6f, 0.2f};
    p.velocityJitter = {0, 0, 0};
    p.size = {0.4f, 0.4f};
    p.colorStart = p.colorEnd = {1, 0.6f, 0.2f, 1};
    eng::Preferences* prefs = w->services().prefs;
    ASSERT_TRUE(prefs);
    int red[3] = {};
    for (int level : {0, 1, 2}) {
        prefs->setInt("Calidad", level);
        draw();
        red[level] = at(0.5f, 0.5f).r;
    }
    // The preference still says 2, a level that showed the sparks, so the dark centre now comes
    // from the look alone.
    renderer->setLook(GlRenderer::Look::Flat);
    draw();
    EXPECT_LT(red[0], 20) << "none at the lowest level";
    EXPECT_GT(red[1], 120);
    EXPECT_GT(red[2], 120);
    EXPECT_LT(at(0.5f, 0.5f).r, 20) << "none in the flat look";
}

// A beam pointing down in front of the camera: light along its cone,
// brightest near its start, fading towards its end, none beside it.
TEST_F(GlScene, ABeamAddsLightAlongItsConeBrightestAtItsStart) {
    auto& o = w.make("Beam");
    o.transform().setPosition({0, 1.5f, 5});
    o.transform().setEulerAngles({90, 0, 0});  // +z turned down
    auto& b = o.addComponent<eng::LightBeam>();
    // From y = 1.5 the beam runs 3 units down to y = -1.5. The first two samples lie on its axis,
    // above and below the middle of the picture; the third is level with the first but far to the
    // left.
    b.length = 3;
    b.radiusStart = 0.1f;
    b.radiusEnd = 1.2f;
    b.intensity = 0.6f;
    b.color = {1, 1, 1, 1};
    b.awake();
    // The lowest level, where the beam has to show although particles do not.
    w->services().prefs->setInt("Calidad", 0);
    draw();
    const int nearStart = at(0.5f, 0.30f).g, nearEnd = at(0.5f, 0.68f).g, beside = at(0.15f, 0.30f).g;
    EXPECT_GT(nearStart, 60);
    EXPECT_GT(nearStart, nearEnd + 20);
    EXPECT_LT(beside, 10);
    renderer->setLook(GlRenderer::Look::Flat);
    draw();
    EXPECT_LT(at(0.5f, 0.30f).g, 10) << "the flat look draws no beam";
}

// The replacement look: every surface in the overdraw colour, added up,
// so where two boxes overlap shows brighter than where one stands alone.
TEST_F(GlScene, TheReplacementLookAddsUpEverySurfaceInItsColour) {
    box("Near", {0, 0, 5}, material({0, 1, 0, 1}));
    // It starts at x = 0.3 and the near box ends at 0.5, so they overlap just right of the centre:
    // 0.47 falls on the near box alone, 0.54 on both.
    box("Far", {0.8f, 0, 7}, material({0, 0, 1, 1}));
    rs().settings().post.replacement = true;
    // One surface adds about 0.15 * 255 = 38 red and 13 green, so a second box clears the margin
    // of 20 and red stays above green.
    rs().settings().post.overDrawColor = {0.15f, 0.05f, 0, 1};
    draw();
    const Rgb one = at(0.47f, 0.5f), two = at(0.54f, 0.5f), none = at(0.1f, 0.1f);
    EXPECT_GT(one.r, 20);
    EXPECT_LT(one.g, one.r) << "the overdraw colour, not the material's";
    EXPECT_GT(two.r, one.r + 20) << "drawn over more often, brighter";
    EXPECT_LT(none.r, 5);
    rs().settings().post.replacement = false;
    draw();
    EXPECT_GT(at(0.47f, 0.5f).g, 100) << "and the scene's own look when it ends";
}

TEST_F(GlScene, ThePainterDrawsOverTheSceneInPixelsFromTheBottomLeft) {
    box("Back", {0, 0, 6}, material({1, 0, 0, 1}), 4);
    // The painter runs after the scene within the same frame, so the half-transparent square mixes
    // with the red wall behind it, 127.5 of each.
    renderer->addPainter([](eng::World&, corvalt::app::Painter2D& p) {
        p.rect({0, 0}, {40, 40}, {0, 0, 1, 1});
        p.rect({100, 100}, {140, 140}, {0, 1, 0, 0.5f});
    });
    draw();
    const Rgb corner = at(5.0f / kW, 1.0f - 5.0f / kH);
    EXPECT_GT(corner.b, 200) << "(0, 0) is the bottom left";
    const Rgb half = at(120.0f / kW, 1.0f - 120.0f / kH);
    EXPECT_NEAR(half.g, 128, 12);
    EXPECT_NEAR(half.r, 128, 12);
}

// ---- the interface ------------------------------------------------------------------

struct GlInterface : GlScene {
    corvalt::test::TempProject project;
    std::unique_ptr<corvalt::app::UiPainter> painter;
    eng::Canvas* canvas = nullptr;
    void SetUp() override {
        GlScene::SetUp();
        if (IsSkipped()) return;
        // Belongs to the derived fixture, so it is destroyed before the renderer it was built on.
        painter = std::make_unique<corvalt::app::UiPainter>(*renderer, project.root());
        renderer->addPainter([this](eng::World& world, corvalt::app::Painter2D& p) { painter->paint(world, p); });
        eng::UiSystem::of(w.world());
        canvas = &w.make("Canvas").addComponent<eng::Canvas>();
        // One canvas unit is one pixel, so the numbers given to widget() are the ones px() reads.
        canvas->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
    }
    // A graphic at (x, y) from the parent's bottom left, in pixels.
    template <class G>
    G& widget(const std::string& name, eng::Vec2 pos, eng::Vec2 size, Vec4 colour, eng::GameObject* parent = nullptr) {
        auto& o = w.make(name, parent ? parent : &canvas->gameObject());
        auto& rt = o.addComponent<eng::RectTransform>();
        // With anchors and pivot at the bottom left, anchoredPosition places that corner and
        // sizeDelta is the plain size: {100, 10} with {100, 40} covers x 100 to 200 and y 10 to
        // 50.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        auto& g = o.addComponent<G>();
        g.color = colour;
        return g;
    }
};

TEST_F(GlInterface, ImagesFillAndGroupsFadeThem) {
    widget<eng::Image>("Plain", {10, 10}, {40, 40}, {1, 0, 0, 1});
    auto& bar = widget<eng::Image>("Bar", {100, 10}, {100, 40}, {0, 1, 0, 1});
    bar.type = eng::ImageType::Filled;
    // Half of the 100 pixels: x 100 to 150 is drawn and 150 to 200 stays empty.
    bar.fillAmount = 0.5f;
    // The centre is (260, 100), so samples 20 pixels off it in both x and y each sit in one
    // quarter.
    auto& pie = widget<eng::Image>("Pie", {220, 60}, {80, 80}, {0, 0, 1, 1});
    pie.type = eng::ImageType::Filled;
    pie.fillMethod = eng::FillMethod::Radial360;
    pie.fillOrigin = 2;  // from the top, clockwise: a quarter is the top right
    pie.fillAmount = 0.25f;
    auto& faded = w.make("Faded", &canvas->gameObject());
    // The group's alpha multiplies the child's own 1, and white at 0.5 over black is 127.5.
    faded.addComponent<eng::CanvasGroup>().alpha = 0.5f;
    widget<eng::Image>("Dim", {10, 120}, {40, 40}, {1, 1, 1, 1}, &faded);
    draw();
    EXPECT_GT(px(30, 30).r, 240);
    EXPECT_GT(px(120, 30).g, 240) << "the filled half";
    EXPECT_LT(px(180, 30).g, 10) << "the empty half";
    EXPECT_GT(px(280, 120).b, 240) << "top right quarter of the pie";
    EXPECT_LT(px(240, 120).b, 10) << "top left stays empty";
    EXPECT_LT(px(280, 80).b, 10) << "bottom right stays empty";
    EXPECT_NEAR(px(30, 140).r, 128, 8) << "a group at half alpha";
    pie.fillClockwise = false;
    pie.fillAmount = 0.5f;
    draw();
    EXPECT_GT(px(240, 120).b, 240) << "anticlockwise from the top: the left half";
    EXPECT_LT(px(280, 120).b, 10);
}

TEST_F(GlInterface, HigherSortingOrdersDrawOnTopAndSpritesAreSampled) {
    const unsigned char yellow[4] = {255, 255, 0, 255};
    std::filesystem::create_directories(project.root() / "data" / "ui");
    // Sprites are named without folder or extension: "dot" is this file under data/ui.
    stbi_write_png((project.root() / "data" / "ui" / "dot.png").string().c_str(), 1, 1, 4, yellow, 4);
    auto& top = w.make("Top").addComponent<eng::Canvas>();
    top.scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
    top.sortingOrder = 5;
    widget<eng::Image>("Over", {40, 40}, {40, 40}, {1, 1, 1, 1}, &top.gameObject()).sprite = "dot";
    // Over covers 40 to 80 and lies inside Under's 20 to 120, so (60, 60) belongs to both and (30,
    // 30) to Under alone.
    widget<eng::Image>("Under", {20, 20}, {100, 100}, {0, 0, 1, 1});
    widget<eng::Image>("Missing", {200, 20}, {40, 40}, {0, 1, 0, 1}).sprite = "no-such-sprite";
    draw();
    const Rgb c = px(60, 60);
    EXPECT_GT(c.r, 240);
    EXPECT_GT(c.g, 240);
    EXPECT_LT(c.b, 10);
    EXPECT_GT(px(30, 30).b, 240);
    EXPECT_GT(px(220, 40).g, 240) << "a missing sprite draws as its colour";
}

TEST_F(GlInterface, TextWrapsAtItsRectAndFollowsItsAlignment) {
    // The rect's top is y = 160, so a first line of size 20 falls in the rows 140 to 159 scanned
    // below.
    auto& wide = widget<eng::Text>("Wide", {0, 100}, {320, 60}, {1, 1, 1, 1});
    wide.text = "MMM MMM";
    wide.fontSize = 20;
    wide.alignment = eng::TextAnchor::UpperRight;
    // Too narrow for both words on one line. Its top, y = 90, stays under the wide text's rect, so
    // the two counts do not mix.
    auto& narrow = widget<eng::Text>("Narrow", {0, 0}, {70, 90}, {1, 1, 1, 1});
    narrow.text = "MMM <color=#ff0000>MMM</color>";
    narrow.fontSize = 20;
    draw();
    // Upper right: the text hugs the right edge and the top.
    int right = 0, left = 0;
    for (int x = 0; x < 320; ++x)
        for (int y = 140; y < 160; ++y)
            if (px(x, y).r > 128) ++(x > 160 ? right : left);
    EXPECT_GT(right, 20);
    // One bright pixel in the left half fails this, so text aligned left or centred cannot pass.
    EXPECT_EQ(left, 0);
    // The narrow one breaks onto a second line, which keeps its own colour.
    int firstLine = 0, secondRed = 0;
    for (int x = 0; x < 70; ++x) {
        // White and red are both high in red, so the first line is told by its green and the
        // second by red with little green.
        for (int y = 70; y < 90; ++y) firstLine += px(x, y).g > 128 ? 1 : 0;
        for (int y = 40; y < 70; ++y) secondRed += px(x, y).r > 128 && px(x, y).g < 60 ? 1 : 0;
    }
    EXPECT_GT(firstLine, 20);
    EXPECT_GT(secondRed, 20);
}

}  // namespace
