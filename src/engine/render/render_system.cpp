#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/level/registry.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/scene/world.h"

namespace eng {

// ---- settings -------------------------------------------------------------------

RenderSettings RenderSettings::read(const Json& j, const ReadContext& ctx) {
    RenderSettings s;
    if (!j.is_object()) {
        ctx.problem("expected an object with ambient, clearColor, fog, fogColor, fogStart, fogEnd, got " +
                    describeJson(j));
        return s;
    }
    const auto colour = [&](const Json& v, Vec3& out, const ReadContext& at) {
        Vec4 c(out, 1.0f);
        FieldCodec<Vec4>::read(v, c, at);
        out = Vec3(c);
    };
    for (const auto& [key, value] : j.items()) {
        const ReadContext at = ctx.at("." + key);
        if (key == "ambient")
            colour(value, s.ambient, at);
        else if (key == "clearColor")
            colour(value, s.clearColor, at);
        else if (key == "fog")
            FieldCodec<bool>::read(value, s.fog, at);
        else if (key == "fogColor")
            colour(value, s.fogColor, at);
        else if (key == "fogStart")
            FieldCodec<float>::read(value, s.fogStart, at);
        else if (key == "fogEnd")
            FieldCodec<float>::read(value, s.fogEnd, at);
        else if (key == "vignette" || key == "grain") {
            float& f = key == "vignette" ? s.vignette : s.grain;
            FieldCodec<float>::read(value, f, at);
            if (f < 0 || f > 1) at.problem("expected 0..1, got " + std::to_string(f));
        } else
            at.problem("unknown key; the render section has ambient, clearColor, fog, fogColor, fogStart, fogEnd, "
                       "vignette, grain");
    }
    if (s.fogEnd <= s.fogStart)
        ctx.at(".fogEnd").problem("must lie beyond fogStart (" + std::to_string(s.fogStart) + "), got " +
                                  std::to_string(s.fogEnd));
    return s;
}

void registerRenderSection(TypeRegistry& registry) {
    registry.addSection("render", [](const Json& j, ReadContext& ctx) { RenderSettings::read(j, ctx); });
}

// ---- frustum --------------------------------------------------------------------

Frustum Frustum::fromMatrix(const Mat4& m) {
    // Gribb and Hartmann: each plane is the fourth row plus or minus another.
    const auto row = [&m](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f.planes[0] = row(3) + row(0);
    f.planes[1] = row(3) - row(0);
    f.planes[2] = row(3) + row(1);
    f.planes[3] = row(3) - row(1);
    f.planes[4] = row(3) + row(2);
    f.planes[5] = row(3) - row(2);
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::intersects(const Vec3& min, const Vec3& max) const {
    for (const Vec4& p : planes) {
        // The corner of the box furthest along the plane's normal.
        const Vec3 v{p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z};
        if (glm::dot(Vec3(p), v) + p.w < 0) return false;
    }
    return true;
}

// ---- the system -----------------------------------------------------------------

void RenderSystem::sceneBuilt(World&, Scene& scene) {
    settings_ = {};
    if (const Json* j = scene.section("render")) {
        ReadContext quiet;  // checked when the level was read
        settings_ = RenderSettings::read(*j, quiet);
    }
}

namespace {
template <class T>
void prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
}  // namespace

void RenderSystem::track(Camera& c) {
    for (const auto& r : cameras_)
        if (r.get() == &c) return;
    cameras_.emplace_back(&c);
}

void RenderSystem::track(Light& l) {
    for (const auto& r : lights_)
        if (r.get() == &l) return;
    lights_.emplace_back(&l);
}

void RenderSystem::track(Renderer& r) {
    if (r.tracked_) return;
    r.tracked_ = true;
    renderers_.emplace_back(&r);
    ++rendererChanges_;
}

void RenderSystem::untrack(Renderer&) { ++rendererChanges_; }

void RenderSystem::track(ParticleSystem& p) {
    for (const auto& r : particles_)
        if (r.get() == &p) return;
    particles_.emplace_back(&p);
}

void RenderSystem::advanceParticles(float dt) {
    prune(particles_);
    for (const auto& p : particles_)
        if (p && p->isActiveAndEnabled()) p->simulate(dt);
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (const auto& r : cameras_)
        if (r && r->isActiveAndEnabled()) out.push_back(r.get());
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

std::vector<Light*> RenderSystem::lights() const {
    std::vector<Light*> out;
    for (const auto& r : lights_)
        if (r && r->isActiveAndEnabled()) out.push_back(r.get());
    return out;
}

std::vector<Renderer*> RenderSystem::renderers() const {
    std::vector<Renderer*> out;
    for (const auto& r : renderers_)
        if (r && r->isActiveAndEnabled()) out.push_back(r.get());
    return out;
}

Camera* RenderSystem::mainCamera() const {
    // The first of cameras() (in rising depth, the first enabled among
    // equals) that is tagged, else the first; asked every frame, so found
    // without building and sorting that list.
    Camera* tagged = nullptr;
    Camera* lowest = nullptr;
    for (const auto& r : cameras_) {
        Camera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!lowest || c->depth < lowest->depth) lowest = c;
        if ((!tagged || c->depth < tagged->depth) && c->gameObject().compareTag("MainCamera")) tagged = c;
    }
    return tagged ? tagged : lowest;
}

Vec2 RenderSystem::screenSize(const World& world) const {
    const Vec2 s = world.input().screenSize();
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

void RenderSystem::draw(World& world) {
    prune(cameras_);
    prune(lights_);
    updateVisibility(world);
    if (backend_) backend_->render(world, *this);
}

bool RenderSystem::seen(const Renderer& r, const std::vector<View>& views) const {
    if (!r.isActiveAndEnabled()) return false;
    const int layer = r.gameObject().layer();
    if (layer < 0 || layer >= 32) return false;
    bool looked = false;
    Aabb b;
    for (const View& v : views) {
        if ((static_cast<unsigned>(v.cullingMask) >> layer & 1u) == 0) continue;
        if (!looked) {
            b = r.worldBounds();
            looked = true;
        }
        if (v.frustum.intersects(b.min, b.max)) return true;
    }
    return false;
}

bool RenderSystem::seenByLastViews(const Renderer& r) const { return seen(r, views_); }

bool Renderer::isVisible() const {
    if (!owed_) return visible_;
    const RenderSystem* rs = world().system<RenderSystem>();
    return rs && rs->seenByLastViews(*this);
}

bool RenderSystem::heardStale(const World& world) const {
    return !heardValid_ || heardChanges_ != rendererChanges_ || heardStructure_ != world.structureVersion();
}

void RenderSystem::visit(Renderer& r, bool drawing, const std::vector<View>& previous) {
    GameObject& o = r.gameObject();
    if (!drawing && !o.hearsVisibility()) {
        r.owed_ = true;
        return;
    }
    // One that was left alone takes up its last answer first, so a
    // listener joining it hears only what changes from here.
    if (r.owed_) {
        r.visible_ = seen(r, previous);
        r.owed_ = false;
    }
    const bool now = seen(r, views_);
    if (now) ++visibleCount_;
    if (now == r.visible_) return;
    r.visible_ = now;
    // An inactive object hears nothing; its renderer simply counts as unseen.
    if (!o.activeInHierarchy() || o.destroyed()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : o.components())
        if (!c->destroyed()) targets.emplace_back(c.get());
    for (const auto& t : targets) {
        if (!t) continue;
        if (now)
            t->onBecameVisible();
        else
            t->onBecameInvisible();
    }
}

void RenderSystem::updateVisibility(World& world) {
    const Vec2 screen = screenSize(world);
    // The two view lists trade places, so a frame allocates none.
    previousViews_.swap(views_);
    views_.clear();
    const std::vector<View>& previous = previousViews_;
    // A renderer is seen when any view sees it, so the views need no depth order.
    for (const auto& r : cameras_) {
        const Camera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        views_.push_back({c->cullingMask, Frustum::fromMatrix(c->projectionMatrix(screen.x / screen.y) * c->viewMatrix())});
    }

    // Without a back end nothing is drawn: a renderer matters only to the
    // components that hear it come and go.
    const bool drawing = backend_ != nullptr;
    visibleCount_ = 0;
    // Hooks may enable or create renderers; those join the list and are
    // looked at next frame.
    const std::size_t count = renderers_.size();
    // Headless with the listening renderers known, only those are looked
    // at. Should a hook change what is known, the rest of the frame goes
    // over every renderer from there on, as a frame with nothing known does.
    std::size_t from = 0;
    bool everyOne = drawing || heardStale(world);
    if (!everyOne) {
        for (const std::size_t i : heard_) {
            Renderer* r = i < count ? renderers_[i].get() : nullptr;
            if (!r || heardStale(world)) {
                everyOne = true;
                break;
            }
            visit(*r, drawing, previous);
            from = i + 1;
        }
        everyOne = everyOne || heardStale(world);
    }
    if (!everyOne) {
        // The others stayed active and enabled (leaving would have made the
        // list stale), so only a listened-to one can be due to leave.
        const auto leaves = [this](std::size_t i) {
            const Renderer& r = *renderers_[i];
            return !r.isActiveAndEnabled() && !(r.visible_ && !r.owed_);
        };
        if (std::none_of(heard_.begin(), heard_.end(), leaves)) return;
        from = count;
    }
    const std::uint64_t structure = world.structureVersion();
    const std::uint64_t changes = rendererChanges_;
    for (std::size_t i = from; i < count; ++i)
        if (Renderer* r = renderers_[i].get()) visit(*r, drawing, previous);
    std::erase_if(renderers_, [](const Ref<Renderer>& r) {
        if (!r) return true;
        if (r->isActiveAndEnabled() || (r->visible_ && !r->owed_)) return false;
        r->tracked_ = false;  // tracked again when it is next enabled
        return true;
    });
    heard_.clear();
    heardValid_ = false;
    if (drawing) return;
    for (std::size_t i = 0; i < renderers_.size(); ++i)
        if (renderers_[i]->gameObject().hearsVisibility()) heard_.push_back(i);
    // What the walk's hooks changed is looked at again next frame.
    heardValid_ = structure == world.structureVersion() && changes == rendererChanges_;
    heardStructure_ = structure;
    heardChanges_ = changes;
}

}  // namespace eng
