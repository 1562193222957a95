#include "app/gl_renderer.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "engine/scene/world.h"

namespace corvalt::app {

using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

namespace {

constexpr int kMaxPoint = 8;
constexpr int kMaxSpot = 4;

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uUvScale + uUvOffset;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform bool uUnlit;
uniform bool uDoubleSided;
uniform vec3 uAmbient;
uniform vec3 uDirDir;
uniform vec3 uDirColor;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform int uSpotCount;
uniform vec3 uSpotPos[4];
uniform vec3 uSpotDir[4];
uniform vec3 uSpotColor[4];
uniform float uSpotRange[4];
uniform float uSpotCos[4];
uniform bool uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uCameraPos;
float falloff(float d, float range) {
    float a = clamp(1.0 - d / max(range, 0.0001), 0.0, 1.0);
    return a * a;
}
void main() {
    vec4 base = uColor * texture(uTex, vUv);
    vec3 c;
    if (uUnlit) {
        c = base.rgb + uEmissive;
    } else {
        vec3 n = normalize(vNormal);
        if (uDoubleSided && !gl_FrontFacing) n = -n;
        vec3 light = uAmbient + uDirColor * max(dot(n, -uDirDir), 0.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 L = uPointPos[i] - vWorld;
            float d = length(L);
            light += uPointColor[i] * max(dot(n, L / max(d, 0.0001)), 0.0) * falloff(d, uPointRange[i]);
        }
        for (int i = 0; i < uSpotCount; ++i) {
            vec3 L = uSpotPos[i] - vWorld;
            float d = length(L);
            vec3 l = L / max(d, 0.0001);
            float cone = smoothstep(uSpotCos[i], mix(uSpotCos[i], 1.0, 0.25), dot(-l, uSpotDir[i]));
            light += uSpotColor[i] * max(dot(n, l), 0.0) * falloff(d, uSpotRange[i]) * cone;
        }
        c = base.rgb * light + uEmissive;
    }
    if (uFog) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 0.0001), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, base.a);
}
)";

// Quads, glyphs and lines: positions already in the space of uMvp.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec3 vPos;
void main() {
    vUv = aUv;
    vColor = aColor;
    vPos = aPos;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vPos;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uMode;  // 0 colour, 1 texture, 2 glyph coverage in red
uniform bool uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uCameraPos;
void main() {
    vec4 c = vColor;
    if (uMode == 1) c *= texture(uTex, vUv);
    else if (uMode == 2) c.a *= texture(uTex, vUv).r;
    if (c.a <= 0.003) discard;
    if (uFog) {
        float d = length(vPos - uCameraPos);
        float f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 0.0001), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (error) *error = std::string("shader does not compile: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string* error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        if (error) *error = std::string("shaders do not link: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void setFlatLayout() {
    constexpr GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
}

}  // namespace

// ---- Painter2D ------------------------------------------------------------------

Painter2D::Command& Painter2D::command(Fill fill, GLuint texture) {
    const bool clip = !clips_.empty();
    const Vec4 clipRect = clip ? clips_.back() : Vec4(0);
    if (commands_.empty() || commands_.back().fill != fill || commands_.back().texture != texture ||
        commands_.back().clip != clip || commands_.back().clipRect != clipRect)
        commands_.push_back({fill, texture, vertices_.size(), 0, clip, clipRect});
    return commands_.back();
}

void Painter2D::polygon(const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs, Vec4 c, GLuint texture) {
    if (pts.size() < 3 || uvs.size() != pts.size()) return;
    Command& cmd = command(texture ? Fill::Texture : Fill::Solid, texture);
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        for (std::size_t k : {std::size_t{0}, i, i + 1})
            vertices_.push_back({pts[k].x, pts[k].y, 0, uvs[k].x, uvs[k].y, c.x, c.y, c.z, c.w});
    cmd.count += (pts.size() - 2) * 3;
}

void Painter2D::quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 c, Fill fill, GLuint texture) {
    Command& cmd = command(fill, texture);
    const Vertex v[4] = {
        {min.x, min.y, 0, uvMin.x, uvMin.y, c.x, c.y, c.z, c.w},
        {max.x, min.y, 0, uvMax.x, uvMin.y, c.x, c.y, c.z, c.w},
        {max.x, max.y, 0, uvMax.x, uvMax.y, c.x, c.y, c.z, c.w},
        {min.x, max.y, 0, uvMin.x, uvMax.y, c.x, c.y, c.z, c.w},
    };
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
    cmd.count += 6;
}

void Painter2D::rect(Vec2 min, Vec2 max, Vec4 color) { quad(min, max, {0, 0}, {1, 1}, color, Fill::Solid, 0); }

void Painter2D::image(Vec2 min, Vec2 max, GLuint texture, Vec4 color, Vec2 uvMin, Vec2 uvMax) {
    if (!texture) return rect(min, max, color);
    quad(min, max, uvMin, uvMax, color, Fill::Texture, texture);
}

void Painter2D::text(Vec2 topLeft, const std::string& utf8, float size, Vec4 color, eng::TextAlignment alignment,
                     float boxWidth, const std::shared_ptr<eng::Font>& font) {
    if (utf8.empty() || !glyphs_) return;
    const std::shared_ptr<eng::Font> f = font ? font : eng::Font::standard();
    if (!f) return;
    const GLuint tex = glyphs_(f);
    if (!tex) return;
    const eng::TextLayout l = f->layout(utf8, size, alignment);
    float dx = 0;
    if (boxWidth > 0) {
        if (alignment == eng::TextAlignment::Center) dx = (boxWidth - l.size.x) * 0.5f;
        if (alignment == eng::TextAlignment::Right) dx = boxWidth - l.size.x;
    }
    for (const auto& g : l.glyphs)
        quad(topLeft + g.min + Vec2(dx, 0), topLeft + g.max + Vec2(dx, 0), g.uvMin, g.uvMax, color, Fill::Glyphs, tex);
}

void Painter2D::pushClip(Vec2 min, Vec2 max) {
    Vec4 r{min.x, min.y, max.x, max.y};
    if (!clips_.empty()) {
        const Vec4& o = clips_.back();
        r = {std::max(r.x, o.x), std::max(r.y, o.y), std::min(r.z, o.z), std::min(r.w, o.w)};
    }
    clips_.push_back(r);
}

void Painter2D::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Painter2D::clear() {
    vertices_.clear();
    commands_.clear();
    clips_.clear();
}

// ---- GlRenderer -----------------------------------------------------------------

GLint GlRenderer::Program::at(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

GlRenderer::GlRenderer(eng::Log& log) : log_(log) {}

GlRenderer::~GlRenderer() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [k, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : fontTextures_) glDeleteTextures(1, &t);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    if (lit_.id) glDeleteProgram(lit_.id);
    if (flat_.id) glDeleteProgram(flat_.id);
}

bool GlRenderer::init(std::string* error) {
    lit_.id = link(kLitVertex, kLitFragment, error);
    if (!lit_.id) return false;
    flat_.id = link(kFlatVertex, kFlatFragment, error);
    if (!flat_.id) return false;

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    setFlatLayout();
    glBindVertexArray(0);

    const std::uint32_t white = 0xffffffffu;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glUseProgram(lit_.id);
    glUniform1i(lit_.at("uTex"), 0);
    glUseProgram(flat_.id);
    glUniform1i(flat_.at("uTex"), 0);
    glUseProgram(0);
    return true;
}

void GlRenderer::setViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

GLuint GlRenderer::fontTexture(const std::shared_ptr<eng::Font>& font) {
    if (!font) return 0;
    if (auto it = fontTextures_.find(font); it != fontTextures_.end()) return it->second;
    const eng::Font::Atlas& a = font->atlas();
    GLuint& t = fontTextures_[font];
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE, a.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

GLuint GlRenderer::texture(const std::filesystem::path& file) { return textureInfo(file).id; }

GlRenderer::TextureInfo GlRenderer::textureInfo(const std::filesystem::path& file) {
    const std::string key = file.string();
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(key.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        log_.error("GlRenderer: cannot read the texture '" + key + "': " +
                   (stbi_failure_reason() ? stbi_failure_reason() : "unknown reason"));
        return textures_[key] = {};
    }
    // Images come top row first; texture coordinate v = 0 is the bottom.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<stbi_uc> flipped(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(flipped.data() + row * static_cast<std::size_t>(h - 1 - y), pixels + row * static_cast<std::size_t>(y), row);
    stbi_image_free(pixels);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return textures_[key] = {t, w, h};
}

const GlRenderer::GpuMesh& GlRenderer::mesh(const std::shared_ptr<const eng::MeshData>& data) {
    auto it = meshes_.find(data.get());
    if (it != meshes_.end() && !it->second.source.expired()) return it->second;
    if (it != meshes_.end()) {  // a new mesh at the address of a dead one
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        meshes_.erase(it);
    }
    GpuMesh g;
    g.source = data;
    std::vector<float> interleaved;
    interleaved.reserve(data->positions.size() * 8);
    for (std::size_t i = 0; i < data->positions.size(); ++i) {
        const Vec3& p = data->positions[i];
        const Vec3& n = data->normals[i];
        const Vec2& uv = data->uvs[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(data->indices.size());
    return meshes_[data.get()] = g;
}

void GlRenderer::sweepMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

struct GlRenderer::LightSet {
    Vec3 dirDir{0, -1, 0};
    Vec3 dirColor{0, 0, 0};
    int points = 0;
    Vec3 pointPos[kMaxPoint]{};
    Vec3 pointColor[kMaxPoint]{};
    float pointRange[kMaxPoint]{};
    int spots = 0;
    Vec3 spotPos[kMaxSpot]{};
    Vec3 spotDir[kMaxSpot]{};
    Vec3 spotColor[kMaxSpot]{};
    float spotRange[kMaxSpot]{};
    float spotCos[kMaxSpot]{};
};

void GlRenderer::worldLine(Vec3 a, Vec3 b, Vec4 c) {
    lines_.insert(lines_.end(), {a.x, a.y, a.z, 0, 0, c.x, c.y, c.z, c.w, b.x, b.y, b.z, 0, 0, c.x, c.y, c.z, c.w});
}

void GlRenderer::render(eng::World& world, eng::RenderSystem& system) {
    drawCalls_ = 0;
    if (++frames_ % 600 == 0) sweepMeshes();
    const eng::RenderSettings& s = system.settings();
    frameTarget_.begin(width_, height_, samples_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(s.clearColor.x, s.clearColor.y, s.clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The lights nearest the main camera, when there are more than the shader takes.
    LightSet lights;
    const eng::Camera* main = system.mainCamera();
    const Vec3 eye = main ? main->transform().position() : Vec3(0);
    std::vector<const eng::Light*> points, spots;
    float brightest = -1;
    for (const eng::Light* l : system.lights()) {
        if (l->type == eng::LightType::Directional) {
            if (l->intensity > brightest) {
                brightest = l->intensity;
                lights.dirDir = glm::normalize(l->transform().forward());
                lights.dirColor = Vec3(l->color) * l->intensity;
            }
        } else {
            (l->type == eng::LightType::Point ? points : spots).push_back(l);
        }
    }
    const auto nearer = [&eye](const eng::Light* a, const eng::Light* b) {
        return glm::distance(a->transform().position(), eye) < glm::distance(b->transform().position(), eye);
    };
    std::stable_sort(points.begin(), points.end(), nearer);
    std::stable_sort(spots.begin(), spots.end(), nearer);
    for (const eng::Light* l : points) {
        if (lights.points == kMaxPoint) break;
        const int i = lights.points++;
        lights.pointPos[i] = l->transform().position();
        lights.pointColor[i] = Vec3(l->color) * l->intensity;
        lights.pointRange[i] = l->range;
    }
    for (const eng::Light* l : spots) {
        if (lights.spots == kMaxSpot) break;
        const int i = lights.spots++;
        lights.spotPos[i] = l->transform().position();
        lights.spotDir[i] = glm::normalize(l->transform().forward());
        lights.spotColor[i] = Vec3(l->color) * l->intensity;
        lights.spotRange[i] = l->range;
        lights.spotCos[i] = std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * eng::kDeg2Rad);
    }

    bool first = true;
    for (eng::Camera* c : system.cameras()) {
        if (!first) {
            if (c->clearFlags == eng::CameraClear::Color) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (c->clearFlags == eng::CameraClear::Depth) glClear(GL_DEPTH_BUFFER_BIT);
        }
        drawCamera(world, system, *c, lights);
        if (c == main) {
            const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
            flushWorldLines(c->projectionMatrix(aspect) * c->viewMatrix());
        }
        first = false;
    }
    lines_.clear();

    // The interface and the overlay, in screen pixels.
    painter_.clear();
    painter_.glyphs_ = [this](const std::shared_ptr<eng::Font>& f) { return fontTexture(f); };
    for (auto& hook : painters_) hook(world, painter_);
    paint2D(painter_);
    frameTarget_.resolve();
}

void GlRenderer::drawCamera(eng::World&, eng::RenderSystem& system, eng::Camera& camera, const LightSet& L) {
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const Mat4 vp = camera.projectionMatrix(aspect) * camera.viewMatrix();
    const eng::Frustum frustum = eng::Frustum::fromMatrix(vp);
    const Vec3 eye = camera.transform().position();
    const eng::RenderSettings& s = system.settings();

    struct Item {
        const eng::Renderer* r;
        float distance;
    };
    std::vector<const eng::MeshRenderer*> opaque;
    std::vector<Item> blended;
    for (const eng::Renderer* r : system.renderers()) {
        if (!camera.seesLayer(r->gameObject().layer())) continue;
        const eng::Aabb b = r->worldBounds();
        if (!frustum.intersects(b.min, b.max)) continue;
        if (const auto* m = dynamic_cast<const eng::MeshRenderer*>(r)) {
            if (!m->meshData()) continue;
            const eng::Material& mat = m->drawnMaterial();
            if (mat.blended() || m->color.w < 0.999f)
                blended.push_back({r, glm::distance(b.center(), eye)});
            else
                opaque.push_back(m);
        } else {
            blended.push_back({r, glm::distance(b.center(), eye)});
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // see mesh.h: fronts run clockwise in this left-handed world
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    glUseProgram(lit_.id);
    glUniformMatrix4fv(lit_.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(lit_.at("uAmbient"), 1, glm::value_ptr(s.ambient));
    glUniform3fv(lit_.at("uDirDir"), 1, glm::value_ptr(L.dirDir));
    glUniform3fv(lit_.at("uDirColor"), 1, glm::value_ptr(L.dirColor));
    glUniform1i(lit_.at("uPointCount"), L.points);
    if (L.points) {
        glUniform3fv(lit_.at("uPointPos"), L.points, glm::value_ptr(L.pointPos[0]));
        glUniform3fv(lit_.at("uPointColor"), L.points, glm::value_ptr(L.pointColor[0]));
        glUniform1fv(lit_.at("uPointRange"), L.points, L.pointRange);
    }
    glUniform1i(lit_.at("uSpotCount"), L.spots);
    if (L.spots) {
        glUniform3fv(lit_.at("uSpotPos"), L.spots, glm::value_ptr(L.spotPos[0]));
        glUniform3fv(lit_.at("uSpotDir"), L.spots, glm::value_ptr(L.spotDir[0]));
        glUniform3fv(lit_.at("uSpotColor"), L.spots, glm::value_ptr(L.spotColor[0]));
        glUniform1fv(lit_.at("uSpotRange"), L.spots, L.spotRange);
        glUniform1fv(lit_.at("uSpotCos"), L.spots, L.spotCos);
    }
    glUniform1i(lit_.at("uFog"), s.fog ? 1 : 0);
    glUniform3fv(lit_.at("uFogColor"), 1, glm::value_ptr(s.fogColor));
    glUniform1f(lit_.at("uFogStart"), s.fogStart);
    glUniform1f(lit_.at("uFogEnd"), s.fogEnd);
    glUniform3fv(lit_.at("uCameraPos"), 1, glm::value_ptr(eye));
    glActiveTexture(GL_TEXTURE0);

    for (const eng::MeshRenderer* m : opaque) drawMesh(*m, m->drawnMaterial());

    if (blended.empty()) return;
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& it : blended) {
        if (const auto* m = dynamic_cast<const eng::MeshRenderer*>(it.r)) {
            glUseProgram(lit_.id);
            drawMesh(*m, m->drawnMaterial());
        } else if (const auto* t = dynamic_cast<const eng::TextMesh*>(it.r)) {
            drawText(*t, vp, s, eye);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawMesh(const eng::MeshRenderer& r, const eng::Material& m) {
    const GpuMesh& g = mesh(r.meshData());
    const Mat4 model = r.transform().localToWorld() * r.meshToObject();
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(lit_.at("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(lit_.at("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normal));
    const Vec4 color = m.color * r.color;
    glUniform4fv(lit_.at("uColor"), 1, glm::value_ptr(color));
    glUniform3fv(lit_.at("uEmissive"), 1, glm::value_ptr(m.emissive));
    glUniform2fv(lit_.at("uUvOffset"), 1, glm::value_ptr(m.mainTextureOffset));
    glUniform2fv(lit_.at("uUvScale"), 1, glm::value_ptr(m.mainTextureScale));
    glUniform1i(lit_.at("uUnlit"), m.unlit ? 1 : 0);
    glUniform1i(lit_.at("uDoubleSided"), m.doubleSided ? 1 : 0);
    GLuint tex = m.texturePath.empty() ? 0 : texture(m.texturePath);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
    // A mirroring scale turns the winding over.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glBindVertexArray(0);
    glFrontFace(GL_CW);
}

void GlRenderer::drawText(const eng::TextMesh& t, const Mat4& vp, const eng::RenderSettings& s, Vec3 eye) {
    if (t.text.empty()) return;
    if (!font_) {
        std::string error;
        font_ = eng::Font::standard(&error);
        if (!font_) {
            if (!fontMissingLogged_) log_.error("GlRenderer: no text can be drawn: " + error);
            fontMissingLogged_ = true;
            return;
        }
    }
    const GLuint tex = fontTexture(font_);
    if (!tex) return;
    const eng::TextLayout layout = font_->layout(t.text, t.characterSize, t.alignment);
    const Vec2 o = t.blockOrigin(layout.size);
    const Mat4 model = t.transform().localToWorld();
    std::vector<float> v;
    v.reserve(layout.glyphs.size() * 6 * 9);
    const Vec4 c = t.color;
    for (const auto& g : layout.glyphs) {
        const Vec3 p[4] = {Vec3(model * Vec4(g.min.x + o.x, g.min.y + o.y, 0, 1)),
                           Vec3(model * Vec4(g.max.x + o.x, g.min.y + o.y, 0, 1)),
                           Vec3(model * Vec4(g.max.x + o.x, g.max.y + o.y, 0, 1)),
                           Vec3(model * Vec4(g.min.x + o.x, g.max.y + o.y, 0, 1))};
        const Vec2 uv[4] = {{g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMin.x, g.uvMax.y}};
        for (int i : {0, 1, 2, 0, 2, 3})
            v.insert(v.end(), {p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, c.x, c.y, c.z, c.w});
    }
    if (v.empty()) return;
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flat_.at("uMvp"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(flat_.at("uMode"), 2);
    glUniform1i(flat_.at("uFog"), s.fog ? 1 : 0);
    glUniform3fv(flat_.at("uFogColor"), 1, glm::value_ptr(s.fogColor));
    glUniform1f(flat_.at("uFogStart"), s.fogStart);
    glUniform1f(flat_.at("uFogEnd"), s.fogEnd);
    glUniform3fv(flat_.at("uCameraPos"), 1, glm::value_ptr(eye));
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    ++drawCalls_;
    glBindVertexArray(0);
}

void GlRenderer::flushWorldLines(const Mat4& vp) {
    if (lines_.empty()) return;
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flat_.at("uMvp"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(flat_.at("uMode"), 0);
    glUniform1i(flat_.at("uFog"), 0);
    glDisable(GL_DEPTH_TEST);  // paths show through walls: they are for debugging
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines_.size() * sizeof(float)), lines_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines_.size() / 9));
    ++drawCalls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::paint2D(Painter2D& p) {
    if (p.empty()) return;
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flat_.at("uMvp"), 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform1i(flat_.at("uFog"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices_.size() * sizeof(Painter2D::Vertex)),
                 p.vertices_.data(), GL_STREAM_DRAW);
    for (const auto& c : p.commands_) {
        if (c.clip) {
            glEnable(GL_SCISSOR_TEST);
            const GLint x = static_cast<GLint>(std::floor(c.clipRect.x));
            const GLint y = static_cast<GLint>(std::floor(c.clipRect.y));
            glScissor(x, y, std::max(0, static_cast<GLint>(std::ceil(c.clipRect.z)) - x),
                      std::max(0, static_cast<GLint>(std::ceil(c.clipRect.w)) - y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUniform1i(flat_.at("uMode"), c.fill == Painter2D::Fill::Solid ? 0 : c.fill == Painter2D::Fill::Texture ? 1 : 2);
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : whiteTexture_);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

std::vector<std::uint8_t> GlRenderer::readPixels() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's first row is the bottom one.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> out(px.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.data() + row * static_cast<std::size_t>(y), px.data() + row * static_cast<std::size_t>(height_ - 1 - y), row);
    return out;
}

bool GlRenderer::writePng(const std::filesystem::path& file, std::string* error) const {
    auto px = readPixels();
    // The screen shows no alpha: what blended widgets leave in the
    // framebuffer's alpha would make the picture see-through in a viewer.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!stbi_write_png(file.string().c_str(), width_, height_, 4, px.data(), width_ * 4)) {
        if (error) *error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace corvalt::app
