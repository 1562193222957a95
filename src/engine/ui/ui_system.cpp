/*
 * Keeps sorted lists of refs to a world's canvases, selectables and event systems, and works out
 * from the object tree where things lie and what is drawn. Layout starts at rootFrame and applies
 * childFrame once per level, in frameOf for a single object and in visit for a whole tree.
 * drawList runs visit on each active root canvas and sorts the result; hit reads that list
 * backwards, and reachable joins the two. frameOf needs the world pointer that of, animate or
 * drawList stored earlier. Layout is worked out afresh on each call.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <numeric>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace eng {

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::of(World& world) {
    UiSystem* s = world.system<UiSystem>();
    if (!s) s = &world.addSystem<UiSystem>();
    s->world_ = &world;
    return *s;
}

Vec2 UiSystem::screenSize(const World& world) const { return world.input().screenSize(); }

namespace {
template <class T>
void addRef(std::vector<Ref<T>>& list, T& item) {
    // Dead refs must go before the search below, because its comparison dereferences the entries
    // it meets. Dropping the item too means that adding it twice leaves one entry.
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
    // Keeps the list sorted by instance id, so an item removed and added again returns to its old
    // place: with ids 3 and 9 listed, 7 goes between them.
    auto pos = std::upper_bound(list.begin(), list.end(), item.instanceId(),
                                [](std::uint32_t id, const Ref<T>& r) { return id < r->instanceId(); });
    list.insert(pos, Ref<T>(&item));
}

template <class T>
void removeRef(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}
}  // namespace

void UiSystem::addCanvas(Canvas& c) { addRef(canvases_, c); }
void UiSystem::removeCanvas(Canvas& c) { removeRef(canvases_, c); }
void UiSystem::addSelectable(Selectable& s) { addRef(selectables_, s); }
void UiSystem::removeSelectable(Selectable& s) { removeRef(selectables_, s); }
void UiSystem::addEventSystem(EventSystem& e) { addRef(eventSystems_, e); }
void UiSystem::removeEventSystem(EventSystem& e) { removeRef(eventSystems_, e); }

// Several may be registered; the active one with the lowest instance id wins, by the order addRef
// keeps.
EventSystem* UiSystem::currentEventSystem() const {
    for (const auto& r : eventSystems_)
        if (EventSystem* e = r.get(); e && e->isActiveAndEnabled()) return e;
    return nullptr;
}

std::vector<Canvas*> UiSystem::rootCanvases() const {
    std::vector<Canvas*> out;
    for (const auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<Selectable*> UiSystem::selectables() const {
    std::vector<Selectable*> out;
    for (const auto& r : selectables_)
        if (Selectable* s = r.get()) out.push_back(s);
    return out;
}

// A graphic already listed is not added again: a second entry would step its fade twice a frame.
void UiSystem::fadeStarted(Graphic& g) {
    for (const auto& r : fading_)
        if (r.get() == &g) return;
    fading_.emplace_back(&g);
}

void UiSystem::animate(World& world, float) {
    world_ = &world;
    const float dt = world.time().unscaledDeltaTime;
    // By index: a look's fade never changes the list, and this runs every frame.
    const std::uint64_t structure = world.structureVersion();
    for (std::size_t i = 0; i < selectables_.size(); ++i)
        if (Selectable* s = selectables_[i].get(); s && s->isActiveAndEnabled()) s->pollLook(structure);
    // The steps run over a copy, so a fade that starts during a step can add to fading_ without
    // upsetting this loop.
    const auto fading = fading_;
    for (const auto& r : fading)
        if (Graphic* g = r.get()) g->stepFade(dt);
    std::erase_if(fading_, [](const Ref<Graphic>& r) { return !r || !r->fading(); });
}

// ---- layout ------------------------------------------------------------------------------

UiFrame rootFrame(Canvas& canvas, const Vec2& screen) {
    UiFrame f;
    f.valid = true;
    f.canvas = &canvas;
    const float s = canvas.scaleFor(screen);
    f.scale = Vec2(s, s);
    f.parentScale = f.scale;
    f.offset = Vec2(0, 0);
    // One layout unit covers s pixels, so a 1920×1080 screen at scale 2 gives a local rect of
    // 960×540.
    f.local = UiRect{{0, 0}, screen / s};
    f.screen = UiRect{{0, 0}, screen};
    return f;
}

UiFrame childFrame(const UiFrame& parent, const GameObject& child) {
    UiFrame f;
    f.valid = parent.valid;
    f.canvas = parent.canvas;
    // Leaves out the child's own scale, because anchoredPosition counts in the parent's units.
    // ScrollRect divides pixel distances by this.
    f.parentScale = parent.scale;
    const UiRect& p = parent.local;
    Vec2 pivot;
    if (const auto* rt = child.getComponent<RectTransform>()) {
        const Vec2 aMin = p.min + rt->anchorMin * p.size();
        const Vec2 aMax = p.min + rt->anchorMax * p.size();
        // Anchors are fractions of the parent rect, and sizeDelta adds to the span between them.
        // In a parent running from 0 to 100, anchors 0 and 1 with sizeDelta -20 give size 80; with
        // pivot 0.5 and no anchoredPosition, the pivot lies at 50 and the rect runs from 10 to 90.
        const Vec2 size = (aMax - aMin) + rt->sizeDelta;
        pivot = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
        f.local = UiRect{pivot - size * rt->pivot, pivot - size * rt->pivot + size};
    } else {
        // An object without a RectTransform takes its parent's whole rect and scales about its
        // centre.
        f.local = p;
        pivot = p.center();
    }
    const Vec3& s3 = child.transform().localScale();
    const Vec2 k(s3.x, s3.y);
    // Shifts the offset so that scaling leaves the pivot where it was on screen. With parent scale
    // 2, parent offset 0, pivot 50 and k 0.5, the offset is 50 and the scale 1, so the pivot stays
    // at pixel 100.
    f.offset = parent.offset + parent.scale * (Vec2(1, 1) - k) * pivot;
    f.scale = parent.scale * k;
    const Vec2 a = f.offset + f.scale * f.local.min;
    const Vec2 b = f.offset + f.scale * f.local.max;
    // A negative scale swaps the two corners, so they are put back in order.
    f.screen = UiRect{glm::min(a, b), glm::max(a, b)};
    return f;
}

UiFrame UiSystem::frameOf(const GameObject& object) const {
    // The chain from the root canvas down to the object.
    std::vector<const GameObject*> chain;
    const GameObject* rootObj = nullptr;
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        // The walk goes on past the first canvas found, so the topmost one is kept and layout
        // starts from it.
        if (Canvas* c = o->getComponent<Canvas>()) {
            root = c;
            rootObj = o;
        }
    }
    if (!root || !world_) return {};
    while (!chain.empty() && chain.back() != rootObj) chain.pop_back();
    UiFrame f = rootFrame(*root, screenSize(*world_));
    chain.pop_back();  // the root canvas itself
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it);
    return f;
}

// Walks upwards, nearest group first. A group's own interactable counts before its
// ignoreParentGroups ends the walk, so a group that ignores its parents can still refuse.
bool UiSystem::groupsAllowInteraction(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (const auto* g = o->getComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

// What an object inherits on the way down. visit changes a copy, so a group or mask affects its
// own subtree and not its siblings.
struct UiSystem::Ctx {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    UiRect clip;
    int sortingOrder = 0;
    Canvas* canvas = nullptr;
    bool raycast = true;
};

void UiSystem::visit(GameObject& o, const UiFrame& frame, const Ctx& parentCtx, std::vector<UiItem>& out,
                     std::vector<std::size_t>& order) const {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    Ctx ctx = parentCtx;
    if (Canvas* c = o.getComponent<Canvas>(); c && c != parentCtx.canvas) {
        if (!c->enabled()) return;  // a disabled canvas hides all it holds
        // The first canvas of a tree sorts itself whatever its overrideSorting. A nested one
        // without it keeps the inherited order, yet its raycast flag below still counts.
        if (c->overrideSorting || !parentCtx.canvas) {
            ctx.sortingOrder = c->sortingOrder;
            ctx.canvas = c;
        }
        ctx.raycast = ctx.raycast && c->raycast;
    }
    if (const auto* g = o.getComponent<CanvasGroup>(); g && g->enabled()) {
        // Replaces the inherited values rather than combining them; otherwise alphas multiply, so
        // 0.5 inside 0.5 gives 0.25.
        if (g->ignoreParentGroups) {
            ctx.alpha = g->alpha;
            ctx.interactable = g->interactable;
            ctx.blocks = g->blocksRaycasts;
        } else {
            ctx.alpha *= g->alpha;
            ctx.interactable = ctx.interactable && g->interactable;
            ctx.blocks = ctx.blocks && g->blocksRaycasts;
        }
    }
    if (const auto* m = o.getComponent<RectMask2D>(); m && m->enabled()) {
        // The first mask has no earlier clip to intersect with and takes its whole rect. This
        // comes before the graphics loop, so a mask also clips graphics on its own object.
        ctx.clip = ctx.clipped ? ctx.clip.intersect(frame.screen) : frame.screen;
        ctx.clipped = true;
    }
    for (Graphic* g : o.getComponents<Graphic>()) {
        if (!g->enabled()) continue;
        UiItem item;
        item.graphic = g;
        item.object = &o;
        item.rect = frame.screen;
        item.clipped = ctx.clipped;
        item.clip = ctx.clip;
        item.groupAlpha = ctx.alpha;
        item.color = g->color * g->tint();
        item.color.w *= ctx.alpha;
        item.sortingOrder = ctx.sortingOrder;
        item.canvas = ctx.canvas;
        item.raycastable = g->raycastTarget && ctx.blocks && ctx.raycast;
        item.interactable = ctx.interactable;
        order.push_back(out.size());
        out.push_back(item);
    }
    for (Transform* t : o.transform().children()) {
        GameObject& child = t->gameObject();
        visit(child, childFrame(frame, child), ctx, out, order);
    }
}

std::vector<UiItem> UiSystem::drawList(World& world) const {
    world_ = &world;
    std::vector<UiItem> items;
    std::vector<std::size_t> order;
    const Vec2 screen = screenSize(world);
    for (const auto& r : canvases_) {
        Canvas* c = r.get();
        // Nested canvases are skipped because visit reaches them through their root; starting from
        // them too would list their graphics twice.
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        Ctx ctx;
        visit(c->gameObject(), rootFrame(*c, screen), ctx, items, order);
    }
    // Stable: canvases of equal order keep creation order, items keep tree order.
    std::stable_sort(items.begin(), items.end(),
                     [](const UiItem& a, const UiItem& b) { return a.sortingOrder < b.sortingOrder; });
    return items;
}

bool UiSystem::reachable(World& world, const GameObject& object) const {
    if (!object.activeInHierarchy()) return false;
    const std::vector<UiItem> items = drawList(world);
    // Finds the first graphic on the object itself. An object with graphics on its children alone
    // gives false.
    const auto own = std::find_if(items.begin(), items.end(), [&](const UiItem& i) { return i.object == &object; });
    if (own == items.end()) return false;
    const UiItem* top = hit(items, own->rect.center());
    if (!top || !top->interactable) return false;
    // A hit on a descendant counts as well, such as a label drawn over its button.
    for (const GameObject* o = top->object; o; o = o->parent())
        if (o == &object) return true;
    return false;
}

// The result points into the given list, so it is valid as long as that list lives unchanged.
const UiItem* UiSystem::hit(const std::vector<UiItem>& list, const Vec2& point) const {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->raycastable || !it->rect.contains(point)) continue;
        if (it->clipped && !it->clip.contains(point)) continue;
        return &*it;
    }
    return nullptr;
}

}  // namespace eng
