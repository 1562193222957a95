#pragma once
// The layout side of the interface: canvases, rect transforms, groups and
// masks. Everything is laid out in screen pixels with the origin at the
// bottom left, as the pointers arrive.
//
// A Canvas (on the root of a widget tree) covers the screen. Its content is
// laid out in reference pixels and scaled to the screen: with
// "scaleWithScreenSize" the factor is 2^lerp(log2(w / refW), log2(h / refH),
// matchWidthOrHeight); with "constantPixelSize" it is scaleFactor. A
// RectTransform places its object inside its parent's rect:
//   anchors = parent.min + anchorMin|anchorMax × parent.size
//   size    = (anchorMax position − anchorMin position) + sizeDelta
//   pivot at anchorMin position + (anchor span × pivot) + anchoredPosition
// and the object's transform scale (x, y) scales it, and its children,
// about its pivot. An object without a RectTransform fills its parent.
// Rotation and the transform's position play no part in the layout.

#include <string>

#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

struct UiRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    UiRect intersect(const UiRect& o) const;
    friend bool operator==(const UiRect& a, const UiRect& b) { return a.min == b.min && a.max == b.max; }
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    static void describe(TypeBuilder<Canvas>& t);
    void onEnable() override;
    void onDisable() override;

    int sortingOrder = 0;
    // A canvas inside another draws by its own sortingOrder only when set.
    bool overrideSorting = false;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;
    // Whether its graphics can be hit by the pointer at all.
    bool raycast = true;

    // Screen pixels per reference pixel for a screen of that size.
    float scaleFor(const Vec2& screen) const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    void SetEnabled(bool on) { setEnabled(on); }
    void SetSortingOrder(int order) { sortingOrder = order; }
};

class RectTransform : public Component {
public:
    static void describe(TypeBuilder<RectTransform>& t);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Stretch to the parent with margins, in reference pixels.
    void setOffsets(const Vec2& offsetMin, const Vec2& offsetMax);
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    // Where it is on screen now (pixels, origin bottom left); empty when it
    // is not under a canvas.
    UiRect screenRect() const;
    // Its rect in its parent's layout units.
    UiRect rect() const;

    void SetAnchoredX(float x) { anchoredPosition.x = x; }
    void SetAnchoredY(float y) { anchoredPosition.y = y; }
    void SetWidth(float w) { sizeDelta.x = w; }
    void SetHeight(float h) { sizeDelta.y = h; }
};

// Opacity and touch handling for everything under its object.
class CanvasGroup : public Component {
public:
    static void describe(TypeBuilder<CanvasGroup>& t);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a < 0 ? 0.0f : (a > 1 ? 1.0f : a); }
    void SetInteractable(bool on) { interactable = on; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }
};

// Clips what is drawn under its object, and what the pointer can hit, to
// its own rect (a scroll view's viewport).
class RectMask2D : public Component {
public:
    static void describe(TypeBuilder<RectMask2D>& t);
};

}  // namespace eng
