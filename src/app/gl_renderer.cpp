/*
 * Draws a World's frame with OpenGL and keeps the GPU copies of its meshes, textures, texts and
 * shader programs. render() settles the quality level, sorts the lights, may draw a shadow map,
 * draws each camera's opaque and then its blended items, and ends with the post effects and the 2D
 * painter's batches. The scene goes into an offscreen target when glow or blur must read it, else
 * straight into the frame's framebuffer. init() must succeed first, since drawing uses the
 * programs, vertex arrays and textures it makes, and a GL context must be current throughout, the
 * destructor included.
 */
#include "app/gl_renderer.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/prefs/preferences.h"
#include "engine/render/procedural.h"
#include "game/saved_keys.h"
#include "engine/render/components.h"
#include "engine/render/light_beam.h"
#include "engine/render/particles.h"
#include "engine/render/mesh.h"
#include "engine/scene/world.h"

namespace corvalt::app {

using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

namespace {

// Places lit surfaces and works out their texture coordinates. With uWorldUv they come from the
// two world axes the surface spans: a wall facing x, at z = 3 and y = 1 with a uTileScale of 2,
// gets (1.5, 0.5) plus the offset. TEXTURED and SHADOW must be set alike in both stages, because
// vShadow needs its partner in the fragment shader; link() gives both the same defines.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
uniform bool uWorldUv;
uniform float uTileScale;
uniform mat4 uShadowMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#ifdef SHADOW
out vec4 vShadow;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
#ifdef TEXTURED
    if (uWorldUv) {
        // Generated surfaces tile by position, so a long wall and a small
        // crate show texels of the same size.
        vec3 n = abs(normalize(vNormal));
        vec2 p = (n.x > n.y && n.x > n.z) ? w.zy : (n.y > n.z ? w.xz : w.xy);
        vUv = p / uTileScale + uUvOffset;
    } else {
        vUv = aUv * uUvScale + uUvOffset;
    }
#else
    vUv = aUv * uUvScale + uUvOffset;
#endif
#ifdef SHADOW
    vShadow = uShadowMat * w;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
#ifdef SHADOW
in vec4 vShadow;
#endif
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2D uNormalTex;
uniform sampler2DShadow uShadowMap;
uniform bool uBump;
uniform bool uShadow;
uniform int uKeyIndex;  // the shadowed light: a point index, 8 + a spot index, or -1
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform bool uUnlit;
uniform bool uDoubleSided;
uniform vec3 uAmbient;
uniform vec3 uDirDir;
uniform vec3 uDirColor;
// POINT_LIGHTS and SPOT_LIGHTS, set for each program, say how many of
// these arrays' entries are in use.
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointInvRange[8];  // 1 / range
uniform vec3 uSpotPos[4];
uniform vec3 uSpotDir[4];
uniform vec3 uSpotColor[4];
uniform float uSpotInvRange[4];
uniform float uSpotCos[4];
uniform bool uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uCameraPos;
// From the squared distance and its inverse square root: a light costs
// no division and no square root of its own.
float falloff(float d2, float invD, float invRange) {
    // The softer curve keeps a room's middle lit and still leaves its
    // corners dark; the flat look keeps the old one.
#ifdef TEXTURED
    float a = clamp(1.0 - d2 * invRange * invRange, 0.0, 1.0);
#else
    float a = clamp(1.0 - d2 * invD * invRange, 0.0, 1.0);
#endif
    return a * a;
}
#ifdef BUMP
// The relief of the normal map, in a frame built from the screen-space
// derivatives, so meshes need no tangents.
vec3 bumped(vec3 n) {
    vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
    vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float m = max(dot(t, t), dot(b, b));
    if (m < 1e-12) return n;
    float inv = inversesqrt(m);
    vec3 tn = texture(uNormalTex, vUv).xyz * 2.0 - 1.0;
    return normalize(mat3(t * inv, b * inv, n) * tn);
}
#endif
#ifdef SHADOW
float lit() {
    if (!uShadow || vShadow.w <= 0.0) return 1.0;
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // One compare: of one texel at the middle level (hard edges), of four
    // blended at the highest, where the map is filtered linearly.
    return texture(uShadowMap, s);
}
#endif
void main() {
#ifdef NO_TEXTURE
    vec4 base = uColor;
#else
    vec4 base = uColor * texture(uTex, vUv);
#endif
    vec3 c;
    if (uUnlit) {
        c = base.rgb + uEmissive;
    } else {
        vec3 n = normalize(vNormal);
        if (uDoubleSided && !gl_FrontFacing) n = -n;
#ifdef BUMP
        if (uBump) n = bumped(n);
#endif
        vec3 light = uAmbient + uDirColor * max(dot(n, -uDirDir), 0.0);
        for (int i = 0; i < POINT_LIGHTS; ++i) {
            vec3 L = uPointPos[i] - vWorld;
            float d2 = max(dot(L, L), 1e-8);
            float invD = inversesqrt(d2);
            vec3 add = uPointColor[i] * (max(dot(n, L), 0.0) * invD * falloff(d2, invD, uPointInvRange[i]));
#ifdef SHADOW
            // Only where the key light reaches: the lookup is a good part of a pixel's cost.
            if (i == uKeyIndex && add.r + add.g + add.b > 0.0) add *= lit();
#endif
            light += add;
        }
        for (int i = 0; i < SPOT_LIGHTS; ++i) {
            vec3 L = uSpotPos[i] - vWorld;
            float d2 = max(dot(L, L), 1e-8);
            float invD = inversesqrt(d2);
            vec3 l = L * invD;
            float cone = smoothstep(uSpotCos[i], mix(uSpotCos[i], 1.0, 0.25), dot(-l, uSpotDir[i]));
            vec3 add = uSpotColor[i] * (max(dot(n, l), 0.0) * falloff(d2, invD, uSpotInvRange[i]) * cone);
#ifdef SHADOW
            if (i + 8 == uKeyIndex && add.r + add.g + add.b > 0.0) add *= lit();
#endif
            light += add;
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

// Position alone through one combined matrix. The shadow map and the replacement look both use it,
// each with its own program and its own uMvp location.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

// Writes no colour because the shadow framebuffer has none; the depth is stored without the
// shader's help.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The replacement look: every surface in one colour, added up, so what is
// drawn over and over shows brightest.
const char* kSolidFragment = R"(#version 330 core
out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

// A triangle covering the screen, from the vertex index alone.
const char* kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The end of the chain: the scene, its glow added back, the corners
// darkened and a film's grain that moves each frame. Without a glow or a
// blur there is no scene to read: the same vignette and grain are blended
// over the frame where it was drawn (OVERLAY), which spares a software
// renderer a whole copy of the picture.
const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform float uVignette;
uniform float uGrain;
uniform uint uSeed;
// An integer hash of the pixel and the frame: far cheaper than sin() on a
// software renderer, and as even.
float grain() {
    uvec2 p = uvec2(gl_FragCoord.xy);
    uint h = p.x * 1973u + p.y * 9277u + uSeed * 26699u;
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12u)) * 0x297a2d39u;
    h ^= h >> 15u;
    return float(h & 0xffffu) * (1.0 / 65535.0) * uGrain;
}
float vignette() { return 1.0 - uVignette * smoothstep(0.35, 1.0, length(vUv - 0.5) * 1.41421); }
#ifdef OVERLAY
// Blended as source + destination × source alpha.
void main() { fragColor = vec4(vec3(grain()), vignette()); }
#else
uniform sampler2D uScene;
uniform sampler2D uGlow;
uniform bool uGlowOn;
uniform float uGlowIntensity;
uniform float uBlur;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(uScene, p, 0).rgb;
    if (uBlur > 0.0) {
        ivec2 last = textureSize(uScene, 0) - 1;
        vec3 b = texelFetch(uScene, min(p + ivec2(2, 0), last), 0).rgb + texelFetch(uScene, max(p - ivec2(2, 0), ivec2(0)), 0).rgb +
                 texelFetch(uScene, min(p + ivec2(0, 2), last), 0).rgb + texelFetch(uScene, max(p - ivec2(0, 2), ivec2(0)), 0).rgb;
        c = mix(c, b * 0.25, uBlur);
    }
    if (uGlowOn) c += texture(uGlow, vUv).rgb * uGlowIntensity;
    fragColor = vec4(c * vignette() + grain(), 1.0);
}
#endif
)";

// Glow: what is brighter than the threshold, at a fraction of the size.
const char* kBrightFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSrc;
uniform float uThreshold;
void main() {
    vec3 c = texture(uSrc, vUv).rgb;
    fragColor = vec4(max(c - vec3(uThreshold), vec3(0.0)), 1.0);
}
)";

const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSrc;
uniform vec2 uStep;
void main() {
    vec3 c = texture(uSrc, vUv).rgb * 0.2270;
    c += (texture(uSrc, vUv + uStep * 1.3846).rgb + texture(uSrc, vUv - uStep * 1.3846).rgb) * 0.3162;
    c += (texture(uSrc, vUv + uStep * 3.2308).rgb + texture(uSrc, vUv - uStep * 3.2308).rgb) * 0.0703;
    fragColor = vec4(c, 1.0);
}
)";

// A beam of light: an open cone added over the scene, bright at its start,
// gone at its end, and soft where the eye looks along its side.
const char* kBeamVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out float vAlong;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vAlong = aUv.y;
    gl_Position = uViewProj * w;
}
)";

// The strength is a product of squares: halfway along and seen face on it is 0.25, and where the
// side turns edge on it reaches 0, so the cone shows no hard outline. The result is added to the
// picture, so fog can only dim it; mixing in the fog's colour would make the beam glow with it.
const char* kBeamFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in float vAlong;
out vec4 fragColor;
uniform vec3 uColor;
uniform vec3 uCameraPos;
uniform bool uFog;
uniform float uFogStart;
uniform float uFogEnd;
void main() {
    vec3 v = normalize(uCameraPos - vWorld);
    float facing = abs(dot(normalize(vNormal), v));
    float fade = 1.0 - vAlong;
    float a = fade * fade * facing * facing;
    if (uFog) a *= clamp((uFogEnd - length(vWorld - uCameraPos)) / max(uFogEnd - uFogStart, 0.0001), 0.0, 1.0);
    fragColor = vec4(uColor * a, 1.0);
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

// Shared by text, particles, debug lines and the 2D painter, which choose by uMode. Glyph coverage
// scales the alpha alone, so the vertex colour stays pure at soft edges. The fog distance is taken
// from the untransformed position, so uCameraPos must be given in the same space as the vertices.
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

// Answers 0 on failure with the shader already deleted, so the caller has nothing to free. The
// driver's message is cut to the buffer's size, and `error` may be null.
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

// The source with `defines` after its #version line.
std::string withDefines(const char* source, const char* defines) {
    std::string s(source);
    // GLSL wants #version before anything else, so the defines go in after the first line and not
    // in front of the source.
    const std::size_t eol = s.find('\n');
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

// Builds a program from two sources under one set of defines. Whichever step fails, the objects
// made so far are deleted and 0 comes back, with the reason in `error` when one is given.
GLuint link(const char* vs, const char* fs, std::string* error, const char* defines = "") {
    const std::string vsrc = withDefines(vs, defines), fsrc = withDefines(fs, defines);
    GLuint v = compile(GL_VERTEX_SHADER, vsrc.c_str(), error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fsrc.c_str(), error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes when its program does, so this can
    // be done before the link status is read.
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

// Nine floats a vertex: position from float 0, texture coordinates from float 3, colour from float
// 5. The calls write into the bound vertex array and record the buffer bound to GL_ARRAY_BUFFER,
// so both must be bound before this is called.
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
    // Answers the batch the next vertices belong to and opens a new one when the fill, the texture
    // or the clip differs from the latest. Only the latest is compared, because the batches are
    // drawn in order and later ones must cover earlier ones: rect, text, rect makes three batches,
    // two rects in a row make one. The reference holds only until the next batch is added.
    const bool clip = !clips_.empty();
    const Vec4 clipRect = clip ? clips_.back() : Vec4(0);
    if (commands_.empty() || commands_.back().fill != fill || commands_.back().texture != texture ||
        commands_.back().clip != clip || commands_.back().clipRect != clipRect)
        commands_.push_back({fill, texture, vertices_.size(), 0, clip, clipRect});
    return commands_.back();
}

// Cuts the outline into a fan around its first point, which fits convex shapes: five points give
// three triangles, (5 - 2) * 3 = 9 vertices. Fewer than three points, or a different number of
// texture coordinates, draws nothing.
void Painter2D::polygon(const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs, Vec4 c, GLuint texture) {
    if (pts.size() < 3 || uvs.size() != pts.size()) return;
    Command& cmd = command(texture ? Fill::Texture : Fill::Solid, texture);
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        for (std::size_t k : {std::size_t{0}, i, i + 1})
            vertices_.push_back({pts[k].x, pts[k].y, 0, uvs[k].x, uvs[k].y, c.x, c.y, c.z, c.w});
    cmd.count += (pts.size() - 2) * 3;
}

// Two triangles that share the diagonal from min to max. Each corner is written out, six vertices
// a quad, since the painter draws without an index buffer.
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

// Without a texture the box is filled with the plain colour, so a picture that failed to load
// still leaves its place visible.
void Painter2D::image(Vec2 min, Vec2 max, GLuint texture, Vec4 color, Vec2 uvMin, Vec2 uvMax) {
    if (!texture) return rect(min, max, color);
    quad(min, max, uvMin, uvMax, color, Fill::Texture, texture);
}

// Adds one textured quad for each glyph. render() supplies glyphs_, which turns a font into its
// atlas texture; until that has happened, or when no font or atlas is to be had, nothing is drawn.
void Painter2D::text(Vec2 topLeft, const std::string& utf8, float size, Vec4 color, eng::TextAlignment alignment,
                     float boxWidth, const std::shared_ptr<eng::Font>& font) {
    if (utf8.empty() || !glyphs_) return;
    const std::shared_ptr<eng::Font> f = font ? font : eng::Font::standard();
    if (!f) return;
    const GLuint tex = glyphs_(f);
    if (!tex) return;
    const eng::TextLayout l = f->layout(utf8, size, alignment);
    // The layout has aligned the lines among themselves; this moves the whole block inside the
    // box. In a box of 200 a block 80 wide moves by 60 when centred and by 120 when set right. A
    // boxWidth of 0 leaves it at topLeft.
    float dx = 0;
    if (boxWidth > 0) {
        if (alignment == eng::TextAlignment::Center) dx = (boxWidth - l.size.x) * 0.5f;
        if (alignment == eng::TextAlignment::Right) dx = boxWidth - l.size.x;
    }
    for (const auto& g : l.glyphs)
        quad(topLeft + g.min + Vec2(dx, 0), topLeft + g.max + Vec2(dx, 0), g.uvMin, g.uvMax, color, Fill::Glyphs, tex);
}

// Cuts the new clip down to the one around it, so nested content cannot leave its parent: (50, 50)
// to (200, 80) inside (0, 0) to (100, 100) becomes (50, 50) to (100, 80). Rectangles that do not
// meet end up with max below min, which paint2D() turns into an empty scissor.
void Painter2D::pushClip(Vec2 min, Vec2 max) {
    Vec4 r{min.x, min.y, max.x, max.y};
    if (!clips_.empty()) {
        const Vec4& o = clips_.back();
        r = {std::max(r.x, o.x), std::max(r.y, o.y), std::min(r.z, o.z), std::min(r.w, o.w)};
    }
    clips_.push_back(r);
}

// A pop without a matching push is ignored.
void Painter2D::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

// The clips go too, so a push that a hook left open does not clip the next frame.
void Painter2D::clear() {
    vertices_.clear();
    commands_.clear();
    clips_.clear();
}

// ---- GlRenderer -----------------------------------------------------------------

GlRenderer::GlRenderer(eng::Log& log) : log_(log) {}

// Deletes the GL objects, so the context must still be current. Programs and shared buffers are
// tested first because init() can stop halfway and leave the later ones at 0.
GlRenderer::~GlRenderer() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    // Files that could not be read are kept in the cache with an id of 0.
    for (auto& [k, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : fontTextures_) glDeleteTextures(1, &t);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    for (auto& [k, g] : generatedByKey_) {
        glDeleteTextures(1, &g.albedo);
        glDeleteTextures(1, &g.normal);
    }
    for (auto& [k, t] : texts_) {
        glDeleteVertexArrays(1, &t.vao);
        glDeleteBuffers(1, &t.vbo);
    }
    for (Target* t : {&scene_, &shadow_, &glowA_, &glowB_}) releaseTarget(*t);
    if (postVao_) glDeleteVertexArrays(1, &postVao_);
    for (const LitVariant& variant : litVariants_)
        if (variant.program.id) glDeleteProgram(variant.program.id);
    for (Program* p : {&flat_, &depth_, &post_, &overlay_, &glowBright_, &blur_, &beam_, &solid_})
        if (p->id) glDeleteProgram(p->id);
    if (dotTexture_) glDeleteTextures(1, &dotTexture_);
}

// Links the lit program for one look and fixed light counts. The counts are compiled in, so the
// shader's loops have constant bounds. The order of kLooks is the numbering that frameVariant_
// uses, and `failed` keeps useLit() from compiling a broken variant again at every draw.
bool GlRenderer::linkLit(LitVariant& v, int look, int points, int spots, std::string* error) {
    // Code a look does not use is not in its shader at all (a software
    // renderer pays for every branch it compiles).
    static constexpr const char* kLooks[kLitLooks] = {"", "#define TEXTURED 1\n",
                                                      "#define TEXTURED 1\n#define SHADOW 1\n", "#define NO_TEXTURE 1\n",
                                                      "#define TEXTURED 1\n#define BUMP 1\n#define SHADOW 1\n"};
    const std::string defines = std::string(kLooks[look]) + "#define POINT_LIGHTS " + std::to_string(points) +
                                "\n#define SPOT_LIGHTS " + std::to_string(spots) + "\n";
    v.program.id = link(kLitVertex, kLitFragment, error, defines.c_str());
    if (!v.program.id) {
        v.failed = true;
        return false;
    }
    const Program& L = v.program;
    // Filled by position: the order here must follow the order of the fields in LitUniforms, or
    // values would reach the wrong uniforms.
    v.u = {L.at("uModel"),       L.at("uViewProj"),      L.at("uNormalMat"),  L.at("uUvOffset"),   L.at("uUvScale"),
           L.at("uWorldUv"),     L.at("uTileScale"),     L.at("uTex"),        L.at("uNormalTex"),  L.at("uBump"),
           L.at("uColor"),       L.at("uEmissive"),      L.at("uUnlit"),      L.at("uDoubleSided"), L.at("uAmbient"),
           L.at("uDirDir"),      L.at("uDirColor"),      L.at("uPointPos"),   L.at("uPointColor"), L.at("uPointInvRange"),
           L.at("uSpotPos"),     L.at("uSpotDir"),       L.at("uSpotColor"),  L.at("uSpotInvRange"), L.at("uSpotCos"),
           L.at("uFog"),         L.at("uFogColor"),      L.at("uFogStart"),   L.at("uFogEnd"),     L.at("uCameraPos"),
           L.at("uShadow"),      L.at("uShadowMap"),     L.at("uShadowMat"),  L.at("uKeyIndex")};
    // A program keeps its sampler units, so they are set once here: 0 for the colour, 1 for the
    // relief, 2 for the shadow map. glUniform writes to the program in use, which is why it is
    // switched first.
    glUseProgram(v.program.id);
    glUniform1i(v.u.tex, 0);
    glUniform1i(v.u.normalTex, 1);
    glUniform1i(v.u.shadowMap, 2);
    // The switch above went past useLit(), so its record of the current program no longer holds.
    currentLit_ = nullptr;
    return true;
}

// Makes the program for this look and these light counts current, linking it on first use, and
// brings its pass uniforms up to date. Answers null when it cannot be linked; drawMesh() then
// leaves the surface out.
GlRenderer::LitVariant* GlRenderer::useLit(int look, int points, int spots) {
    points = std::clamp(points, 0, kMaxPointLights);
    spots = std::clamp(spots, 0, kMaxSpotLights);
    // Each look owns a block of kLitCounts entries, ordered by point count and then by spot count.
    // With at most four spots a row has five entries, so 2 points and 3 spots sit at 2 * 5 + 3 =
    // 13 in the block.
    LitVariant& v = litVariants_[static_cast<std::size_t>(look * kLitCounts + points * (kMaxSpotLights + 1) + spots)];
    if (!v.program.id) {
        if (v.failed) return nullptr;
        std::string error;
        if (!linkLit(v, look, points, spots, &error)) {
            log_.error("render: the lit program for " + std::to_string(points) + " point and " + std::to_string(spots) +
                                     " spot lights: " + error);
            return nullptr;
        }
    }
    // Neighbouring surfaces often share a variant, and this spares them the switch. It relies on
    // currentLit_ being cleared wherever another program is put in use.
    if (&v != currentLit_) {
        glUseProgram(v.program.id);
        currentLit_ = &v;
    }
    // Uniforms stay in a program from pass to pass, so an older number means that this one still
    // holds an earlier camera's matrices, light and fog.
    if (v.pass != litPassId_) {
        const LitPass& p = litPass_;
        const LitUniforms& u = v.u;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(p.viewProj));
        glUniform3fv(u.ambient, 1, glm::value_ptr(p.ambient));
        glUniform3fv(u.dirDir, 1, glm::value_ptr(p.dirDir));
        glUniform3fv(u.dirColor, 1, glm::value_ptr(p.dirColor));
        glUniform1i(u.fog, p.fog ? 1 : 0);
        glUniform3fv(u.fogColor, 1, glm::value_ptr(p.fogColor));
        glUniform1f(u.fogStart, p.fogStart);
        glUniform1f(u.fogEnd, p.fogEnd);
        glUniform3fv(u.cameraPos, 1, glm::value_ptr(p.cameraPos));
        glUniformMatrix4fv(u.shadowMat, 1, GL_FALSE, glm::value_ptr(p.shadowMat));
        v.pass = litPassId_;
    }
    return &v;
}

// Links the programs and makes the buffers and textures that all drawing shares. It stops at the
// first failure with the reason in `error`; what was made by then is left for the destructor.
bool GlRenderer::init(std::string* error) {
    // Each look's program with the most lights links now, so a shader that
    // does not build is said at start; the other counts follow on demand.
    for (int look = 0; look < kLitLooks; ++look)
        if (!linkLit(litVariants_[look * kLitCounts + kLitCounts - 1], look, kMaxPointLights, kMaxSpotLights, error))
            return false;
    flat_.id = link(kFlatVertex, kFlatFragment, error);
    if (!flat_.id) return false;
    for (auto [prog, vs, fs] : {std::tuple{&depth_, kDepthVertex, kDepthFragment},
                                std::tuple{&post_, kScreenVertex, kPostFragment},
                                std::tuple{&glowBright_, kScreenVertex, kBrightFragment},
                                std::tuple{&blur_, kScreenVertex, kBlurFragment}}) {
        prog->id = link(vs, fs, error);
        if (!prog->id) return false;
    }
    overlay_.id = link(kScreenVertex, kPostFragment, error, "#define OVERLAY 1\n");
    if (!overlay_.id) return false;
    solid_.id = link(kDepthVertex, kSolidFragment, error);
    if (!solid_.id) return false;
    solidMvp_ = solid_.at("uMvp");
    solidColor_ = solid_.at("uColor");
    beam_.id = link(kBeamVertex, kBeamFragment, error);
    if (!beam_.id) return false;
    beamU_ = {beam_.at("uModel"), beam_.at("uViewProj"), beam_.at("uColor"), beam_.at("uCameraPos"),
              beam_.at("uFog"),   beam_.at("uFogStart"), beam_.at("uFogEnd")};
    depthMvp_ = depth_.at("uMvp");
    postU_ = {post_.at("uGlowOn"), post_.at("uGlowIntensity"), post_.at("uVignette"), post_.at("uGrain"),
              post_.at("uBlur"), post_.at("uSeed")};
    // The OVERLAY build has no glow and no blur, so those places hold -1, a location at which GL
    // ignores writes. The order must match that of postU_ above.
    overlayU_ = {-1, -1, overlay_.at("uVignette"), overlay_.at("uGrain"), -1, overlay_.at("uSeed")};
    brightThreshold_ = glowBright_.at("uThreshold");
    blurStep_ = blur_.at("uStep");
    // The screen triangle needs no vertex data, but the core profile does not draw without a
    // vertex array bound, so this one stays empty.
    glGenVertexArrays(1, &postVao_);
    const Program& F = flat_;
    flatU_ = {F.at("uMvp"),    F.at("uTex"),      F.at("uMode"),      F.at("uFog"),  F.at("uFogColor"),
              F.at("uFogStart"), F.at("uFogEnd"), F.at("uCameraPos"), -1};

    // One streaming buffer serves the particles, the debug lines and the 2D painter. Each of them
    // fills it right before drawing, so nothing in it may be counted on later.
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    setFlatLayout();
    glBindVertexArray(0);

    // One white texel stands in for a missing texture: multiplying by it leaves the colour as it
    // is, so the textured shaders need no branch.
    const std::uint32_t white = 0xffffffffu;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps. Without this line the texture would count as
    // incomplete and read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A particle's sprite: a soft round dot, white, its alpha falling off to the rim.
    constexpr int kDot = 32;
    std::vector<std::uint8_t> dot(kDot * kDot * 4, 255);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            // The pixel's centre mapped to -1..1: column 0 gives 0.5 / 32 * 2 - 1 = -0.96875. In a
            // corner the squares add up to about 1.88, so the clamp makes it fully clear; halfway
            // out the alpha is 0.75 squared, about 143 of 255.
            const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
            const float r = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
            dot[static_cast<std::size_t>((y * kDot + x) * 4 + 3)] = static_cast<std::uint8_t>(r * r * 255.0f);
        }
    glGenTextures(1, &dotTexture_);
    glBindTexture(GL_TEXTURE_2D, dotTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDot, kDot, 0, GL_RGBA, GL_UNSIGNED_BYTE, dot.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glUseProgram(flat_.id);
    glUniform1i(flatU_.tex, 0);
    glUseProgram(post_.id);
    glUniform1i(post_.at("uScene"), 0);
    glUniform1i(post_.at("uGlow"), 1);
    for (Program* p : {&glowBright_, &blur_}) {
        glUseProgram(p->id);
        glUniform1i(p->at("uSrc"), 0);
    }
    glUseProgram(0);
    return true;
}

// Kept at 1 or more: the aspect ratio divides by the height, and the offscreen targets need at
// least one pixel.
void GlRenderer::setViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

// Uploads a font's atlas the first time it is asked for and answers the cached texture afterwards.
// A null font gives 0, which both text paths take as nothing to draw.
GLuint GlRenderer::fontTexture(const std::shared_ptr<eng::Font>& font) {
    if (!font) return 0;
    if (auto it = fontTextures_.find(font); it != fontTextures_.end()) return it->second;
    const eng::Font::Atlas& a = font->atlas();
    GLuint& t = fontTextures_[font];
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // The atlas has one byte a pixel, while GL expects rows padded to four bytes by default. An
    // atlas whose width is no multiple of 4 would come out slanted. The default is put back after
    // the upload.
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

// Loads each path once and remembers failures as well: a missing file is logged a single time and
// not opened again at every draw. drawMesh() shows such a surface with the white texture.
GlRenderer::TextureInfo GlRenderer::textureInfo(const std::filesystem::path& file) {
    const std::string key = file.string();
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds; the row length and the upload below count on
    // it.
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

// Uploads a mesh the first time it is drawn and finds it by its address afterwards. Only the weak
// `source` is checked, not the contents, so a mesh edited in place keeps showing its first upload.
// The pointer must not be null; the callers test meshData() before they come here.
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
    // Normals and texture coordinates are read at the same index, so both lists must be at least
    // as long as the positions.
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
    // The index buffer binding is stored in the vertex array, so it has to be made while g.vao is
    // bound. The array is unbound before anything else can replace it.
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

// Frees the buffers of meshes whose data is gone. It only gives memory back: mesh() checks for
// expiry itself, so drawing does not depend on how often this runs.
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

// One frame's lights in world space, gathered by render() and shared by all its cameras. Colours
// are already multiplied by the intensity. Without a directional light dirColor stays black and
// adds nothing. drawShadowMap() fills in the key and its matrix, and drawMesh() finds the key
// again by comparing addresses.
struct GlRenderer::LightSet {
    Vec3 dirDir{0, -1, 0};
    Vec3 dirColor{0, 0, 0};
    struct One {
        const eng::Light* light;
        Vec3 pos, dir, color;
        float range, cosHalf;
    };
    std::vector<One> points, spots;  // nearest the main camera first
    const eng::Light* key = nullptr;  // the shadowed one, when the shadow map is drawn
    Mat4 shadowMat{1.0f};
};

namespace {

// Takes the point of the box nearest to the centre and compares squared distances, which saves the
// root. For a box from 0 to 1 and a centre at (3, 0.5, 0.5) that point is (1, 0.5, 0.5), so a
// radius of 2 just touches. A centre inside the box has distance 0.
bool sphereTouches(const eng::Aabb& b, Vec3 c, float r) {
    const Vec3 q = glm::clamp(c, b.min, b.max);
    return glm::dot(q - c, q - c) <= r * r;
}

// Within this, the key light is chosen from the lights flagged for shadows.
constexpr int kShadowSize = 1024;
// Generated textures, square: the fixed middle quality.
constexpr int kGeneratedSize = 256;

std::string generatorKey(const eng::TextureGenerator& g) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s|%d|%.3f,%.3f,%.3f|%.3f,%.3f,%.3f|%.3f,%.3f,%.3f|%.3f|%.3f", g.pattern.c_str(), g.seed,
                  g.dark.x, g.dark.y, g.dark.z, g.light.x, g.light.y, g.light.z, g.accent.x, g.accent.y, g.accent.z, g.wear,
                  g.bump);
    return buf;
}

// Expects size * size * 4 bytes. The texture repeats because surfaces tile it, and it has mipmaps
// so that distant tiles do not shimmer.
GLuint uploadRgba(const std::vector<std::uint8_t>& px, int size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

}  // namespace

// Queues two vertices in the flat layout, with texture coordinates of 0 since lines are drawn in
// plain colour. render() empties the queue every frame, so a lasting line must be added each time.
void GlRenderer::worldLine(Vec3 a, Vec3 b, Vec4 c) {
    lines_.insert(lines_.end(), {a.x, a.y, a.z, 0, 0, c.x, c.y, c.z, c.w, b.x, b.y, b.z, 0, 0, c.x, c.y, c.z, c.w});
}

void GlRenderer::render(eng::World& world, eng::RenderSystem& system) {
    drawCalls_ = 0;
    // The caches are swept every 600 frames, about ten seconds at 60 frames a second, since
    // walking them each frame would gain little.
    if (++frames_ % 600 == 0) {
        sweepMeshes();
        sweepText();
    }
    // A level below 0 switches off everything the levels bring: generated textures, beams,
    // particles, shadows and post effects all test quality_.
    if (look_ == Look::Flat) {
        quality_ = -1;
    } else {
        // The saved choice first (it changes the picture the moment it is
        // saved); without one the level the window handed over from the
        // program's settings; without that the saved key's default, the
        // lowest level (the renderer's own default where nothing is saved).
        const eng::Preferences* prefs = world.services().prefs;
        const int fallback = switchedQuality_ >= 0 ? switchedQuality_ : prefs ? 0 : defaultQuality_;
        // A stored level outside the range is clamped, not refused: 5 draws as 2.
        quality_ = std::clamp(prefs && prefs->hasKey(corvalt::keys::Calidad.name)
                                  ? prefs->getInt(corvalt::keys::Calidad.name, fallback)
                                  : fallback,
                              0, 2);
    }
    const eng::RenderSettings& s = system.settings();
    // Multisampling draws the frame into its own target; "the window" below
    // is that target's framebuffer.
    windowFbo_ = frameTarget_.begin(width_, height_, samples_);
    // Turns the level into an index of linkLit()'s table: the flat look is 0, and levels 0, 1 and
    // 2 become 1, 2 and 4. The untextured look is chosen surface by surface in drawMesh().
    frameVariant_ = quality_ < 0 ? 0 : quality_ == 0 ? 1 : quality_ == 1 ? 2 : 4;

    LightSet lights;
    const eng::Camera* main = system.mainCamera();
    const Vec3 eye = main ? main->transform().position() : Vec3(0);
    // Below any usual intensity, so a directional light of intensity 0 still sets the direction.
    // Of two equally bright ones the first stays.
    float brightest = -1;
    for (const eng::Light* l : system.lights()) {
        if (l->type == eng::LightType::Directional) {
            if (l->intensity > brightest) {
                brightest = l->intensity;
                lights.dirDir = glm::normalize(l->transform().forward());
                lights.dirColor = Vec3(l->color) * l->intensity;
            }
            continue;
        }
        // spotAngle is the whole cone in degrees: 60 gives the cosine of 30, about 0.866. The
        // upper clamp keeps the half angle under 90 degrees and so the cosine above 0.
        LightSet::One one{l, l->transform().position(), glm::normalize(l->transform().forward()),
                          Vec3(l->color) * l->intensity, l->range,
                          std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * eng::kDeg2Rad)};
        (l->type == eng::LightType::Point ? lights.points : lights.spots).push_back(one);
    }
    const auto nearer = [&eye](const LightSet::One& a, const LightSet::One& b) {
        return glm::distance(a.pos, eye) < glm::distance(b.pos, eye);
    };
    // drawMesh() stops at the most lights a program takes, so the nearest must come first for the
    // farthest to be the ones dropped. The sort is stable: lights at equal distance keep the
    // system's order and do not trade places between frames.
    std::stable_sort(lights.points.begin(), lights.points.end(), nearer);
    std::stable_sort(lights.spots.begin(), lights.spots.end(), nearer);

    // Particles are made and moved only where they are drawn: from the middle level up.
    if (quality_ >= 1) system.advanceParticles(world.time().deltaTime);
    // Shadows switched off in the settings skip the key light's map.
    if (quality_ >= 1 && shadowQuality_ > 0) drawShadowMap(system, main, lights);

    // The chain reads the drawn scene only for a glow or a blur; the
    // vignette and grain alone are blended over the frame afterwards.
    const bool chain = quality_ >= 2 || (quality_ >= 1 && (s.post.glow || s.post.blur > 0));
    // Level 2 always goes through the chain, as its glow is always on. Only level 1 without glow
    // or blur gets here.
    const bool overlay = quality_ >= 1 && !chain && (s.vignette > 0 || s.grain > 0);
    if (chain) {
        ensureTarget(scene_, width_, height_, true);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, windowFbo_);
    }
    // The shadow pass may have left its own square viewport set.
    glViewport(0, 0, width_, height_);
    // A clear obeys the scissor and the depth mask, so both are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(s.clearColor.x, s.clearColor.y, s.clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The first camera draws on the clear above whatever its own flag says. A later one may clear
    // everything, or only the depth, which keeps the picture and puts its objects in front of it;
    // with any other flag it shares the depth already there.
    bool first = true;
    for (eng::Camera* c : system.cameras()) {
        if (!first) {
            if (c->clearFlags == eng::CameraClear::Color) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (c->clearFlags == eng::CameraClear::Depth) glClear(GL_DEPTH_BUFFER_BIT);
        }
        drawCamera(world, system, *c, lights);
        // The lines need the main camera's matrix, and they are drawn before a later camera covers
        // the picture. Without a main camera they are dropped below.
        if (c == main) {
            const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
            flushWorldLines(c->projectionMatrix(aspect) * c->viewMatrix());
        }
        first = false;
    }
    lines_.clear();
    if (chain) postEffects(s);
    if (overlay) vignetteAndGrain(s);

    // The interface and the overlay, in screen pixels.
    painter_.clear();
    // Both passes above leave the frame's own framebuffer bound, so the interface is drawn over
    // the finished picture and gets no glow, vignette or grain.
    painter_.glyphs_ = [this](const std::shared_ptr<eng::Font>& f) { return fontTexture(f); };
    for (auto& hook : painters_) hook(world, painter_);
    paint2D(painter_);
    // Has to come last: with multisampling, everything drawn so far is still in the separate
    // target.
    frameTarget_.resolve();
}

// Chooses the key light, stores it and its matrix in the light set, and redraws the map if it is
// out of date. Without a flagged light it answers false and leaves the key null, and drawMesh()
// then finds no shadowed light.
bool GlRenderer::drawShadowMap(eng::RenderSystem& system, const eng::Camera* main, LightSet& L) {
    // The key light: the nearest light flagged for shadows whose reach
    // holds the camera, else the nearest flagged one.
    const LightSet::One* key = nullptr;
    bool keySpot = false;
    const Vec3 eye = main ? main->transform().position() : Vec3(0);
    for (bool spot : {false, true})
        for (const auto& one : spot ? L.spots : L.points) {
            if (!one.light->shadows) continue;
            // Distance to the camera alone decides. Point lights are walked first and the
            // comparison is strict, so at equal distance a point light beats a spot.
            const float d = glm::distance(one.pos, eye);
            const float best = key ? glm::distance(key->pos, eye) : 1e30f;
            if (d < best) {
                key = &one;
                keySpot = spot;
            }
        }
    if (!key) return false;
    // A point light gets a single view straight down in place of six around it. What lies outside
    // that view counts as lit, because lit() answers 1 beyond the map's edges.
    const Vec3 dir = keySpot ? key->dir : Vec3(0, -1, 0);
    // lookAt() breaks down when the up vector runs along the view, so a steep light takes the z
    // axis.
    const Vec3 up = std::fabs(dir.y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // A spot's view is a little wider than its cone, so the edge of the map stays outside the
    // light: a cone of 60 degrees, 1.047 radians, is drawn with 1.147.
    const float fov = keySpot ? std::clamp(std::acos(key->cosHalf) * 2.0f + 0.1f, 0.2f, 2.6f) : 2.3f;  // 130 degrees below a lamp
    // The far plane is held at 0.5 or more, so a tiny range cannot bring it down to the near
    // plane.
    const Mat4 proj = glm::perspective(fov, 1.0f, 0.05f, std::max(key->range, 0.5f));
    const Mat4 view = glm::lookAt(key->pos, key->pos + dir, up);
    L.shadowMat = proj * view;
    L.key = key->light;

    if (!shadowTex_) {
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a read through sampler2DShadow answer the result of the comparison, 1 for lit, and
        // not the stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadow_.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // There is no colour attachment. Unless both buffers are set to none, GL treats the
        // framebuffer as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowLinear_ = true;
        // The new map holds nothing yet, so the old signature is forgotten and the comparison
        // below lets it be drawn.
        shadowSignature_ = 0;
    }
    // The middle level compares one texel (hard edges); the highest lets
    // the compare blend four (soft edges) unless the settings ask for hard ones.
    const bool linear = quality_ >= 2 && shadowQuality_ >= 2;
    if (shadowLinear_ != linear) {
        shadowLinear_ = linear;
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        const GLint filter = shadowLinear_ ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }

    // The map is drawn again only when the light or something it sees has
    // moved: a still room costs nothing after its first frame.
    const eng::Frustum frustum = eng::Frustum::fromMatrix(L.shadowMat);
    shadowCasters_.clear();
    // A running hash over bytes, xor and then multiply as FNV-1a does it, so the order of the
    // casters counts as well. It covers the light's matrix and each caster's mesh and placement.
    std::uint64_t signature = 1469598103934665603ull;
    const auto mix = [&signature](const void* data, std::size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) signature = (signature ^ b[i]) * 1099511628211ull;
    };
    mix(&L.shadowMat, sizeof L.shadowMat);
    for (const eng::Renderer* r : system.renderers()) {
        const auto* m = dynamic_cast<const eng::MeshRenderer*>(r);
        // Blended and unlit surfaces cast no shadow: the map can only say hidden or not, so a pane
        // of glass would darken the room like a wall.
        if (!m || !m->meshData() || m->drawnMaterial().blended() || m->drawnMaterial().unlit) continue;
        if (main && !main->seesLayer(r->gameObject().layer())) continue;
        const eng::Aabb b = r->worldBounds();
        // Casters outside the light's view stay out of the signature too, so movement elsewhere
        // does not cause a redraw.
        if (!frustum.intersects(b.min, b.max)) continue;
        const Mat4 model = r->transform().localToWorld() * m->meshToObject();
        const eng::MeshData* data = m->meshData().get();
        // The mesh is told by its address: swapping it redraws the map, editing it in place does
        // not.
        mix(&data, sizeof data);
        mix(&model, sizeof model);
        shadowCasters_.push_back({m, model});
    }
    // The light's matrix is part of the signature, so an equal one means that the map also fits
    // the shadowMat just stored.
    if (signature == shadowSignature_) return true;
    shadowSignature_ = signature;

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // closed boxes: either face will do, and thin ones need both
    // Moves the stored depths away from the light, more so on slanted surfaces. Without it a lit
    // surface would shade itself in stripes; much more of it would part shadows from the things
    // that cast them.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_.id);
    for (const ShadowCaster& c : shadowCasters_) {
        const Mat4 mvp = L.shadowMat * c.model;
        glUniformMatrix4fv(depthMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        const GpuMesh& g = mesh(c.renderer->meshData());
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    // Left on, it would shift the scene's depths as well. Face culling is not restored here
    // because drawMesh() sets it for every surface.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Draws what one camera sees: items are filtered by layer and frustum, opaque ones run front to
// back and blended ones back to front. It ends with blending off and depth writes on, as the next
// camera expects.
void GlRenderer::drawCamera(eng::World&, eng::RenderSystem& system, eng::Camera& camera, const LightSet& L) {
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const Mat4 vp = camera.projectionMatrix(aspect) * camera.viewMatrix();
    const eng::Frustum frustum = eng::Frustum::fromMatrix(vp);
    const Vec3 eye = camera.transform().position();
    const eng::RenderSettings& s = system.settings();

    using Item = DrawItem;
    std::vector<Item> opaque, blended;
    for (const eng::Renderer* r : system.renderers()) {
        if (!camera.seesLayer(r->gameObject().layer())) continue;
        const eng::Aabb b = r->worldBounds();
        if (!frustum.intersects(b.min, b.max)) continue;
        if (const auto* m = dynamic_cast<const eng::MeshRenderer*>(r)) {
            if (!m->meshData()) continue;
            const eng::Material& mat = m->drawnMaterial();
            // A fading tint makes even an opaque material blended, since what lies behind it must
            // already be in the picture.
            if (mat.blended() || m->color.w < 0.999f)
                blended.push_back({r, glm::distance(b.center(), eye)});
            else  // by the nearest point of the bounds: the floor under the eye is nearest
                opaque.push_back({r, glm::distance(glm::clamp(eye, b.min, b.max), eye)});
        } else if (dynamic_cast<const eng::ParticleSystem*>(r)) {
            if (quality_ >= 1) blended.push_back({r, glm::distance(b.center(), eye)});
        } else if (dynamic_cast<const eng::LightBeam*>(r)) {
            if (quality_ >= 0) blended.push_back({r, glm::distance(b.center(), eye)});
        } else {
            // Whatever is left, such as text, goes in with the blended items. A kind that the
            // drawing loop below does not know is sorted but draws nothing.
            blended.push_back({r, glm::distance(b.center(), eye)});
        }
    }
    // Runs before the sorting because additive drawing gives the same sum in any order.
    if (s.post.replacement && quality_ >= 0) {
        drawReplaced(opaque, blended, vp, s.post.overDrawColor);
        return;
    }
    // Front to back: the depth test then skips what nearer surfaces hide.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // see mesh.h: fronts run clockwise in this left-handed world
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // The pass's uniforms reach each lit program the first time it draws in it.
    litPass_ = {vp, L.shadowMat, s.ambient, L.dirDir, L.dirColor, s.fogColor, eye, s.fog, s.fogStart, s.fogEnd};
    ++litPassId_;
    // Unit 2 holds the shadow map for the whole pass. Unit 0 is made active again because the
    // drawing functions bind their colour textures without choosing a unit.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, L.key ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);

    // The shadow pass or the previous camera may have put another program in use, so the first
    // surface has to switch.
    currentLit_ = nullptr;
    for (const Item& it : opaque) {
        // Only mesh renderers are put into the opaque list, so the static cast holds.
        const auto* m = static_cast<const eng::MeshRenderer*>(it.r);
        drawMesh(*m, m->drawnMaterial(), L);
    }

    if (blended.empty()) return;
    // Farthest first, because each blended surface mixes with what is already there. The order
    // goes by the centre of the bounds.
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth is still tested, so walls hide blended items, but it is not written: otherwise one
    // clear surface could blot out another drawn after it.
    glDepthMask(GL_FALSE);
    for (const Item& it : blended) {
        if (const auto* m = dynamic_cast<const eng::MeshRenderer*>(it.r)) {
            drawMesh(*m, m->drawnMaterial(), L);
        } else if (const auto* t = dynamic_cast<const eng::TextMesh*>(it.r)) {
            drawText(*t, vp, s, eye);
            currentLit_ = nullptr;  // the text's program is in use now
        } else if (const auto* p = dynamic_cast<const eng::ParticleSystem*>(it.r)) {
            drawParticles(*p, vp, camera, s);
            currentLit_ = nullptr;
        } else if (const auto* beam = dynamic_cast<const eng::LightBeam*>(it.r)) {
            drawBeam(*beam, vp, eye, s);
            currentLit_ = nullptr;
        }
        // Particles and beams may have switched to additive blending; the next item expects
        // ordinary alpha blending.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The next camera's depth clear would do nothing while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Answers the colour and relief textures for a generated surface, making them on first use. They
// are shared by equal settings, not by material, so a hundred like crates cost one pair. Null
// means no generator or the flat look, and the caller falls back to the material's own colour and
// texture.
const GlRenderer::GeneratedGpu* GlRenderer::generated(const eng::MeshRenderer&, const eng::Material& m) {
    if (!m.generator || quality_ < 0) return nullptr;
    const std::string key = generatorKey(*m.generator);
    auto it = generatedByKey_.find(key);
    if (it != generatedByKey_.end()) return &it->second;
    const eng::GeneratedTexture t = eng::generateTexture(*m.generator, kGeneratedSize);
    GeneratedGpu g;
    g.albedo = uploadRgba(t.albedo, t.size);
    g.normal = uploadRgba(t.normal, t.size);
    return &(generatedByKey_[key] = g);
}

// Draws one mesh: picks the lights that reach it, the program for their number, then uniforms,
// textures and face culling. Blending and depth writes are the caller's business, since opaque and
// blended surfaces both come through here. The mesh data must not be null.
void GlRenderer::drawMesh(const eng::MeshRenderer& r, const eng::Material& m, const LightSet& L) {
    const GeneratedGpu* gen = generated(r, m);
    const Mat4 model = r.transform().localToWorld() * r.meshToObject();

    // Only the lights that reach these bounds: each costs every pixel drawn.
    Vec3 pos[kMaxPointLights], col[kMaxPointLights], spos[kMaxSpotLights], sdir[kMaxSpotLights], scol[kMaxSpotLights];
    float invRange[kMaxPointLights], sinvRange[kMaxSpotLights], scos[kMaxSpotLights];
    // keyIndex is the key light's place among this mesh's own lights. It stays -1 when the key
    // does not reach the mesh or is crowded out, and no shadow is looked up. Unlit surfaces keep
    // both counts at 0 and so get the shortest shader.
    int points = 0, spots = 0, keyIndex = -1;
    if (!m.unlit) {
        const eng::Aabb b = r.worldBounds();
        for (const auto& one : L.points) {
            if (points == kMaxPointLights) break;
            if (!sphereTouches(b, one.pos, one.range)) continue;
            if (one.light == L.key) keyIndex = points;
            pos[points] = one.pos;
            col[points] = one.color;
            // The shader multiplies by this and never divides; the lower bound keeps a range of 0
            // from dividing by zero here.
            invRange[points++] = 1.0f / std::max(one.range, 1e-4f);
        }
        for (const auto& one : L.spots) {
            if (spots == kMaxSpotLights) break;
            if (!sphereTouches(b, one.pos, one.range)) continue;
            // Spots are numbered after all the point slots, used or not: with eight of those the
            // second spot is 9.
            if (one.light == L.key) keyIndex = kMaxPointLights + spots;
            spos[spots] = one.pos;
            sdir[spots] = one.dir;
            scol[spots] = one.color;
            sinvRange[spots] = 1.0f / std::max(one.range, 1e-4f);
            scos[spots++] = one.cosHalf;
        }
    }
    // A surface with no texture at all skips the texture fetch: on a
    // software renderer that is a good part of every pixel.
    const bool untextured = !gen && m.texturePath.empty();
    // Only the flat look has a variant without a texture. The other looks read the white texel
    // instead.
    const LitVariant* v = useLit(untextured && frameVariant_ == 0 ? kUntextured : frameVariant_, points, spots);
    if (!v) return;
    const LitUniforms& u = v->u;
    const GpuMesh& g = mesh(r.meshData());
    // Normals need the inverse transpose: under a scale that differs by axis the plain matrix
    // would tilt them off the surface.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    // A generated texture carries the colours; the renderer's tint still applies.
    const Vec4 color = gen ? Vec4(1, 1, 1, m.color.w) * r.color : m.color * r.color;
    glUniform4fv(u.color, 1, glm::value_ptr(color));
    glUniform3fv(u.emissive, 1, glm::value_ptr(m.emissive));
    glUniform2fv(u.uvOffset, 1, glm::value_ptr(m.mainTextureOffset));
    // Flat-sided shapes tile by world position, so neighbouring walls join without a seam. Round
    // ones have no single plane to project on.
    const bool boxy = r.mesh == eng::MeshShape::Box || r.mesh == eng::MeshShape::Plane || r.mesh == eng::MeshShape::Quad;
    if (gen && !boxy) {
        // Round shapes keep their own coordinates, a tile per `scale` metres of their size.
        const float span = std::max({r.size.x, r.size.y, r.size.z}) * 2.0f / std::max(m.generator->scale, 0.05f);
        // A round shape of size 1 with a generator scale of 0.5 gets 1 * 2 / 0.5 = 4 tiles. The
        // lower bound of 1 keeps small shapes from showing only a corner of the picture.
        const Vec2 scale = m.mainTextureScale * std::max(span, 1.0f);
        glUniform2fv(u.uvScale, 1, glm::value_ptr(scale));
    } else {
        glUniform2fv(u.uvScale, 1, glm::value_ptr(m.mainTextureScale));
    }
    glUniform1i(u.worldUv, gen && boxy ? 1 : 0);
    // The shader divides by this, hence the lower bound.
    glUniform1f(u.tileScale, gen ? std::max(m.generator->scale, 0.05f) : 1.0f);
    glUniform1i(u.unlit, m.unlit ? 1 : 0);
    glUniform1i(u.doubleSided, m.doubleSided ? 1 : 0);
    // Only the highest level draws with the BUMP variant, and a generator without relief is spared
    // the extra read.
    const bool bump = gen && quality_ >= 2 && m.generator->bump > 0;
    glUniform1i(u.bump, bump ? 1 : 0);
    if (bump) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gen->normal);
        glActiveTexture(GL_TEXTURE0);
    }
    // The generated picture comes first, then the material's file. With no file, or one that could
    // not be read, the id is 0 and the white texel is bound.
    GLuint tex = gen ? gen->albedo : m.texturePath.empty() ? 0 : texture(m.texturePath);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
    if (points) {
        // The arrays hold tightly packed floats, so the address of the first element is enough for
        // all of them.
        glUniform3fv(u.pointPos, points, glm::value_ptr(pos[0]));
        glUniform3fv(u.pointColor, points, glm::value_ptr(col[0]));
        glUniform1fv(u.pointInvRange, points, invRange);
    }
    if (spots) {
        glUniform3fv(u.spotPos, spots, glm::value_ptr(spos[0]));
        glUniform3fv(u.spotDir, spots, glm::value_ptr(sdir[0]));
        glUniform3fv(u.spotColor, spots, glm::value_ptr(scol[0]));
        glUniform1fv(u.spotInvRange, spots, sinvRange);
        glUniform1fv(u.spotCos, spots, scos);
    }
    glUniform1i(u.keyIndex, keyIndex);
    glUniform1i(u.shadow, keyIndex >= 0 ? 1 : 0);
    // A mirroring scale turns the winding over.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    // The determinant is negative when an odd number of axes is mirrored: a scale of (-1, 1, 1)
    // gives -1 and flips the winding, while two mirrored axes amount to a turn. Without the switch
    // such a mesh would show its inside.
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

// Adds one colour for each surface over a pixel, with depth test and culling off so that hidden
// ones count too. With a colour of 0.1, three closed boxes in a row show two faces each and add up
// to 0.6. Texts, particles and beams are left out.
void GlRenderer::drawReplaced(const std::vector<DrawItem>& opaque, const std::vector<DrawItem>& blended, const Mat4& vp,
                              Vec4 color) {
    glUseProgram(solid_.id);
    glUniform4fv(solidColor_, 1, glm::value_ptr(color));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (const auto* list : {&opaque, &blended})
        for (const DrawItem& it : *list) {
            const auto* m = dynamic_cast<const eng::MeshRenderer*>(it.r);
            if (!m || !m->meshData()) continue;
            const Mat4 mvp = vp * m->transform().localToWorld() * m->meshToObject();
            glUniformMatrix4fv(solidMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
            const GpuMesh& g = mesh(m->meshData());
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++drawCalls_;
        }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Turns each live particle into a quad facing the camera, two triangles of nine floats a vertex,
// and draws the whole system in one call. Particles within a system are not sorted. drawCamera()
// has already switched blending on and depth writes off.
void GlRenderer::drawParticles(const eng::ParticleSystem& p, const Mat4& vp, const eng::Camera& camera,
                               const eng::RenderSettings& s) {
    const auto& live = p.particles();
    if (live.empty()) return;
    const eng::Transform& eyeT = camera.transform();
    const Vec3 eye = eyeT.position(), right = eyeT.right(), up = eyeT.up(), forward = eyeT.forward();
    const bool additive = p.blend == eng::ParticleBlend::Additive;
    particleVertices_.clear();
    particleVertices_.reserve(live.size() * 6 * 9);
    for (const auto& one : live) {
        Vec4 c = p.colorOf(one);
        if (s.fog) {
            // Fogged on the CPU: an added sprite fades out, a blended one
            // takes the fog's colour, as a surface would.
            const float d = glm::distance(one.position, eye);
            // 1 at fogStart, 0 at fogEnd: with 10 and 50, a particle at distance 40 keeps a
            // quarter of itself. The lower bound covers a start equal to the end.
            const float f = std::clamp((s.fogEnd - d) / std::max(s.fogEnd - s.fogStart, 1e-4f), 0.0f, 1.0f);
            if (additive)
                c.w *= f;
            else
                c = Vec4(glm::mix(s.fogColor, Vec3(c), f), c.w);
        }
        // About one step of an eight-bit colour (1 / 255 is 0.0039): fainter ones would cost
        // pixels and show nothing.
        if (c.w <= 0.004f) continue;
        const float half = p.sizeOf(one) * 0.5f;
        Vec3 across = right * half, along = up * half;
        if (p.stretch > 0) {
            // A streak along the motion as seen from the eye.
            const Vec3 v = one.velocity - forward * glm::dot(one.velocity, forward);
            // The part of the velocity along the view is taken out, so a particle flying straight
            // at the eye has almost no speed here and stays a square dot. The test also keeps the
            // division below from meeting 0.
            const float speed = glm::length(v);
            if (speed > 1e-4f) {
                const Vec3 dir = v / speed;
                // With a half size of 0.1, a speed of 4 and a stretch of 0.05 this reaches 0.1 +
                // 0.1 = 0.2 to either side, a streak twice as long as it is wide.
                along = dir * (half + speed * p.stretch * 0.5f);
                across = glm::normalize(glm::cross(dir, forward)) * half;
            }
        }
        const Vec3 q[4] = {one.position - across - along, one.position + across - along, one.position + across + along,
                           one.position - across + along};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i : {0, 1, 2, 0, 2, 3})
            particleVertices_.insert(particleVertices_.end(), {q[i].x, q[i].y, q[i].z, uv[i].x, uv[i].y, c.x, c.y, c.z, c.w});
    }
    // Every particle may have faded out above.
    if (particleVertices_.empty()) return;
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flatU_.mvp, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(flatU_.mode, 1);
    // The fog is already in the vertex colours. The uniform keeps its value between draws, so it
    // must be cleared after a fogged text.
    glUniform1i(flatU_.fog, 0);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, dotTexture_);
    glBindVertexArray(spriteVao_);
    // The vertex array does not restore the GL_ARRAY_BUFFER binding, so the buffer must be bound
    // for the upload to reach it.
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices_.size() / 9));
    ++drawCalls_;
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
}

// Adds a light cone to the picture. drawCamera() leaves the depth test on and depth writes off, so
// walls hide the beam and it hides nothing. No mesh or no intensity draws nothing.
void GlRenderer::drawBeam(const eng::LightBeam& b, const Mat4& vp, Vec3 eye, const eng::RenderSettings& s) {
    if (!b.meshData() || b.intensity <= 0) return;
    glUseProgram(beam_.id);
    const Mat4 model = b.transform().localToWorld();
    glUniformMatrix4fv(beamU_.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(beamU_.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    // Only the far side of the cone is drawn (its inner faces, seen from
    // inside the beam as from outside): half the pixels of both sides, at
    // twice the light.
    const Vec3 color = Vec3(b.color) * (b.intensity * 2.0f);
    glUniform3fv(beamU_.color, 1, glm::value_ptr(color));
    glUniform3fv(beamU_.cameraPos, 1, glm::value_ptr(eye));
    glUniform1i(beamU_.fog, s.fog ? 1 : 0);
    glUniform1f(beamU_.fogStart, s.fogStart);
    glUniform1f(beamU_.fogEnd, s.fogEnd);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Fronts run clockwise, so culling them leaves the faces turned away from the eye.
    glCullFace(GL_FRONT);
    const GpuMesh& g = mesh(b.meshData());
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glBindVertexArray(0);
    // drawMesh() only switches culling on or off and does not choose the side, so a mesh drawn
    // after a beam would otherwise appear inside out.
    glCullFace(GL_BACK);
}

// Draws a text standing in the world from a buffer kept for each text object. Colour and anchor
// are built into the vertices, while the object's placement goes in through the matrix, so moving
// a text costs no new layout.
void GlRenderer::drawText(const eng::TextMesh& t, const Mat4& vp, const eng::RenderSettings& s, Vec3 eye) {
    if (t.text.empty()) return;
    // Loaded when the first text needs it. After a failure every call tries again, but only the
    // first one is logged.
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
    // Laid out once in the object's own space, again only when the text or its look changes.
    TextGpu& c = texts_[&t];
    const int alignment = static_cast<int>(t.alignment), anchor = static_cast<int>(t.anchor);
    // No vertex array means a new entry. Since all the inputs are compared, an entry left by an
    // earlier object at the same address is either rebuilt or happens to be right.
    if (!c.vao || c.text != t.text || c.size != t.characterSize || c.alignment != alignment || c.anchor != anchor ||
        c.color != t.color) {
        const eng::TextLayout layout = font_->layout(t.text, t.characterSize, t.alignment);
        const Vec2 o = t.blockOrigin(layout.size);
        std::vector<float> v;
        v.reserve(layout.glyphs.size() * 6 * 9);
        const Vec4 col = t.color;
        for (const auto& g : layout.glyphs) {
            const Vec3 p[4] = {{g.min.x + o.x, g.min.y + o.y, 0}, {g.max.x + o.x, g.min.y + o.y, 0},
                               {g.max.x + o.x, g.max.y + o.y, 0}, {g.min.x + o.x, g.max.y + o.y, 0}};
            const Vec2 uv[4] = {{g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMin.x, g.uvMax.y}};
            for (int i : {0, 1, 2, 0, 2, 3})
                v.insert(v.end(), {p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, col.x, col.y, col.z, col.w});
        }
        // Made once for each text. The vertex array remembers the buffer's name, so refilling that
        // buffer later needs no new layout calls.
        if (!c.vao) {
            glGenVertexArrays(1, &c.vao);
            glGenBuffers(1, &c.vbo);
            glBindVertexArray(c.vao);
            glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
            setFlatLayout();
        }
        glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        c.count = static_cast<GLsizei>(v.size() / 9);
        c.text = t.text;
        c.size = t.characterSize;
        c.alignment = alignment;
        c.anchor = anchor;
        c.color = t.color;
    }
    // Stamped before the early return, so a text without visible glyphs is not swept away and laid
    // out again while it is in use.
    c.lastFrame = frames_;
    if (!c.count) return;
    const Mat4 model = t.transform().localToWorld();
    const Mat4 mvp = vp * model;
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flatU_.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform1i(flatU_.mode, 2);
    glUniform1i(flatU_.fog, s.fog ? 1 : 0);
    glUniform3fv(flatU_.fogColor, 1, glm::value_ptr(s.fogColor));
    glUniform1f(flatU_.fogStart, s.fogStart);
    glUniform1f(flatU_.fogEnd, s.fogEnd);
    // Fog by distance in the text's own space: the eye brought into it.
    const Vec3 eyeLocal = Vec3(glm::inverse(model) * Vec4(eye, 1));
    glUniform3fv(flatU_.cameraPos, 1, glm::value_ptr(eyeLocal));
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(c.vao);
    glDrawArrays(GL_TRIANGLES, 0, c.count);
    ++drawCalls_;
    glBindVertexArray(0);
}

void GlRenderer::sweepText() {
    // A text not drawn for a while has likely gone: its buffers go too, and
    // an object made at the same address lays its text out afresh.
    for (auto it = texts_.begin(); it != texts_.end();) {
        // render() sweeps every 600 frames, so the buffers go between 301 and 900 frames after the
        // text was last drawn.
        if (frames_ - it->second.lastFrame > 300) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Makes the target match the size and does nothing when it already does. A rebuild leaves
// framebuffer 0 and the new texture bound, so callers must bind their own afterwards.
void GlRenderer::ensureTarget(Target& t, int width, int height, bool depth) {
    if (t.fbo && t.width == width && t.height == height) return;
    releaseTarget(t);
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The blur and the glow read between texels and past the border. Linear filtering blends the
    // first, and clamping keeps the opposite edge from bleeding in.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // An incomplete target is logged and kept, so the same size is not built again every frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log_.error("GlRenderer: an offscreen target of " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not complete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Clears the ids and the size as well, so ensureTarget() sees an empty target and a second release
// deletes nothing.
void GlRenderer::releaseTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

// Reads the finished scene and writes the final picture into the frame's framebuffer. The glow
// goes from the scene to glowA_, then back and forth between glowA_ and glowB_, because a pass
// must not read the texture it is drawing into.
void GlRenderer::postEffects(const eng::RenderSettings& s) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(postVao_);
    const bool glow = quality_ >= 2 || s.post.glow;
    if (glow) {
        // The bright parts at a quarter of the size, blurred there: cheap and wide.
        const int down = 1 << std::clamp(s.post.glowDownRes, 0, 4);
        // glowDownRes counts halvings: 2 turns 1920 x 1080 into 480 x 270. The lower bound keeps a
        // tiny window from reaching 0.
        const int w = std::max(width_ / down, 1), h = std::max(height_ / down, 1);
        ensureTarget(glowA_, w, h, false);
        ensureTarget(glowB_, w, h, false);
        glViewport(0, 0, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, glowA_.fbo);
        glUseProgram(glowBright_.id);
        // Taken off each channel: 0.8 leaves 0.25 for the glow, and 0.5 leaves none.
        glUniform1f(brightThreshold_, 0.55f);
        glBindTexture(GL_TEXTURE_2D, scene_.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(blur_.id);
        const GLint step = blurStep_;
        const float size = std::clamp(s.post.glowSize, 0.1f, 8.0f);
        // Each round blurs across into glowB_ and then down into glowA_, so the result ends in
        // glowA_ whatever the number of rounds. More rounds widen the glow.
        for (int i = 0; i < std::clamp(s.post.glowIterations, 1, 8); ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, glowB_.fbo);
            glUniform2f(step, size / static_cast<float>(w), 0);
            glBindTexture(GL_TEXTURE_2D, glowA_.color);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindFramebuffer(GL_FRAMEBUFFER, glowA_.fbo);
            glUniform2f(step, 0, size / static_cast<float>(h));
            glBindTexture(GL_TEXTURE_2D, glowB_.color);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            drawCalls_ += 2;
        }
    }
    // ensureTarget() and the glow passes have changed both the framebuffer and the viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, windowFbo_);
    glViewport(0, 0, width_, height_);
    glUseProgram(post_.id);
    glUniform1i(postU_.glowOn, glow ? 1 : 0);
    glUniform1f(postU_.glowIntensity, s.post.glowIntensity);
    glUniform1f(postU_.vignette, s.vignette);
    glUniform1f(postU_.grain, s.grain);
    glUniform1f(postU_.blur, s.post.blur);
    // The frame number seeds the grain, so it moves and yet repeats exactly for the same frame.
    glUniform1ui(postU_.seed, static_cast<GLuint>(frames_));
    if (glow) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glowA_.color);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

// Blends one screen triangle over the frame, the grain as colour and the vignette as alpha: a
// pixel of 0.8 under a vignette of 0.5 and a grain of 0.02 becomes 0.8 * 0.5 + 0.02 = 0.42.
// Reading the frame as a texture is not needed for that.
void GlRenderer::vignetteAndGrain(const eng::RenderSettings& s) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    glBindVertexArray(postVao_);
    glUseProgram(overlay_.id);
    glUniform1f(overlayU_.vignette, s.vignette);
    glUniform1f(overlayU_.grain, s.grain);
    glUniform1ui(overlayU_.seed, static_cast<GLuint>(frames_));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Draws the queued lines into whatever framebuffer is bound, so in the chain they get the glow and
// the grain too. The queue is left alone here; render() empties it after the last camera.
void GlRenderer::flushWorldLines(const Mat4& vp) {
    if (lines_.empty()) return;
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flatU_.mvp, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(flatU_.mode, 0);
    glUniform1i(flatU_.fog, 0);
    glDisable(GL_DEPTH_TEST);  // paths show through walls: they are for debugging
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines_.size() * sizeof(float)), lines_.data(),
                 GL_STREAM_DRAW);
    // Nine floats a vertex and two vertices a line, so 18 floats make one line.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines_.size() / 9));
    ++drawCalls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Uploads all of the painter's vertices at once and draws them batch by batch in the order they
// were asked for, which is what puts later widgets on top.
void GlRenderer::paint2D(Painter2D& p) {
    if (p.empty()) return;
    // One unit is one pixel, with the origin at the bottom left. glScissor counts from the same
    // corner, so clip rectangles need no flipping.
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
    glUseProgram(flat_.id);
    glUniformMatrix4fv(flatU_.mvp, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform1i(flatU_.fog, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // The vertex must stay nine packed floats in the order of setFlatLayout(), since it is copied
    // as it is.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices_.size() * sizeof(Painter2D::Vertex)),
                 p.vertices_.data(), GL_STREAM_DRAW);
    for (const auto& c : p.commands_) {
        if (c.clip) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards, so partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21,
            // a width of 11. A clip that is empty has its negative width raised to 0.
            const GLint x = static_cast<GLint>(std::floor(c.clipRect.x));
            const GLint y = static_cast<GLint>(std::floor(c.clipRect.y));
            glScissor(x, y, std::max(0, static_cast<GLint>(std::ceil(c.clipRect.z)) - x),
                      std::max(0, static_cast<GLint>(std::ceil(c.clipRect.w)) - y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUniform1i(flatU_.mode, c.fill == Painter2D::Fill::Solid ? 0 : c.fill == Painter2D::Fill::Texture ? 1 : 2);
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : whiteTexture_);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        ++drawCalls_;
    }
    // A scissor left on would also clip later clears and passes.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Answers the picture as RGBA with the top row first. It reads the framebuffer bound at the
// moment, which after render() is the window's, so it belongs between render() and the buffer
// swap.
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

// Saves the picture that readPixels() answers. Folders are not created: a path that cannot be
// opened gives false, with the file's name in `error` when one is given.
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
