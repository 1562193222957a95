#pragma once
// Shared pieces of the interface tests: a world with a 1280×720 screen and an
// event system, widget trees built in code, and fingers to press with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "test_world.h"

namespace corvalt::test {

// Records every pointer event that reaches its object.
class PointerLog : public eng::Component,
                   public eng::PointerEnterHandler,
                   public eng::PointerExitHandler,
                   public eng::PointerDownHandler,
                   public eng::PointerUpHandler,
                   public eng::PointerClickHandler,
                   public eng::BeginDragHandler,
                   public eng::DragHandler,
                   public eng::EndDragHandler {
public:
    void onPointerEnter(eng::PointerEventData&) override { add("enter"); }
    void onPointerExit(eng::PointerEventData&) override { add("exit"); }
    void onPointerDown(eng::PointerEventData&) override { add("down"); }
    void onPointerUp(eng::PointerEventData&) override { add("up"); }
    void onPointerClick(eng::PointerEventData&) override { add("click"); }
    void onBeginDrag(eng::PointerEventData& e) override { add("begin"); deltas.push_back(e.delta); }
    void onDrag(eng::PointerEventData& e) override { add("drag"); deltas.push_back(e.delta); }
    void onEndDrag(eng::PointerEventData&) override { add("end"); }
    void add(const std::string& s) { events.push_back(gameObject().name() + ":" + s); }
    std::vector<std::string> events;
    std::vector<eng::Vec2> deltas;
};

struct UiWorld : TestWorld {
    UiWorld() : TestWorld({}, 1, [](eng::TypeRegistry& r) { r.add<PointerLog>("PointerLog"); }) {
        input().setScreenSize({1280, 720});
        auto& es = make("EventSystem");
        events = &es.addComponent<eng::EventSystem>();
        auto& c = make("Canvas");
        canvas = &c.addComponent<eng::Canvas>();
    }

    // A child of `parent` (the canvas by default) placed by its pivot, in
    // reference pixels from the parent's bottom-left corner.
    eng::GameObject& box(const std::string& name, eng::Vec2 pos, eng::Vec2 size, eng::GameObject* parent = nullptr) {
        auto& o = make(name, parent ? parent : &canvas->gameObject());
        auto& rt = o.addComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        o.addComponent<eng::Image>();
        return o;
    }
    eng::Button& button(const std::string& name, eng::Vec2 pos, eng::Vec2 size, eng::GameObject* parent = nullptr) {
        return box(name, pos, size, parent).addComponent<eng::Button>();
    }

    // A finger: down, moves, up, each applied before the next frame.
    void down(eng::Vec2 p, int id = 0) {
        input().setPointer(id, p, true);
        step();
    }
    void move(eng::Vec2 p, int id = 0) {
        input().setPointer(id, p, true);
        step();
    }
    void up(int id = 0) {
        const eng::PointerState* s = input().pointer(id);
        input().setPointer(id, s ? s->position : eng::Vec2(0, 0), false);
        step();
    }
    void tap(eng::Vec2 p, int id = 0) {
        down(p, id);
        up(id);
    }

    eng::EventSystem* events = nullptr;
    eng::Canvas* canvas = nullptr;
};

}  // namespace corvalt::test
