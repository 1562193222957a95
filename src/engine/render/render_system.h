#pragma once
// RenderSystem: what the scene looks like, kept by every World so that
// headless runs and the window agree. It holds the scene's render settings
// (the level section "render"), the live cameras, lights and renderers, and
// in the draw phase of each frame:
//   1. works out which renderers some enabled camera sees, and tells their
//      objects' components when that changes (onBecameVisible /
//      onBecameInvisible), headless or not, from the screen size the Input
//      holds. Headless, only renderers whose objects hear those calls are
//      looked at each frame; the others answer isVisible() when asked, from
//      the cameras of the last draw phase. Which renderers those are is
//      kept between frames and found again when a component joins or
//      leaves an object, a renderer is enabled or disabled, or the back end
//      comes or goes;
//   2. hands the frame to the back end, if the front end set one (the
//      window's GL renderer); headless runs have none.
//
// The level section:
//   "render": { "ambient": "#303038", "clearColor": [0.05, 0.05, 0.08],
//               "fog": true, "fogColor": "#202028", "fogStart": 5, "fogEnd": 40,
//               "vignette": 0.55, "grain": 0.035 }

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/scene/system.h"

namespace eng {

class Camera;
class Light;
class ParticleSystem;
class Renderer;
class TypeRegistry;

struct RenderSettings {
    Vec3 ambient{0.25f, 0.25f, 0.28f};
    Vec3 clearColor{0.05f, 0.05f, 0.07f};
    bool fog = false;
    Vec3 fogColor{0.5f, 0.5f, 0.5f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    // The camera's post-effect chain (drawn at the middle quality and up):
    // corners darkened by `vignette`, a film's `grain`, and what camera
    // effects switch on while they run (a glow, a blur).
    float vignette = 0.55f;
    float grain = 0.035f;
    struct PostEffects {
        bool glow = false;
        float glowIntensity = 0.8f;
        int glowIterations = 2;
        int glowDownRes = 2;  // the glow is drawn at 1 / 2^glowDownRes of the size
        float glowSize = 1.0f;
        float blur = 0.0f;  // 0..1
        bool replacement = false;  // every surface in overDrawColor, added up
        Vec4 overDrawColor{0.1f, 0.04f, 0.02f, 1};
    } post;

    // Reads the level section; problems name each key.
    static RenderSettings read(const Json& j, const ReadContext& ctx);
};

// The six planes of a camera's view volume, pointing inwards.
struct Frustum {
    Vec4 planes[6];
    static Frustum fromMatrix(const Mat4& viewProjection);
    bool intersects(const Vec3& min, const Vec3& max) const;
};

class RenderSystem;

// The front end's drawing side.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(World& world, RenderSystem& system) = 0;
};

class RenderSystem : public WorldSystem {
public:
    int order() const override { return 1000; }  // draws after every other system's draw step
    void sceneBuilt(World& world, Scene& scene) override;
    void draw(World& world) override;

    // The active scene's settings; game code may change them (the fog
    // switch) until the next scene load resets them from its file.
    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    void setBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* backend() const { return backend_; }

    // Live components (active and enabled), in the order they were enabled.
    std::vector<Camera*> cameras() const;            // sorted by depth
    std::vector<Light*> lights() const;
    std::vector<Renderer*> renderers() const;
    Camera* mainCamera() const;

    // Moves the particles of every live particle system by `dt`: the back
    // end calls it in the frames it draws them, so a headless run (no back
    // end) never makes a particle.
    void advanceParticles(float dt);

    // The screen the cameras draw to: the Input's screen size.
    Vec2 screenSize(const World& world) const;

    // Counted in the last draw phase (for the debug overlay and the tests);
    // headless, of the renderers whose objects hear visibility only.
    int visibleCount() const { return visibleCount_; }
    // Whether a camera of the last draw phase sees the renderer now.
    bool seenByLastViews(const Renderer& r) const;

    // ---- called by the components ----
    void track(Camera& c);
    void track(Light& l);
    void track(Renderer& r);
    void track(ParticleSystem& p);
    // A renderer stopped being active and enabled: the headless list of
    // renderers looked at is found again.
    void untrack(Renderer& r);

private:
    void updateVisibility(World& world);
    struct View {
        int cullingMask = 0;
        Frustum frustum;
    };
    // One renderer's visibility worked out in the draw phase, told to its
    // object's components when it changed.
    void visit(Renderer& r, bool drawing, const std::vector<View>& previous);
    bool heardStale(const World& world) const;
    bool seen(const Renderer& r, const std::vector<View>& views) const;
    std::vector<View> views_;
    std::vector<View> previousViews_;  // last frame's, while this frame's are compared

    RenderSettings settings_;
    RenderBackend* backend_ = nullptr;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<ParticleSystem>> particles_;
    int visibleCount_ = 0;
    // Headless: where in renderers_ the renderers whose objects hear
    // visibility stand, as of the last frame that looked at every one; the
    // others have their answer owed. Stale once the world's structure
    // moves on, a renderer comes or goes, or the back end changes.
    std::vector<std::size_t> heard_;
    bool heardValid_ = false;
    std::uint64_t heardStructure_ = 0;
    std::uint64_t heardChanges_ = 0;
    std::uint64_t rendererChanges_ = 0;  // renderers tracked or left
};

void registerRenderSection(TypeRegistry& registry);

}  // namespace eng
