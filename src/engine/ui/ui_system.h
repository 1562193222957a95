#pragma once
// UiSystem: the interface's shared state in a world: the enabled canvases,
// their layout on the current screen, the draw list the front end walks, the
// pointer hit test the event system uses, the on-screen keyboard, and the
// colour transitions of selectables (stepped on unscaled time in the
// animate phase, so menus respond while the game is paused).
//
// Draw order: canvases by sortingOrder (a nested canvas with
// overrideSorting by its own), then creation order; inside a canvas, a
// parent before its children, children in sibling order. The last item
// drawn under a point is the one the pointer hits.

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/keyboard.h"

namespace eng {

class Graphic;
class Selectable;
class EventSystem;
class GameObject;

// Where an object of a canvas sits: its rect in its parent's layout units,
// and the map from its own content units to screen pixels
// (screen = offset + scale × local).
struct UiFrame {
    bool valid = false;
    UiRect local;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    Vec2 parentScale{1, 1};  // screen pixels per layout unit of its parent
    UiRect screen;
    Canvas* canvas = nullptr;  // the root canvas
};

struct UiItem {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    UiRect rect;              // screen pixels, origin bottom left
    bool clipped = false;     // under a RectMask2D
    UiRect clip;
    Vec4 color{1, 1, 1, 1};   // colour × tint × groups' alpha
    float groupAlpha = 1;
    int sortingOrder = 0;
    Canvas* canvas = nullptr;  // the canvas that sorts it
    bool raycastable = false;  // can be hit (its groups block touches, its canvas raycasts)
    bool interactable = true;  // its groups allow interaction
};

class UiSystem : public WorldSystem {
public:
    UiSystem();
    ~UiSystem() override;
    int order() const override { return 200; }
    void animate(World& world, float dt) override;

    // Installs one on worlds built without systems (tests, tools).
    static UiSystem& of(World& world);

    Vec2 screenSize(const World& world) const;
    // Every graphic to draw, in drawing order.
    std::vector<UiItem> drawList(World& world) const;
    // The top-most raycastable graphic under a point, or none.
    const UiItem* hit(const std::vector<UiItem>& list, const Vec2& point) const;
    // Whether a tap on the middle of the object's graphic would reach it (or
    // what is under it): shown, interactable and not under another screen,
    // such as a menu or a modal question. What stands for a tap by other
    // means (a key) asks this first, so it is taken away where touches are.
    bool reachable(World& world, const GameObject& object) const;
    // Where an object lies (invalid when it is not under an enabled root canvas).
    UiFrame frameOf(const GameObject& object) const;
    // Whether the groups above an object let it be used (interactable).
    bool groupsAllowInteraction(const GameObject& object) const;

    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    void addSelectable(Selectable& s);
    void removeSelectable(Selectable& s);
    void addEventSystem(EventSystem& e);
    void removeEventSystem(EventSystem& e);
    EventSystem* currentEventSystem() const;
    std::vector<Canvas*> rootCanvases() const;  // in drawing order
    std::vector<Selectable*> selectables() const;

    OnScreenKeyboard& keyboard() { return keyboard_; }

    // Graphics whose tint is fading, stepped each animate phase.
    void fadeStarted(Graphic& g);

private:
    struct Ctx;
    void visit(GameObject& o, const UiFrame& frame, const Ctx& ctx, std::vector<UiItem>& out,
               std::vector<std::size_t>& order) const;
    mutable World* world_ = nullptr;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<Ref<EventSystem>> eventSystems_;
    std::vector<Ref<Graphic>> fading_;
    OnScreenKeyboard keyboard_;
};

// The frame of a child inside its parent's frame (layout rules above).
UiFrame childFrame(const UiFrame& parent, const GameObject& child);
UiFrame rootFrame(Canvas& canvas, const Vec2& screen);

}  // namespace eng
