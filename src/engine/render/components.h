#pragma once
// The drawable and viewing components of a scene:
//   MeshRenderer  a primitive shape or a triangle list with a material
//   TextMesh      a line or block of text standing in the world (clocks, signs)
//   Camera        a view of the scene; the main one draws it, others draw on top
//   Light         the directional, point and spot lights a level places
// They hold data only; drawing is the front end's (see render_system.h),
// so the same scene runs headless.

#include <memory>
#include <string>
#include <vector>

#include "engine/level/registry.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace eng {

class RenderSystem;

// Something that is drawn and can be seen by a camera. The render system
// tells the object's components when it comes into view of an enabled
// camera and when it leaves it (onBecameVisible / onBecameInvisible).
class Renderer : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    // Bounds in the object's own space (before its transform).
    virtual Aabb localBounds() const = 0;
    Aabb worldBounds() const;
    // Whether some enabled camera saw it in the last drawn frame.
    bool isVisible() const;
    void SetEnabled(bool on) { setEnabled(on); }

    // Grows every bounds so large that it is never culled (an object that
    // must stay drawn while it is a hint, say); false gives the real bounds back.
    void setAlwaysVisible(bool always) { alwaysVisible_ = always; }
    bool alwaysVisible() const { return alwaysVisible_; }

private:
    friend class RenderSystem;
    bool visible_ = false;
    bool owed_ = false;  // not worked out in the last frame: isVisible() does it
    bool tracked_ = false;
    bool alwaysVisible_ = false;
};

class MeshRenderer : public Renderer {
public:
    static void describe(TypeBuilder<MeshRenderer>& t);
    void awake() override;

    // ---- scene-set ----
    MeshShape mesh = MeshShape::Box;
    Vec3 size{1, 1, 1};      // scales the shape before the object's transform
    Vec3 center{0, 0, 0};    // moves it
    // Mesh "Triangles": "vertices" [[x, y, z], ...] and "indices", three per
    // triangle, the front being where (b - a) x (c - a) points (as for a
    // MeshCollider), with optional "uvs", one per vertex.
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::vector<Vec2> uvs;
    Asset<Material> material;     // none: plain white
    Vec4 color{1, 1, 1, 1};       // multiplies the material's colour

    // ---- run time ----
    const std::shared_ptr<const MeshData>& meshData() const { return mesh_; }
    void setMesh(MeshShape shape);
    void setTriangles(std::vector<Vec3> v, std::vector<int> i, std::vector<Vec2> uv = {});
    // The shared material (the asset itself).
    const Asset<Material>& sharedMaterial() const { return material; }
    void setSharedMaterial(Asset<Material> m);
    // This renderer's own copy of its material, made on first use, so that
    // changing it (an offset, a colour) touches no other renderer.
    Material& instanceMaterial();
    // The material and size as drawn.
    const Material& drawnMaterial() const;
    Mat4 meshToObject() const;
    Aabb localBounds() const override;

    void SetColor(const std::string& hex);  // "#rrggbb": the tint

private:
    void rebuild();
    std::shared_ptr<const MeshData> mesh_;
    bool ownsMaterial_ = false;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// Text facing back along the object's -z, so it reads from in front of the
// object (a camera looking along its +z at it). `characterSize` is the
// height of one line in metres.
class TextMesh : public Renderer {
public:
    static void describe(TypeBuilder<TextMesh>& t);
    void SetText(const std::string& value) { text = value; }

    std::string text;
    float characterSize = 0.2f;
    Vec4 color{1, 1, 1, 1};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;

    // Where the block's top left corner sits in object space (x, y), from
    // the anchor and the measured size.
    Vec2 blockOrigin(Vec2 blockSize) const;
    // Measured again only when the text, the size or the font changes.
    Aabb localBounds() const override;

private:
    Vec2 measure() const;
    mutable std::string measuredText_;
    mutable float measuredSize_ = -1;
    mutable const void* measuredFont_ = nullptr;
    mutable bool measuredValid_ = false;
    mutable Vec2 measured_{0, 0};
};

enum class CameraClear { Color, Depth, Nothing };

class Camera : public Component {
public:
    static void describe(TypeBuilder<Camera>& t);
    void onEnable() override;

    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    float depth = 0;               // cameras draw in rising depth order
    CameraClear clearFlags = CameraClear::Color;
    int cullingMask = -1;          // the layers it draws, one bit each

    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    void SetEnabled(bool on) { setEnabled(on); }
    void SetNearClipPlane(float d) { nearClipPlane = d; }

    bool seesLayer(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer & 1u) != 0;
    }

    // The main camera: the enabled one tagged "MainCamera" with the lowest
    // depth, else the enabled camera with the lowest depth; null if none.
    static Camera* main(const World& world);

    // World to GL eye space: the world is left-handed (+z forward), GL
    // looks down -z, so the view flips z.
    Mat4 viewMatrix() const;
    // GL clip space (-1..1 depth) for the given width / height.
    Mat4 projectionMatrix(float aspect) const;

    // Pixels have their origin at the bottom left of the screen.
    Vec2 screenSize() const;
    // x, y in pixels; z the distance in front of the camera (negative behind).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    struct Ray {
        Vec3 origin;
        Vec3 direction;  // unit length
    };
    Ray screenPointToRay(Vec2 pixel) const;
    Ray viewportPointToRay(Vec2 viewport) const;  // (0, 0) bottom left .. (1, 1) top right
};

enum class LightType { Directional, Point, Spot };

// Lights shine along the object's forward (+z) axis. In level files the
// kind is "lightType" ("type" is the loader's own key).
class Light : public Component {
public:
    static void describe(TypeBuilder<Light>& t);
    void onEnable() override;

    LightType type = LightType::Point;
    Vec4 color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot: where the light falls to nothing
    float spotAngle = 30.0f;  // spot: full cone angle, degrees
    // The key light of its room: the one whose shadows are drawn (the
    // nearest such light to the camera). A point light's shadows fall
    // within a wide cone below it, as from a lamp hung from the ceiling.
    bool shadows = false;

    void SetIntensity(float v) { intensity = v; }
    void SetEnabled(bool on) { setEnabled(on); }
};

void registerRenderComponents(TypeRegistry& registry);

}  // namespace eng
