/*
 * Holds the parts of the layout components that need more than a line: the scale of a canvas, the
 * search for the outermost canvas and the conversion between offsets and position plus size.
 * Canvases add themselves to the world's UiSystem when enabled and leave it when disabled. The
 * rect queries store nothing here; they ask that system for the object's frame on each call.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

namespace eng {

UiRect UiRect::intersect(const UiRect& o) const {
    UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
    if (r.max.x < r.min.x) r.max.x = r.min.x;
    if (r.max.y < r.min.y) r.max.y = r.min.y;
    return r;
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sortingOrder)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("raycast", &Canvas::raycast)
        .op("SetEnabled", &Canvas::SetEnabled)
        .op("SetSortingOrder", &Canvas::SetSortingOrder);
}

void Canvas::onEnable() { UiSystem::of(world()).addCanvas(*this); }
void Canvas::onDisable() { UiSystem::of(world()).removeCanvas(*this); }

float Canvas::scaleFor(const Vec2& screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // The logarithms below need positive ratios, so a missing size falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    const float m = matchWidthOrHeight < 0 ? 0.0f : (matchWidthOrHeight > 1 ? 1.0f : matchWidthOrHeight);
    // Blends in log space, so doubling one side and halving the other cancel out at 0.5. For
    // 2560x720 against 1280x720, lw is 1 and lh is 0: match 0 gives 2, match 1 gives 1 and 0.5
    // gives about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

// Climbs to the very top, so the outermost canvas wins over nearer ones; without a canvas above,
// it is this one.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (Canvas* c = p->getComponent<Canvas>()) root = c;
    return root;
}

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .op("SetAnchoredX", &RectTransform::SetAnchoredX)
        .op("SetAnchoredY", &RectTransform::SetAnchoredY)
        .op("SetWidth", &RectTransform::SetWidth)
        .op("SetHeight", &RectTransform::SetHeight);
}

void RectTransform::setOffsets(const Vec2& offMin, const Vec2& offMax) {
    // offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition + sizeDelta * (1 - pivot)
    sizeDelta = offMax - offMin;
    // Needs the new sizeDelta, so it comes second. Offsets (10, 10) and (110, 60) with a centred
    // pivot give size (100, 50) and position (60, 35).
    anchoredPosition = offMin + sizeDelta * pivot;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot); }

UiRect RectTransform::screenRect() const {
    const UiFrame f = UiSystem::of(world()).frameOf(gameObject());
    return f.valid ? f.screen : UiRect{};
}

UiRect RectTransform::rect() const {
    const UiFrame f = UiSystem::of(world()).frameOf(gameObject());
    return f.valid ? f.local : UiRect{};
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .op("SetAlpha", &CanvasGroup::SetAlpha)
        .op("SetInteractable", &CanvasGroup::SetInteractable)
        .op("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

void RectMask2D::describe(TypeBuilder<RectMask2D>&) {}

}  // namespace eng
