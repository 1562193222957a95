/*
 * Three switches for the camera's post-effects. Each component writes its fields into the render
 * system's shared settings when enabled and clears its own flag or strength when disabled. Nothing
 * is copied in between, so a field changed while the component is enabled takes effect at the next
 * enabling.
 */
#include "effects/camera_post_effects.h"

#include <algorithm>

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace {

// Null when the world has no render system; the callers then do nothing.
eng::RenderSettings::PostEffects* post(eng::World& world) {
    auto* rs = world.system<eng::RenderSystem>();
    return rs ? &rs->settings().post : nullptr;
}

}  // namespace

void QuickGlow::describe(eng::TypeBuilder<QuickGlow>& t) {
    t.field("BlurMaterial", &QuickGlow::BlurMaterial)
        .field("AddMaterial", &QuickGlow::AddMaterial)
        .field("Iterations", &QuickGlow::Iterations)
        .field("DownRes", &QuickGlow::DownRes)
        .field("Size", &QuickGlow::Size)
        .field("Intensity", &QuickGlow::Intensity);
}

void QuickGlow::onEnable() {
    if (auto* p = post(world())) {
        p->glow = true;
        // Level values are held to these ranges before they reach the settings: Iterations 20
        // becomes 8, and DownRes -1 becomes 0, which means no reduction.
        p->glowIntensity = std::clamp(Intensity, 0.0f, 4.0f);
        p->glowIterations = std::clamp(Iterations, 1, 8);
        p->glowDownRes = std::clamp(DownRes, 0, 4);
        p->glowSize = std::clamp(Size, 0.1f, 8.0f);
    }
}

void QuickGlow::onDisable() {
    // The other glow values stay behind; onEnable writes them all again before they are next used.
    if (auto* p = post(world())) p->glow = false;
}

void SimpleBlur::describe(eng::TypeBuilder<SimpleBlur>& t) { t.field("background", &SimpleBlur::background); }

void SimpleBlur::onEnable() {
    if (auto* p = post(world())) p->blur = 1.0f;
}

void SimpleBlur::onDisable() {
    if (auto* p = post(world())) p->blur = 0.0f;
}

void ReplacementShaderEffect::describe(eng::TypeBuilder<ReplacementShaderEffect>& t) {
    t.field("ReplacementShader", &ReplacementShaderEffect::ReplacementShader)
        .field("OverDrawColor", &ReplacementShaderEffect::OverDrawColor);
}

void ReplacementShaderEffect::onEnable() {
    if (auto* p = post(world())) {
        p->replacement = true;
        p->overDrawColor = OverDrawColor;
    }
}

void ReplacementShaderEffect::onDisable() {
    if (auto* p = post(world())) p->replacement = false;
}
