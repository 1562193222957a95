#pragma once
// LightBeam: the visible cone of light under a lamp or through a grating,
// drawn additively as a soft open cone along the object's +z (the way a
// Light shines): brightest at its start, fading to nothing at `length`, and
// soft at its edges where the eye looks along its surface. It lights
// nothing; a Light beside it does that. Headless it is only data.
//
// Level file fields (defaults): length (3), radiusStart (0.08), radiusEnd
// (0.9), color (warm white), intensity (0.2).

#include <memory>

#include "engine/render/components.h"

namespace eng {

class LightBeam : public Renderer {
public:
    static void describe(TypeBuilder<LightBeam>& t);
    void awake() override;

    float length = 3.0f;
    float radiusStart = 0.08f;
    float radiusEnd = 0.9f;
    Vec4 color{1.0f, 0.86f, 0.66f, 1.0f};
    float intensity = 0.2f;

    // The cone, built at awake: uv.y runs 0 at the start to 1 at the end.
    const std::shared_ptr<const MeshData>& meshData() const { return mesh_; }
    Aabb localBounds() const override;

private:
    std::shared_ptr<const MeshData> mesh_;
};

// An open cone (no caps) along +z from radius r0 at z 0 to r1 at z length,
// with outward normals; uv.x goes round, uv.y along.
std::shared_ptr<MeshData> coneMesh(float r0, float r1, float length, int segments);

void registerLightBeam(TypeRegistry& registry);

}  // namespace eng
