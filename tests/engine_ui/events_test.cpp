/*
 * Puts simulated fingers and key presses on widgets and checks which handlers run, in what order,
 * and how selection and tint follow. Each test builds its own UiWorld, whose screen matches the
 * canvas reference of 1280 by 720, so positions here are plain screen pixels from the bottom-left
 * corner. Setting input changes nothing until a frame is stepped: down, move and up step one
 * themselves, while setPointer, press and release need a step after them. Results are then read
 * from click counters, a PointerLog or the event system.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui_fixture.h"

using namespace corvalt::test;
using eng::Vec2;

TEST(UiEvents, TapClicksAButtonOnce) {
    UiWorld w;
    auto& b = w.button("Play", {100, 100}, {200, 80});
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    w.tap({150, 120});
    EXPECT_EQ(clicks, 1);
    // Idle frames after the release must not repeat the click.
    w.step(5);
    EXPECT_EQ(clicks, 1);
    w.tap({50, 50});  // beside it
    EXPECT_EQ(clicks, 1);
}

TEST(UiEvents, EventsGoToTheTopMostWidgetAndBubbleToTheirHandler) {
    UiWorld w;
    auto& below = w.box("Below", {0, 0}, {400, 400});
    auto& logBelow = below.addComponent<PointerLog>();
    auto& btn = w.box("Btn", {100, 100}, {100, 100});
    auto& logBtn = btn.addComponent<PointerLog>();
    w.box("Label", {0, 0}, {100, 100}, &btn);  // a graphic without handlers, on top
    w.tap({150, 150});
    // The label is hit first, and the events climb to Btn, its nearest ancestor with handlers.
    // Below also contains the point, but it is a sibling underneath and not a parent, so it hears
    // nothing. The exit comes last because lifting the finger ends the hover.
    EXPECT_EQ(logBtn.events, (std::vector<std::string>{"Btn:enter", "Btn:down", "Btn:up", "Btn:click", "Btn:exit"}));
    EXPECT_TRUE(logBelow.events.empty());
}

TEST(UiEvents, AGroupWithAlphaZeroThatDoesNotBlockLetsATapThrough) {
    UiWorld w;
    auto& b = w.button("Below", {100, 100}, {200, 200});
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    auto& fader = w.make("Fader");
    // The fader is a root canvas of its own, and order 10 puts its full-screen image above the
    // button's canvas.
    fader.addComponent<eng::Canvas>().sortingOrder = 10;
    auto& group = fader.addComponent<eng::CanvasGroup>();
    w.box("Black", {0, 0}, {1280, 720}, &fader);

    group.alpha = 0;
    group.blocksRaycasts = true;  // invisible, but still in the way
    w.tap({200, 200});
    EXPECT_EQ(clicks, 0);

    group.blocksRaycasts = false;
    w.tap({200, 200});
    EXPECT_EQ(clicks, 1);
    // The finger has been lifted, so nothing counts as under it any more.
    EXPECT_FALSE(w.events->isPointerOverGameObject());
}

TEST(UiEvents, AClickNeedsTheReleaseOverWhatWasPressed) {
    UiWorld w;
    auto& a = w.box("A", {0, 0}, {100, 100});
    auto& la = a.addComponent<PointerLog>();
    auto& b = w.box("B", {200, 0}, {100, 100});
    auto& lb = b.addComponent<PointerLog>();
    w.down({50, 50});
    w.move({250, 50});
    // The release happens at the last position given, which is over B.
    w.up();
    // A's log also handles drags, so the move dragged it; still, no click.
    EXPECT_EQ(la.events,
              (std::vector<std::string>{"A:enter", "A:down", "A:exit", "A:begin", "A:drag", "A:up", "A:end"}));
    // B is only hovered. The press stays with A until the release, so B gets neither down nor up.
    EXPECT_EQ(lb.events, (std::vector<std::string>{"B:enter", "B:exit"}));
}

TEST(UiEvents, DragBeginsPastTheThresholdAndReportsPixelDeltas) {
    UiWorld w;
    auto& zone = w.box("Zone", {0, 0}, {1280, 720});
    auto& log = zone.addComponent<PointerLog>();
    w.down({500, 300});
    w.move({504, 302});  // under the 10 pixel threshold
    // The first move went about 4.5 pixels from the press point. This one is 20 pixels from it, so
    // the drag begins here, and begin and drag both arrive in the same frame.
    w.move({520, 300});
    w.move({530, 290});
    w.up();
    // Dragging alone does not cancel a click: the zone is at once what was pressed, what was
    // dragged and what lies under the release. The click falls between up and end.
    EXPECT_EQ(log.events, (std::vector<std::string>{"Zone:enter", "Zone:down", "Zone:begin", "Zone:drag", "Zone:drag",
                                                    "Zone:up", "Zone:click", "Zone:end", "Zone:exit"}));
    // The log stores one delta for begin and one for each drag, so index 0 belongs to begin. Index
    // 1 is 520 - 504 and 300 - 302, measured from the previous move and not from the press point.
    ASSERT_EQ(log.deltas.size(), 3u);
    EXPECT_EQ(log.deltas[1], Vec2(16, -2));  // each step's own movement
    EXPECT_EQ(log.deltas[2], Vec2(10, -10));
}

TEST(UiEvents, DraggingAcrossAButtonInADragAreaCancelsItsClick) {
    UiWorld w;
    auto& zone = w.box("Zone", {0, 0}, {1280, 720});
    auto& log = zone.addComponent<PointerLog>();
    auto& b = w.button("Btn", {100, 100}, {300, 300}, &zone);
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    w.down({150, 150});
    // The finger stays within the button, which spans 100 to 400, so leaving it cannot be what
    // stops the click. The 50 pixel move passes the threshold and the parent zone takes the drag.
    w.move({200, 150});
    w.up();
    EXPECT_EQ(clicks, 0) << "the drag went to the zone, so the button's press was let go";
    EXPECT_FALSE(b.isPointerDown());
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), "Zone:drag"), log.events.end());
}

TEST(UiEvents, SubmitPressesTheSelectedButton) {
    UiWorld w;
    auto& b = w.button("Ok", {0, 0}, {100, 100});
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    w.press("Submit");
    w.step();
    EXPECT_EQ(clicks, 0) << "nothing selected";
    // The key has to come up first, or the later press would not count as a new one.
    w.release("Submit");
    w.step();
    b.select();
    EXPECT_EQ(w.events->currentSelected(), &b.gameObject());
    w.press("Submit");
    // Two frames with the key held must still give a single click.
    w.step();
    w.step();
    EXPECT_EQ(clicks, 1) << "once per press";
    w.release("Submit");
    w.step();
    // A press on nothing clears the selection.
    w.tap({600, 600});
    EXPECT_EQ(w.events->currentSelected(), nullptr);
    EXPECT_FALSE(b.hasSelection());
}

TEST(UiEvents, APressSelectsAndHighlightsWithTheTint) {
    UiWorld w;
    auto& b = w.button("Ok", {0, 0}, {100, 100});
    // With no fade the tint jumps to its target, so it can be compared exactly after a frame.
    b.fadeDuration = 0;
    auto* img = b.getComponent<eng::Image>();
    w.down({50, 50});
    EXPECT_EQ(b.currentState(), eng::SelectionState::Pressed);
    w.step();
    EXPECT_EQ(img->tint(), b.pressedColor);
    w.up();
    EXPECT_EQ(b.currentState(), eng::SelectionState::Selected);
    EXPECT_EQ(w.events->currentSelected(), &b.gameObject());
    // The button is still selected here, and the disabled colour has to win over that.
    b.interactable = false;
    w.step();
    EXPECT_EQ(img->tint(), b.disabledColor);
}

TEST(UiEvents, TheTintFollowsTheButtonAndTheGroupsAboveItFrameByFrame) {
    // Looks are checked every frame, briefly for the many that stand: a
    // change of any input must still show in the next frame.
    UiWorld w;
    auto& panel = w.make("Panel", &w.canvas->gameObject());
    auto& group = panel.addComponent<eng::CanvasGroup>();
    auto& inGroup = w.button("InGroup", {0, 0}, {100, 100}, &panel);
    auto& alone = w.button("Alone", {200, 0}, {100, 100});
    for (eng::Button* b : {&inGroup, &alone}) b->fadeDuration = 0;
    const auto tint = [](eng::Button& b) { return b.getComponent<eng::Image>()->tint(); };
    // The steps share one world and build on each other, so each pair of expected values includes
    // all earlier changes. When the lone button is opened again and moved under the group, it
    // still shows disabled because the group was shut two steps before. In the last step the group
    // is shut but also switched off, and a disabled group no longer holds its buttons back.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool inGroupOn, aloneOn;
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, true, true},
        {"the group shuts", [&] { group.interactable = false; }, false, true},
        {"a button shuts", [&] { alone.interactable = false; }, false, false},
        {"the lone button moves under the group", [&] { alone.interactable = true; alone.gameObject().setParent(&panel); }, false, false},
        {"the group opens", [&] { group.interactable = true; }, true, true},
        {"the group is switched off", [&] { group.interactable = false; group.setEnabled(false); }, true, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // A frame before the change lets the current look settle, so the new look has to come from
        // the single frame after it.
        w.step();
        st.change();
        w.step();
        EXPECT_EQ(tint(inGroup), st.inGroupOn ? inGroup.normalColor : inGroup.disabledColor);
        EXPECT_EQ(tint(alone), st.aloneOn ? alone.normalColor : alone.disabledColor);
    }
}

TEST(UiEvents, WidgetsRespondWhileTheGameIsPaused) {
    UiWorld w;
    w->setTimeScale(0);
    auto& b = w.button("Resume", {0, 0}, {100, 100});
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    w.tap({50, 50});
    EXPECT_EQ(clicks, 1);
    // Colour fades run on unscaled time.
    auto* img = b.getComponent<eng::Image>();
    b.interactable = false;
    w.step();
    EXPECT_TRUE(img->fading());
    // The fade keeps its default duration here, so a default longer than 0.2 seconds would break
    // the next check.
    w.stepSeconds(0.2);
    EXPECT_FALSE(img->fading());
    EXPECT_EQ(img->tint(), b.disabledColor);
}

TEST(UiEvents, NonInteractableButtonsAndGroupsDoNotClick) {
    UiWorld w;
    auto& panel = w.make("Panel", &w.canvas->gameObject());
    auto& group = panel.addComponent<eng::CanvasGroup>();
    auto& b = w.button("Btn", {0, 0}, {100, 100}, &panel);
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    b.interactable = false;
    w.tap({50, 50});
    // The button is opened and the group above it shut, which shows that either one alone is
    // enough to stop a click.
    b.interactable = true;
    group.interactable = false;
    w.tap({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.isInteractable());
    group.interactable = true;
    w.tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST(UiEvents, OnlyTheFirstEventSystemWorks) {
    UiWorld w;
    // If both systems handled input, the one tap would count two clicks.
    w.make("Second").addComponent<eng::EventSystem>();
    auto& b = w.button("Btn", {0, 0}, {100, 100});
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    w.tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST(UiEvents, TwoFingersWorkTwoButtons) {
    UiWorld w;
    auto& a = w.button("A", {0, 0}, {100, 100});
    auto& b = w.button("B", {500, 0}, {100, 100});
    std::vector<std::string> order;
    a.onClick.addListener([&] { order.push_back("A"); });
    b.onClick.addListener([&] { order.push_back("B"); });
    // Both fingers go down in the same frame, each under its own id.
    w.input().setPointer(1, {50, 50}, true);
    w.input().setPointer(2, {550, 50}, true);
    w.step();
    EXPECT_TRUE(w.events->isPointerOverGameObject(2));
    w.input().setPointer(2, {550, 50}, false);
    w.step();
    w.input().setPointer(1, {50, 50}, false);
    w.step();
    // Clicks follow the order of release: finger 2 lifts first, so B comes before A. Neither
    // finger's release disturbs the other's press.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
}

namespace {

// What stands for a tap by other means (a key) asks whether a finger could
// reach the button: a screen over it takes it away.
TEST(Reachable, OnlyWhereATapOnItsMiddleWouldLand) {
    struct Case {
        const char* what;
        bool covered, hidden, notInteractable, reached;
    };
    for (const Case c : {Case{"shown and free", false, false, false, true}, Case{"under a panel", true, false, false, false},
                         Case{"hidden", false, true, false, false}, Case{"not interactable group", false, false, true, false}}) {
        SCOPED_TRACE(c.what);
        UiWorld w;
        eng::GameObject& holder = w.box("Holder", {0, 0}, {400, 400});
        // The holder's own image is taken out of hit testing, which leaves the button and its icon
        // as targets.
        holder.getComponent<eng::Image>()->raycastTarget = false;
        eng::Button& drop = w.button("Drop", {100, 100}, {120, 120}, &holder);
        w.box("Icon", {10, 10}, {100, 100}, &drop.gameObject());  // a child under the finger still reaches it
        if (c.covered) w.box("Panel", {0, 0}, {1280, 720});      // drawn later: on top
        if (c.hidden) drop.gameObject().setActive(false);
        // The group sits on the parent, so the button's own interactable flag stays true and only
        // the ancestor stops it.
        if (c.notInteractable) holder.addComponent<eng::CanvasGroup>().interactable = false;
        w.step();
        // No finger is placed. The middle of the button is (160, 160), which the icon covers from
        // 110 to 210, so the free case also proves that a hit on a child counts for the button.
        EXPECT_EQ(eng::UiSystem::of(w.world()).reachable(w.world(), drop.gameObject()), c.reached);
    }
}

}  // namespace
