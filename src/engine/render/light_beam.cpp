/*
 * Builds the geometry of a light cone from the component's fields. awake() first brings impossible
 * sizes into range and then bakes them into a mesh through coneMesh(), so the fields must be set
 * before it runs. localBounds() works from the fields instead of the mesh.
 */
#include "engine/render/light_beam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

void LightBeam::describe(TypeBuilder<LightBeam>& t) {
    t.field("length", &LightBeam::length)
        .field("radiusStart", &LightBeam::radiusStart)
        .field("radiusEnd", &LightBeam::radiusEnd)
        .field("color", &LightBeam::color)
        .field("intensity", &LightBeam::intensity)
        .op("SetEnabled", &LightBeam::SetEnabled);
}

void LightBeam::awake() {
    if (length <= 0 || radiusStart < 0 || radiusEnd < 0) {
        log().warning("LightBeam: " + gameObject().path() + ": length must be above 0 and the radii not negative; fixed up");
        length = std::max(length, 0.1f);
        radiusStart = std::max(radiusStart, 0.0f);
        radiusEnd = std::max(radiusEnd, 0.0f);
    }
    // Baked once: changing the length or a radius later does not reshape the mesh.
    mesh_ = coneMesh(radiusStart, radiusEnd, length, 24);
}

Aabb LightBeam::localBounds() const {
    // The wider end decides the box, so a beam that narrows is covered too.
    const float r = std::max(radiusStart, radiusEnd);
    return {{-r, -r, 0}, {r, r, length}};
}

// Fewer than three segments are raised to three. The vertices lie in pairs, near end then far end,
// and the first pair is repeated at the end so that uv.x can reach 1 at the seam: 24 segments give
// 50 vertices.
std::shared_ptr<MeshData> coneMesh(float r0, float r1, float length, int segments) {
    auto m = std::make_shared<MeshData>();
    segments = std::max(segments, 3);
    // The slope of the side tilts each normal back towards the narrow end.
    const float slope = (r1 - r0) / std::max(length, 1e-4f);
    for (int i = 0; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        const Vec3 n = glm::normalize(Vec3(c, s, -slope));
        for (int end = 0; end < 2; ++end) {
            const float r = end ? r1 : r0;
            m->positions.push_back({c * r, s * r, end ? length : 0.0f});
            m->normals.push_back(n);
            m->uvs.push_back({static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(end)});
        }
    }
    for (int i = 0; i < segments; ++i) {
        // c and d are the same pair as a and b one step further round; the repeated seam pair
        // means no index has to wrap.
        const auto a = static_cast<std::uint32_t>(2 * i), b = a + 1, c = a + 2, d = a + 3;
        // Outward fronts: (b - a) x (c - a) points away from the axis.
        m->indices.insert(m->indices.end(), {a, c, b, c, d, b});
    }
    m->computeBounds();
    return m;
}

void registerLightBeam(TypeRegistry& registry) { registry.add<LightBeam>("LightBeam"); }

}  // namespace eng
