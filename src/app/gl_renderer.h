#pragma once
// GlRenderer: the window's drawing back end (OpenGL 3.3 core). Each frame,
// in the World's draw phase, it draws every enabled camera in rising depth
// (the first clears to the scene's clear colour; "Depth" cameras, such as
// the one for held objects, clear depth only and draw on top), with the
// scene's lights and fog; then the interface and the debug overlay in
// screen pixels.
//
// The look has levels, the saved "Calidad" read each frame (0 low, 1
// middle, 2 high), and a flat switch that keeps the old untextured look as
// the baseline the cost of the others is measured against:
//   flat    material colours only, no shadows, no post-effects
//   0       generated textures, per-pixel lights
//   1       and the key light's shadow map (1024 pixels, fixed, hard
//           edges), the vignette and film grain
//   2       and the textures' normal maps, soft shadow edges, and the
//           glow, a down-sampled blur of the bright parts added back
// The shadow map is drawn again only when its light or what it sees moves.
// Opaque surfaces draw front to back so hidden ones cost little; each draw
// gets only the lights that reach its bounds.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_target.h"
#include "app/gl.h"
#include "app/graphics_switches.h"
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"

namespace eng {
class Log;
struct MeshData;
struct Material;
class MeshRenderer;
class TextMesh;
class Camera;
class ParticleSystem;
class LightBeam;
class Renderer;
}  // namespace eng

namespace corvalt::app {

// Quads and lines in screen pixels (origin bottom left), drawn in the order
// they are added: the interface and the overlay paint with this.
class Painter2D {
public:
    enum class Fill { Solid, Texture, Glyphs };
    void rect(eng::Vec2 min, eng::Vec2 max, eng::Vec4 color);
    void image(eng::Vec2 min, eng::Vec2 max, GLuint texture, eng::Vec4 color, eng::Vec2 uvMin = {0, 0},
               eng::Vec2 uvMax = {1, 1});
    // `topLeft` is the top left corner of the text block; `size` the line
    // height in pixels; `font` the standard one when null.
    void text(eng::Vec2 topLeft, const std::string& utf8, float size, eng::Vec4 color,
              eng::TextAlignment alignment = eng::TextAlignment::Left, float boxWidth = 0,
              const std::shared_ptr<eng::Font>& font = nullptr);
    // A convex polygon as a fan from its first point (pie fills), with
    // texture coordinates per point; no texture when 0.
    void polygon(const std::vector<eng::Vec2>& points, const std::vector<eng::Vec2>& uvs, eng::Vec4 color,
                 GLuint texture);
    // Clips later items to a rectangle until popped (scroll views, masks).
    void pushClip(eng::Vec2 min, eng::Vec2 max);
    void popClip();
    void clear();
    bool empty() const { return commands_.empty(); }

private:
    friend class GlRenderer;
    struct Vertex {
        float x, y, z, u, v;
        float r, g, b, a;
    };
    struct Command {
        Fill fill;
        GLuint texture;
        std::size_t first;
        std::size_t count;
        bool clip;
        eng::Vec4 clipRect;  // min x, min y, max x, max y
    };
    void quad(eng::Vec2 min, eng::Vec2 max, eng::Vec2 uvMin, eng::Vec2 uvMax, eng::Vec4 color, Fill fill,
              GLuint texture);
    Command& command(Fill fill, GLuint texture);
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    std::vector<eng::Vec4> clips_;
    std::function<GLuint(const std::shared_ptr<eng::Font>&)> glyphs_;  // the atlas texture of a font
};

class GlRenderer final : public eng::RenderBackend, public GraphicsSwitches {
public:
    explicit GlRenderer(eng::Log& log);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the GL context current. False, with the reason, when the
    // shaders do not build.
    bool init(std::string* error);
    void setViewport(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void render(eng::World& world, eng::RenderSystem& system) override;

    // Painters called after the scene, in the order added: the interface,
    // then the overlay.
    using PaintHook = std::function<void(eng::World&, Painter2D&)>;
    void addPainter(PaintHook hook) { painters_.push_back(std::move(hook)); }
    // Lines in world space for this frame only (the overlay's agent paths).
    void worldLine(eng::Vec3 a, eng::Vec3 b, eng::Vec4 color);

    // A texture from an image file under the project, loaded once; 0 (and
    // one log line) when it cannot be read.
    GLuint texture(const std::filesystem::path& file);
    struct TextureInfo {
        GLuint id = 0;
        int width = 0, height = 0;
    };
    TextureInfo textureInfo(const std::filesystem::path& file);
    // The glyph atlas of a font on the GPU, uploaded once.
    GLuint fontTexture(const std::shared_ptr<eng::Font>& font);

    // The last drawn frame, RGBA, top row first.
    std::vector<std::uint8_t> readPixels() const;
    bool writePng(const std::filesystem::path& file, std::string* error) const;

    int drawCalls() const { return drawCalls_; }

    // The player's picture settings as the window hands them over: the
    // quality level stands in while no choice is saved, shadows at 0 skip
    // the key light's map (1 hard, 2 soft), multisampling draws each frame
    // through a multisampled target (not the post-effect chain's own).
    void setQualityLevel(int level) override { switchedQuality_ = level; }
    void setShadowQuality(int quality) override { shadowQuality_ = quality; }
    void setMultisamples(int samples) override { samples_ = samples; }
    int shadowQuality() const { return shadowQuality_; }
    // The samples the last frame was drawn with (0 none).
    int multisamples() const { return frameTarget_.samples(); }
    enum class Look { Flat, Quality };
    void setLook(Look look) { look_ = look; }
    Look look() const { return look_; }
    // The quality level when the player's settings do not say (tests, tools).
    void setDefaultQuality(int q) { defaultQuality_ = q; }
    int quality() const { return quality_; }
    // Generated textures made so far (each once per material).
    std::size_t generatedTextures() const { return generatedByKey_.size(); }

private:
    struct GpuMesh {
        std::weak_ptr<const eng::MeshData> source;
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct Program {
        GLuint id = 0;
        GLint at(const char* name) const { return glGetUniformLocation(id, name); }
    };
    // Uniform locations of the lit program, looked up once.
    struct LitUniforms {
        GLint model, viewProj, normalMat, uvOffset, uvScale, worldUv, tileScale, tex, normalTex, bump, color, emissive,
            unlit, doubleSided, ambient, dirDir, dirColor, pointPos, pointColor, pointInvRange, spotPos, spotDir,
            spotColor, spotInvRange, spotCos, fog, fogColor, fogStart, fogEnd, cameraPos, shadow, shadowMap, shadowMat,
            keyIndex;
    };
    struct FlatUniforms {
        GLint mvp, tex, mode, fog, fogColor, fogStart, fogEnd, cameraPos, model;
    };
    struct LightSet;
    struct GeneratedGpu {
        GLuint albedo = 0, normal = 0;
    };
    struct TextGpu {
        std::string text;
        float size = 0;
        int alignment = 0, anchor = 0;
        eng::Vec4 color{0};
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
        int lastFrame = 0;
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };

    const GpuMesh& mesh(const std::shared_ptr<const eng::MeshData>& data);
    void drawCamera(eng::World& world, eng::RenderSystem& system, eng::Camera& camera, const LightSet& lights);
    void drawMesh(const eng::MeshRenderer& r, const eng::Material& m, const LightSet& lights);
    void drawText(const eng::TextMesh& t, const eng::Mat4& viewProjection, const eng::RenderSettings& s,
                  eng::Vec3 cameraPos);
    struct DrawItem {
        const eng::Renderer* r;
        float distance;
    };
    // The replacement look (ReplacementShaderEffect): every mesh in one
    // colour, added up without the depth test.
    void drawReplaced(const std::vector<DrawItem>& opaque, const std::vector<DrawItem>& blended,
                      const eng::Mat4& viewProjection, eng::Vec4 color);
    // Camera-facing sprites, built on the CPU into one stream buffer.
    void drawParticles(const eng::ParticleSystem& p, const eng::Mat4& viewProjection, const eng::Camera& camera,
                       const eng::RenderSettings& s);
    void drawBeam(const eng::LightBeam& b, const eng::Mat4& viewProjection, eng::Vec3 cameraPos,
                  const eng::RenderSettings& s);
    const GeneratedGpu* generated(const eng::MeshRenderer& r, const eng::Material& m);
    void sweepText();
    // The key light's depth from its own view; false when there is none.
    bool drawShadowMap(eng::RenderSystem& system, const eng::Camera* main, LightSet& lights);
    void ensureTarget(Target& t, int width, int height, bool depth);
    void releaseTarget(Target& t);
    // The post-effect chain: the scene drawn into `scene_` goes to the screen.
    void postEffects(const eng::RenderSettings& s);
    // The vignette and grain alone, blended over the frame already drawn.
    void vignetteAndGrain(const eng::RenderSettings& s);
    void flushWorldLines(const eng::Mat4& viewProjection);
    void paint2D(Painter2D& painter);
    void sweepMeshes();

    eng::Log& log_;
    // The lit program of one look for one number of point and spot lights.
    // A software renderer runs every turn of a light loop for every pixel,
    // whether or not the light is there, so each count has its own program
    // with its loops exactly that long; one is linked the first time a
    // draw needs it.
    struct LitVariant {
        Program program;
        LitUniforms u{};
        int pass = -1;        // the camera pass whose uniforms it holds
        bool failed = false;  // did not link: said once, never tried again
    };
    // Flat, textured, textured with shadows, flat without a texture, and
    // textured with shadows and bumps.
    static constexpr int kLitLooks = 5;
    static constexpr int kUntextured = 3;
    static constexpr int kMaxPointLights = 8;
    static constexpr int kMaxSpotLights = 4;
    static constexpr int kLitCounts = (kMaxPointLights + 1) * (kMaxSpotLights + 1);
    // What every lit draw of a camera pass shares, handed to each program
    // the first time the pass uses it.
    struct LitPass {
        eng::Mat4 viewProj{1.0f}, shadowMat{1.0f};
        eng::Vec3 ambient{0}, dirDir{0, -1, 0}, dirColor{0}, fogColor{0}, cameraPos{0};
        bool fog = false;
        float fogStart = 0, fogEnd = 0;
    };
    // The program of `look` for these light counts, linked if need be and
    // in use, with the pass's uniforms; null when it cannot be linked.
    LitVariant* useLit(int look, int points, int spots);
    bool linkLit(LitVariant& v, int look, int points, int spots, std::string* error);
    std::array<LitVariant, kLitLooks * kLitCounts> litVariants_{};
    LitPass litPass_;
    int litPassId_ = 0;
    int frameVariant_ = 0;                   // this frame's look
    const LitVariant* currentLit_ = nullptr;  // the program in use while drawing
    Program flat_;  // textured or coloured quads and lines, 2D and 3D
    FlatUniforms flatU_{};
    Program depth_;  // shadow map
    GLint depthMvp_ = -1;
    Program post_, overlay_, glowBright_, blur_;
    struct PostUniforms {
        GLint glowOn, glowIntensity, vignette, grain, blur, seed;
    };
    PostUniforms postU_{}, overlayU_{};
    GLint brightThreshold_ = -1, blurStep_ = -1;
    Program beam_, solid_;
    GLint solidMvp_ = -1, solidColor_ = -1;
    struct BeamUniforms {
        GLint model, viewProj, color, cameraPos, fog, fogStart, fogEnd;
    };
    BeamUniforms beamU_{};
    GLuint dotTexture_ = 0;  // a particle's sprite
    std::vector<float> particleVertices_;
    GLuint postVao_ = 0;
    Target scene_, shadow_, glowA_, glowB_;
    GLuint shadowTex_ = 0;
    bool shadowLinear_ = true;          // the map's compare blends four texels
    std::uint64_t shadowSignature_ = 0;  // of the light and the casters last drawn into it
    struct ShadowCaster {
        const eng::MeshRenderer* renderer;
        eng::Mat4 model;
    };
    std::vector<ShadowCaster> shadowCasters_;
    Look look_ = Look::Quality;
    int defaultQuality_ = 1;
    int quality_ = 1;
    std::map<std::string, GeneratedGpu> generatedByKey_;  // by the generator's fields: copies share
    std::map<const eng::TextMesh*, TextGpu> texts_;
    GLuint spriteVao_ = 0, spriteVbo_ = 0;
    GLuint whiteTexture_ = 0;
    std::map<std::shared_ptr<eng::Font>, GLuint> fontTextures_;
    std::shared_ptr<eng::Font> font_;  // the standard one
    bool fontMissingLogged_ = false;
    std::map<const eng::MeshData*, GpuMesh> meshes_;
    std::map<std::string, TextureInfo> textures_;
    std::vector<PaintHook> painters_;
    Painter2D painter_;
    std::vector<float> lines_;  // x y z r g b a, two vertices per line
    int width_ = 1280, height_ = 720;
    int frames_ = 0;
    int drawCalls_ = 0;
    int switchedQuality_ = -1, shadowQuality_ = 2, samples_ = 0;
    GLuint windowFbo_ = 0;
    FrameTarget frameTarget_;
};

}  // namespace corvalt::app
