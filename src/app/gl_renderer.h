#pragma once
// GlRenderer: the window's drawing back end (OpenGL 3.3 core). Each frame,
// in the World's draw phase, it draws every enabled camera in rising depth
// (the first clears to the scene's clear colour; "Depth" cameras, such as
// the one for held objects, clear depth only and draw on top), with the
// scene's lights and fog; then the interface and the debug overlay in
// screen pixels.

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

    // The player's picture settings. Quality and shadows are kept for the
    // looks that have them; multisampling draws each frame through a
    // multisampled target.
    void setQualityLevel(int level) override { quality_ = level; }
    void setShadowQuality(int quality) override { shadowQuality_ = quality; }
    void setMultisamples(int samples) override { samples_ = samples; }
    int qualityLevel() const { return quality_; }
    int shadowQuality() const { return shadowQuality_; }
    // The samples the last frame was drawn with (0 none).
    int multisamples() const { return frameTarget_.samples(); }

private:
    struct GpuMesh {
        std::weak_ptr<const eng::MeshData> source;
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct Program {
        GLuint id = 0;
        std::map<std::string, GLint, std::less<>> uniforms;
        GLint at(const char* name);
    };
    struct LightSet;

    const GpuMesh& mesh(const std::shared_ptr<const eng::MeshData>& data);
    void drawCamera(eng::World& world, eng::RenderSystem& system, eng::Camera& camera, const LightSet& lights);
    void drawMesh(const eng::MeshRenderer& r, const eng::Material& m);
    void drawText(const eng::TextMesh& t, const eng::Mat4& viewProjection, const eng::RenderSettings& s,
                  eng::Vec3 cameraPos);
    void flushWorldLines(const eng::Mat4& viewProjection);
    void paint2D(Painter2D& painter);
    void sweepMeshes();

    eng::Log& log_;
    Program lit_;
    Program flat_;  // textured or coloured quads and lines, 2D and 3D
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
    int quality_ = 1, shadowQuality_ = 2, samples_ = 0;
    FrameTarget frameTarget_;
};

}  // namespace corvalt::app
