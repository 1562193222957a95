/*
 * Checks where widgets land on screen, in which order they are drawn and what a point hits. Canvas
 * scale turns reference pixels into screen pixels, rect transforms place each widget against its
 * parent, and the draw list flattens all canvases into back-to-front order. Hit testing works on
 * that same list, so order and clipping affect drawing and touch alike. Rectangles are screen
 * pixels with y growing upwards.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace corvalt::test;
using eng::UiRect;
using eng::Vec2;

namespace {
void expectRect(const UiRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}
}  // namespace

TEST(UiLayout, CanvasScalesReferencePixelsToTheScreen) {
    eng::Canvas c;
    c.referenceResolution = {1280, 720};
    struct Case {
        Vec2 screen;
        float match, want;
    };
    // Match 0 takes the width ratio and match 1 the height ratio. Values between blend them
    // geometrically: at 2560x720 the ratios are 2 and 1, so a match of 0.5 gives the square root
    // of 2, not 1.5.
    const Case cases[] = {{{1280, 720}, 0, 1},   {{2560, 1440}, 0, 2},   {{2560, 720}, 0, 2},
                          {{2560, 720}, 1, 1},   {{2560, 720}, 0.5f, std::sqrt(2.0f)}, {{640, 1440}, 1, 2}};
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor(k.screen), k.want, 1e-4f) << k.screen.x << "x" << k.screen.y << " match " << k.match;
    }
    // In this mode the screen size plays no part.
    c.scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
    c.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(c.scaleFor({100, 100}), 1.5f);
}

TEST(UiLayout, AnchorsPivotSizeAndScale) {
    UiWorld w;
    w.input().setScreenSize({2560, 1440});  // twice the reference: every pixel doubles
    auto& panel = w.make("Panel", &w.canvas->gameObject());
    auto& prt = panel.addComponent<eng::RectTransform>();
    prt.anchorMin = {0, 0};
    prt.anchorMax = {1, 1};
    prt.setOffsets({10, 20}, {-10, -20});  // stretched with margins
    // The margins double along with everything else: 10 and 20 become 20 and 40, and the far
    // corner is 2560 - 20 by 1440 - 40.
    expectRect(prt.screenRect(), {20, 40}, {2540, 1400});

    auto& label = w.make("Label", &panel);
    auto& lrt = label.addComponent<eng::RectTransform>();
    lrt.anchorMin = lrt.anchorMax = {0.5f, 1};  // top centre of the panel
    lrt.pivot = {0.5f, 1};
    lrt.sizeDelta = {200, 50};
    lrt.anchoredPosition = {0, -10};
    // The anchor is the panel's top centre, (1280, 1400). The offset of -10 becomes -20, and since
    // the pivot is the label's own top centre, its 400 by 100 screen pixels hang down from y 1380.
    expectRect(lrt.screenRect(), {1280 - 200, 1400 - 20 - 100}, {1280 + 200, 1400 - 20});

    // Scaling the label about its pivot (top centre) scales its children too.
    label.transform().setLocalScale({0.5f, 0.5f, 1});
    // The top edge stays at 1380 because the pivot lies on it; only the width and the height below
    // it halve.
    expectRect(lrt.screenRect(), {1280 - 100, 1380 - 50}, {1280 + 100, 1380});
    auto& inner = w.make("Inner", &label);  // no rect transform: fills its parent
    eng::UiFrame f = eng::UiSystem::of(w.world()).frameOf(inner);
    ASSERT_TRUE(f.valid);
    expectRect(f.screen, {1280 - 100, 1380 - 50}, {1280 + 100, 1380});

    // An object with no canvas above it has no frame.
    EXPECT_EQ(eng::UiSystem::of(w.world()).frameOf(w.make("Loose")).valid, false);
}

TEST(UiLayout, DrawListOrderVisibilityAndAlpha) {
    UiWorld w;
    auto& back = w.box("Back", {0, 0}, {100, 100});
    auto& front = w.box("Front", {0, 0}, {50, 50}, &back);
    auto& hidden = w.box("Hidden", {0, 0}, {10, 10});
    // Only the image is switched off, so its child must still be drawn.
    hidden.getComponent<eng::Image>()->setEnabled(false);
    w.box("UnderHidden", {0, 0}, {10, 10}, &hidden);

    auto& overlay = w.make("Overlay");
    auto& oc = overlay.addComponent<eng::Canvas>();
    oc.sortingOrder = 5;
    auto& shade = w.box("Shade", {0, 0}, {1280, 720}, &overlay);
    auto& group = overlay.addComponent<eng::CanvasGroup>();
    group.alpha = 0.5f;
    shade.getComponent<eng::Image>()->color = {0, 0, 0, 0.8f};

    // A canvas with a lower sorting order, made later, still draws first.
    auto& under = w.make("Under");
    under.addComponent<eng::Canvas>().sortingOrder = -1;
    w.box("Floor", {0, 0}, {1280, 720}, &under);

    // The list is built anew on each call, so later calls see the changes made in between.
    auto names = [&] {
        std::vector<std::string> out;
        for (const eng::UiItem& i : eng::UiSystem::of(w.world()).drawList(w.world())) out.push_back(i.object->name());
        return out;
    };
    // Canvases sort by their order first, and within one a parent comes before its children.
    EXPECT_EQ(names(), (std::vector<std::string>{"Floor", "Back", "Front", "UnderHidden", "Shade"}));
    const auto items = eng::UiSystem::of(w.world()).drawList(w.world());
    EXPECT_NEAR(items.back().color.w, 0.4f, 1e-5f) << "colour alpha times the group's";

    // Unlike a disabled image, an inactive object or a disabled canvas takes everything beneath it
    // out of the list.
    front.setActive(false);
    under.getComponent<eng::Canvas>()->setEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Back", "UnderHidden", "Shade"}));

    // A nested canvas with its own sorting draws above a later root canvas of lower order.
    auto& pop = w.make("Popup", &back);
    auto& pc = pop.addComponent<eng::Canvas>();
    // Without the override the popup would be drawn in its place under Back, below Shade, whose
    // canvas has order 5.
    pc.overrideSorting = true;
    pc.sortingOrder = 10;
    w.box("PopupImage", {0, 0}, {10, 10}, &pop);
    EXPECT_EQ(names().back(), "PopupImage");
}

TEST(UiLayout, MasksClipDrawingAndHits) {
    UiWorld w;
    auto& view = w.box("View", {100, 100}, {100, 100});
    view.addComponent<eng::RectMask2D>();
    // On screen the content spans y 0 to 300, while the mask shows only 100 to 200.
    auto& content = w.box("Content", {0, -100}, {100, 300}, &view);
    auto& ui = eng::UiSystem::of(w.world());
    const auto items = ui.drawList(w.world());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[1].clipped);
    expectRect(items[1].clip, {100, 100}, {200, 200});
    const eng::UiItem* inside = ui.hit(items, {150, 150});
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->object, &content);
    // The point is within the content's own rectangle, so only the clip can reject it.
    EXPECT_EQ(ui.hit(items, {150, 50}), nullptr) << "content outside the mask cannot be hit";
}
