/*
 * Registers renderers, cameras and lights with the world's render system as they are enabled, and
 * works out the meshes, materials, bounds and matrices that drawing and picking need. A mesh
 * renderer turns its scene fields into a cached mesh at awake, and size and center are applied on
 * top of that mesh when bounds or matrices are asked for. Text goes from a cached measurement to a
 * corner offset to a box, and both kinds of box reach world space through the shared base class. A
 * camera builds its matrices afresh from its fields and pose, and the screen and ray conversions
 * combine the two.
 */
#include "engine/render/components.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace eng {

namespace {
// Null when the world has no such system, so callers test the result before using it.
RenderSystem* renderSystem(const World& w) { return w.system<RenderSystem>(); }

// Built once on first use and shared by every renderer without a material, hence const:
// instanceMaterial() copies it before handing out anything that can be changed.
const Material& plainMaterial() {
    static const Material m = [] {
        Material p;
        p.name = "(default)";
        return p;
    }();
    return m;
}
}  // namespace

// ---- Renderer ------------------------------------------------------------------

void Renderer::onEnable() {
    // A subclass that overrides onEnable must still call this one, or the render system is not
    // told of it.
    if (auto* rs = renderSystem(world())) rs->track(*this);
}

void Renderer::onDisable() {
    if (auto* rs = renderSystem(world())) rs->untrack(*this);
}

Aabb Renderer::worldBounds() const {
    // This box is fixed around the world origin, 5000 units each way, and does not follow the
    // object's transform.
    if (alwaysVisible_) return {Vec3(-5000.0f), Vec3(5000.0f)};
    return localBounds().transformed(transform().localToWorld());
}

// ---- MeshRenderer ---------------------------------------------------------------

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("center", &MeshRenderer::center)
        .field("vertices", &MeshRenderer::vertices)
        .field("indices", &MeshRenderer::indices)
        .field("uvs", &MeshRenderer::uvs)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .op("SetColor", &MeshRenderer::SetColor)
        .op("SetEnabled", &MeshRenderer::SetEnabled);
}

void MeshRenderer::awake() { rebuild(); }

// The only place that sets mesh_. Code that writes mesh, vertices, indices or uvs directly after
// awake keeps the old mesh until setMesh or setTriangles runs this again.
void MeshRenderer::rebuild() {
    if (mesh != MeshShape::Triangles) {
        mesh_ = primitiveMesh(mesh);
        return;
    }
    std::string error;
    mesh_ = buildTriangleMesh(vertices, indices, uvs, &error);
    // A bad triangle list is logged with the object's path and does not stop the scene; mesh_
    // keeps whatever the builder returned.
    if (!error.empty()) log().error("MeshRenderer: " + gameObject().path() + ": " + error);
}

void MeshRenderer::setMesh(MeshShape shape) {
    mesh = shape;
    rebuild();
}

void MeshRenderer::setTriangles(std::vector<Vec3> v, std::vector<int> i, std::vector<Vec2> uv) {
    // Set before rebuild(), which chooses between a primitive and the lists by this value. All
    // three lists are replaced, so a call without uv drops the earlier uvs.
    mesh = MeshShape::Triangles;
    vertices = std::move(v);
    indices = std::move(i);
    uvs = std::move(uv);
    rebuild();
}

void MeshRenderer::setSharedMaterial(Asset<Material> m) {
    material = std::move(m);
    // The new material belongs to others as well, so the next instanceMaterial() has to copy it
    // again rather than edit it in place.
    ownsMaterial_ = false;
}

Material& MeshRenderer::instanceMaterial() {
    // The first call replaces material with the copy, so sharedMaterial() returns that copy from
    // then on. Later calls give the same object until setSharedMaterial() clears the flag.
    if (!ownsMaterial_) {
        auto copy = std::make_shared<Material>(material ? *material : plainMaterial());
        copy->name += " (Instance)";
        material = std::move(copy);
        ownsMaterial_ = true;
    }
    return *material;
}

const Material& MeshRenderer::drawnMaterial() const { return material ? *material : plainMaterial(); }

Mat4 MeshRenderer::meshToObject() const {
    // The scale acts first, then the move, so center is not multiplied by size: with size 2 and
    // center 1 on x, a vertex at 0.5 lands at 2.
    return glm::scale(glm::translate(Mat4(1.0f), center), size);
}

Aabb MeshRenderer::localBounds() const {
    // Without a mesh the box is a single point at center.
    if (!mesh_) return {center, center};
    return mesh_->bounds.transformed(meshToObject());
}

void MeshRenderer::SetColor(const std::string& hex) {
    Problems problems;
    ReadContext ctx;
    ctx.problems = &problems;
    // Parsed into a copy, so a string that cannot be read leaves the current tint as it was.
    Vec4 c = color;
    FieldCodec<Vec4>::read(Json(hex), c, ctx);
    if (!problems.empty()) {
        log().error("MeshRenderer: " + gameObject().path() + ": SetColor: " + problems.all().front().what);
        return;
    }
    color = c;
}

// ---- TextMesh -------------------------------------------------------------------

void TextMesh::describe(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("characterSize", &TextMesh::characterSize)
        .field("color", &TextMesh::color)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .op("SetText", &TextMesh::SetText)
        .op("SetEnabled", &TextMesh::SetEnabled);
}

Vec2 TextMesh::blockOrigin(Vec2 s) const {
    // Relies on TextAnchor being declared row by row, three to a row. LowerCenter is 7, giving
    // column 1 and row 2, so the top left corner sits at (-width / 2, height) and the block stands
    // above the anchor point.
    const int a = static_cast<int>(anchor);
    const int col = a % 3, row = a / 3;
    const float x = col == 0 ? 0.0f : col == 1 ? -s.x * 0.5f : -s.x;
    const float y = row == 0 ? 0.0f : row == 1 ? s.y * 0.5f : s.y;
    return {x, y};
}

Aabb TextMesh::localBounds() const {
    const Vec2 s = measure();
    const Vec2 o = blockOrigin(s);
    // The origin is the top edge, so the box extends downwards from it: a 2 by 1 block anchored
    // MiddleCenter spans -1..1 by -0.5..0.5. The small depth keeps flat text from having a box of
    // no thickness.
    return {{o.x, o.y - s.y, -0.01f}, {o.x + s.x, o.y, 0.01f}};
}

Vec2 TextMesh::measure() const {
    auto font = Font::standard();
    // The font pointer is part of the key, so a guess made without a font is dropped once one is
    // there. The valid flag keeps the initial values from passing for a measurement.
    if (measuredValid_ && measuredFont_ == font.get() && measuredSize_ == characterSize && measuredText_ == text)
        return measured_;
    Vec2 s{0, 0};
    if (font) {
        s = font->measure(text, characterSize);
    } else {
        // No font: a generous guess, so that culling errs on the side of drawing.
        std::size_t longest = 0, run = 0, lines = 1;
        // Counts bytes, so multi-byte characters widen the guess. "12:30\nOK" at size 0.2 has a
        // longest run of 5 and 2 lines, giving 0.7 by 0.4; empty text still counts as one line.
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                run = 0;
            } else {
                longest = std::max(longest, ++run);
            }
        }
        s = {static_cast<float>(longest) * characterSize * 0.7f, static_cast<float>(lines) * characterSize};
    }
    measuredText_ = text;
    measuredSize_ = characterSize;
    measuredFont_ = font.get();
    measuredValid_ = true;
    measured_ = s;
    return s;
}

// ---- Camera ---------------------------------------------------------------------

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("cullingMask", &Camera::cullingMask)
        .op("SetFieldOfView", &Camera::SetFieldOfView)
        .op("SetNearClipPlane", &Camera::SetNearClipPlane)
        .op("SetEnabled", &Camera::SetEnabled);
}

void Camera::onEnable() {
    if (auto* rs = renderSystem(world())) rs->track(*this);
}

Camera* Camera::main(const World& world) {
    if (auto* rs = renderSystem(world)) return rs->mainCamera();
    return nullptr;
}

Mat4 Camera::viewMatrix() const {
    // Built from position and rotation alone, so scale on the object does not distort the view.
    const Mat4 pose = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The flip comes after the inverse, in camera space: a point 5 units ahead has z = 5 there and
    // ends at -5.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // The limits keep the projection finite whatever the fields hold: no zero or 180 degree angle,
    // a near plane above zero and a far plane beyond it. Near 10 with far 5 gives a far plane of
    // 10.01.
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n * 1.001f);
    // A zero or NaN aspect, as from a 0 by 0 screen, fails the comparison and becomes 1.
    return glm::perspective(fov * kDeg2Rad, aspect > 0 ? aspect : 1.0f, n, f);
}

Vec2 Camera::screenSize() const { return world().input().screenSize(); }

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
    const Vec2 s = screenSize();
    const Vec4 clip = projectionMatrix(s.x / s.y) * viewMatrix() * Vec4(p, 1.0f);
    // Measured along the forward axis, not straight to the point. Behind the camera clip.w is
    // negative and x and y come out mirrored, so callers should check the sign of this first.
    const float depthAhead = glm::dot(p - transform().position(), transform().forward());
    // A point in the camera's own plane has no projection; the screen centre stands in for a
    // division by almost zero.
    if (std::abs(clip.w) < 1e-8f) return {s * 0.5f, depthAhead};
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc * 0.5f + 0.5f) * s, depthAhead};
}

Camera::Ray Camera::viewportPointToRay(Vec2 v) const {
    const Vec2 s = screenSize();
    const Mat4 inv = glm::inverse(projectionMatrix(s.x / s.y) * viewMatrix());
    const Vec2 ndc = v * 2.0f - 1.0f;
    // The same point on the near (-1) and far (1) clip planes, taken back to world space. Each
    // needs its own divide by w before the two can be subtracted.
    Vec4 a = inv * Vec4(ndc, -1, 1);
    Vec4 b = inv * Vec4(ndc, 1, 1);
    const Vec3 near = Vec3(a) / a.w;
    const Vec3 far = Vec3(b) / b.w;
    // The ray starts on the near plane, not at the camera, so distances along it are counted from
    // there.
    return {near, glm::normalize(far - near)};
}

Camera::Ray Camera::screenPointToRay(Vec2 pixel) const { return viewportPointToRay(pixel / screenSize()); }

// ---- Light ----------------------------------------------------------------------

void Light::describe(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .op("SetIntensity", &Light::SetIntensity)
        .op("SetEnabled", &Light::SetEnabled);
}

void Light::onEnable() {
    if (auto* rs = renderSystem(world())) rs->track(*this);
}

void registerRenderComponents(TypeRegistry& registry) {
    // These tables pair each enumerator with its registered name; a new enumerator needs a row
    // here to have one.
    registry.addEnum<MeshShape>({{"Box", MeshShape::Box},
                                 {"Sphere", MeshShape::Sphere},
                                 {"Capsule", MeshShape::Capsule},
                                 {"Cylinder", MeshShape::Cylinder},
                                 {"Plane", MeshShape::Plane},
                                 {"Quad", MeshShape::Quad},
                                 {"Triangles", MeshShape::Triangles}});
    registry.addEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                  {"UpperCenter", TextAnchor::UpperCenter},
                                  {"UpperRight", TextAnchor::UpperRight},
                                  {"MiddleLeft", TextAnchor::MiddleLeft},
                                  {"MiddleCenter", TextAnchor::MiddleCenter},
                                  {"MiddleRight", TextAnchor::MiddleRight},
                                  {"LowerLeft", TextAnchor::LowerLeft},
                                  {"LowerCenter", TextAnchor::LowerCenter},
                                  {"LowerRight", TextAnchor::LowerRight}});
    registry.addEnum<TextAlignment>(
        {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
    registry.addEnum<CameraClear>(
        {{"Color", CameraClear::Color}, {"Depth", CameraClear::Depth}, {"Nothing", CameraClear::Nothing}});
    registry.addEnum<LightType>(
        {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<TextMesh>("TextMesh");
    registry.add<Camera>("Camera");
    registry.add<Light>("Light");
}

}  // namespace eng
