// The HUD drawn from the interaction record (captions, label, reticle and
// the hint layout), its named children, and the touch handlers on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "cinematics/simple_cam_controller.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "input/touch_actions.h"
#include "test_world.h"
#include "ui/kel_hud.h"

namespace corvalt::test {
namespace {

using T = eInteractionType;

// Lines of the log that hold `part`.
std::size_t logged(TestWorld& w, const std::string& part) {
    std::size_t n = 0;
    // The comparison adds 0 or 1, so a line counts once even if it holds the text twice.
    for (const eng::LogLine& l : w.logged().lines()) n += l.text.find(part) != std::string::npos;
    return n;
}

// Puts the HUD template into an otherwise empty world and keeps plain pointers to its parts, which
// the world owns. If the template cannot be made, root, hud and actions stay null, which is why
// the first tests assert on them before going on.
struct HudScene {
    HudScene() {
        w.input().setScreenSize({1280, 720});
        root = w->instantiate("templates/InGameHud");
        // One frame runs before the components are looked up, so tests that call updateHUD by hand
        // work on a HUD that has already started.
        w.step();
        hud = root ? root->getComponent<DefaultHUD>() : nullptr;
        actions = root ? root->getComponent<TouchActions>() : nullptr;
    }
    // Answers null when the child or its UIHint is missing, while label() and reticle() need their
    // children to be in the template.
    UIHint* hint(const char* name) const {
        eng::GameObject* o = root->findDeep(name);
        return o ? o->getComponent<UIHint>() : nullptr;
    }
    eng::Text* label() const { return root->findDeep("InteractionTextLabel")->getComponent<eng::Text>(); }
    eng::Image* reticle() const { return root->findDeep("Reticle")->getComponent<eng::Image>(); }

    TestWorld w;
    eng::GameObject* root = nullptr;
    DefaultHUD* hud = nullptr;
    TouchActions* actions = nullptr;
};

TEST(Hud, TheTemplateHasEveryChildOthersLookUp) {
    HudScene s;
    ASSERT_NE(s.hud, nullptr);
    ASSERT_NE(s.actions, nullptr);
    EXPECT_EQ(KelHud::Instance, s.hud);
    // Children are looked up by name, so these names are a contract with the template: renaming
    // one there breaks the code that searches for it.
    for (const char* name : {"Reticle", "InteractionTextLabel", "NotificationLabel", "Crouch", "InteractHint",
                             "DropHint", "Exit", "Menu", "Videos", "DameRata", "BtnShoot", "BtnReload", "BtnMask"})
        EXPECT_NE(s.root->findDeep(name), nullptr) << name;
    EXPECT_TRUE(s.hud->interactHint && s.hud->dropitemHint && s.hud->unDockHint) << "hints found by their names";
    EXPECT_FALSE(logged(s.w, "missing"));
    EXPECT_EQ(s.actions->btnDisparo.get(), s.root->findDeep("BtnShoot"));
}

// One frame of the HUD from a known layout. "-" marks a caption the frame
// did not touch.
struct Case {
    // The flags at the end are filled by position: unavailable, permitted, allowedWhileHolding,
    // docked, examining. A docked row therefore writes three values before its true, and "take an
    // item" ends in false, true to set permitted.
    const char* what;
    T held;
    T looked;
    int startLayout;
    std::string text;  // looked-at interaction text (or item name, or put-back text)
    std::string label;  // expected; {hint} fields are spelled out by the test
    int layout;         // expected interaccionNumero afterwards
    std::string interact, drop, undock;
    // Picks the expected reticle for a row with a label: "no" when set, "on" otherwise. A row with
    // an empty label expects "off" whatever this says.
    bool unavailable = false;
    bool permitted = false, allowedWhileHolding = false, docked = false, examining = false;
};

TEST(Hud, DecisionTablesSetLabelCaptionsAndLayout) {
    HudScene s;
    ASSERT_NE(s.hud, nullptr);
    DefaultHUD& h = *s.hud;
    // Three different names, so that comparing the sprite tells which state was chosen.
    h.inactiveReticle = "off";
    h.activeReticle = "on";
    h.unavailableReticle = "no";
    // The captions are taken from the component and not written out, so changing a text in the
    // template does not break the table.
    const std::string coger = h.TipCogerText, tirar = h.TipTirarText, dos = h.TipDosManosYaText,
                      devolver = h.TipDevolverText, twoHands = h.activateTwoHandsHint,
                      activar = h.TipActivarText;
    // The start layout matters. "take a pickup" goes from 2 to 0 and so proves that the layout is
    // set, while the spiral starts and ends at 3 because it must leave it alone. A new row that
    // expects a change needs a start that differs from its result.
    const std::vector<Case> cases = {
        {"nothing at nothing", T::NULL_TYPE, T::NULL_TYPE, 0, "", "", 2, "", "-", ""},
        {"take a pickup", T::NULL_TYPE, T::PICKUP, 2, "Can", "Can", 0, coger, "-", ""},
        {"take an item", T::NULL_TYPE, T::INVENTORY, 2, "Key", "Key", 0, coger, "-", "", false, true},
        {"item not permitted", T::NULL_TYPE, T::INVENTORY, 2, "Key", "Key", 0, "", "-", ""},
        {"a dock", T::NULL_TYPE, T::DOCK, 0, "Chair", "Chair", 4, "Sit", "-", ""},
        {"spiral keeps captions", T::NULL_TYPE, T::SPIRAL, 3, "Spiral", "Spiral", 3, "-", "-", ""},
        {"static", T::NULL_TYPE, T::STATIC, 0, "Wall", "Wall", 0, "", "-", ""},
        {"hands full at a pickup", T::PICKUP, T::PICKUP, 0, "Box", "Box\n" + dos, 0, tirar, "-", "", true},
        {"throw at nothing", T::PICKUP, T::NULL_TYPE, 0, "", "", 1, "-", tirar, ""},
        {"use needs free hands", T::PICKUP, T::ACTIVATE, 3, "Lever", "Lever\n" + twoHands, 3, "", "-", "", true},
        {"put back", T::PICKUP, T::PUT_BACK, 0, "Can", "Can", 5, devolver, "-", ""},
        {"item at a put-back spot", T::INVENTORY, T::PUT_BACK, 1, "Key", devolver + " Key", 1, "-", tirar, ""},
        {"docked: undock caption", T::NULL_TYPE, T::NULL_TYPE, 2, "", "", 2, "", "-", "Stand up", false, false,
         false, true},
        {"examining empties captions", T::PICKUP, T::PICKUP, 0, "Box", "Box\n" + dos, 0, "", "-", "", true, false,
         false, false, true},
        // Empty hands at what can be used.
        {"use with empty hands", T::NULL_TYPE, T::ACTIVATE, 2, "Lever", "Lever", 3, activar, "-", ""},
        {"empty hands at a drop spot", T::NULL_TYPE, T::DROP, 0, "Bin", "Bin", 1, activar, "-", ""},
        // Holding a pickup at each other type.
        {"pickup at a wall", T::PICKUP, T::STATIC, 1, "Wall", "Wall", 1, "-", tirar, ""},
        {"pickup at an item", T::PICKUP, T::INVENTORY, 0, "Key", "Key\n" + dos, 1, tirar, "-", "", true},
        {"pickup at a dock", T::PICKUP, T::DOCK, 0, "Chair", "Chair", 4, "Sit", "-", ""},
        {"pickup at a lever usable while holding", T::PICKUP, T::ACTIVATE, 0, "Lever", "Lever", 3, activar, "-", "",
         false, false, true},
        {"pickup at a drop spot", T::PICKUP, T::DROP, 1, "Bin", "", 1, "-", tirar, ""},
        // Holding an item at each type.
        {"item at nothing", T::INVENTORY, T::NULL_TYPE, 0, "", "", 1, "-", tirar, ""},
        {"item at a wall", T::INVENTORY, T::STATIC, 0, "Wall", "Wall", 1, "-", tirar, ""},
        {"item at a pickup", T::INVENTORY, T::PICKUP, 0, "Box", "Box\n" + dos, 1, "-", tirar, "", true},
        {"item at a lever", T::INVENTORY, T::ACTIVATE, 0, "Lever", "Lever\n" + dos, 0, "", "-", "", true},
        {"item at a lever usable while holding", T::INVENTORY, T::ACTIVATE, 0, "Lever", "Lever", 3, activar, "-", "",
         false, false, true},
        {"item at an item", T::INVENTORY, T::INVENTORY, 0, "Key", "Key", 1, tirar, "-", ""},
        {"item at a dock", T::INVENTORY, T::DOCK, 0, "Chair", "Chair", 4, "Sit", "-", ""},
        {"item at a drop spot", T::INVENTORY, T::DROP, 1, "Bin", "", 1, "-", tirar, ""},
        // Docked, the undock caption stays whatever is held and looked at.
        {"docked: empty hands at a lever", T::NULL_TYPE, T::ACTIVATE, 2, "Lever", "Lever", 3, activar, "-", "Stand up",
         false, false, false, true},
        {"docked: item at nothing", T::INVENTORY, T::NULL_TYPE, 0, "", "", 1, "-", tirar, "Stand up", false, false,
         false, true},
        {"docked: pickup at a pickup", T::PICKUP, T::PICKUP, 0, "Box", "Box\n" + dos, 0, tirar, "-", "Stand up", true,
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one HUD, so captions left by the row before must go. Afterwards "-" means
        // the frame did not write the caption, and an empty text means it cleared it.
        for (UIHint* hint : {s.hint("InteractHint"), s.hint("DropHint"), s.hint("Exit")}) hint->hintText->text = "-";
        h.interaccionNumero = c.startLayout;
        KelHUDData d;
        d.heldType = c.held;
        d.lookedAtType = c.looked;
        // The same text goes into three fields because the kind of thing looked at decides which
        // one is read; that way a row needs a single text column.
        d.lookedAtInteractionString = c.text;
        d.lookedAtInventoryItemName = c.text;
        d.lookedAtPickupPutbackString = c.text;
        d.lookedAtDockHint = c.looked == T::DOCK ? "Sit" : "";
        d.lookedAtInventoryPickupPermitted = c.permitted;
        d.lookedAtActivateAllowedWhenHoldingObject = c.allowedWhileHolding;
        d.dockedRightNow = c.docked;
        d.currentUndockHint = c.docked ? "Stand up" : "";
        d.examiningObject = c.examining;
        h.myHUDData = d;
        // Called directly and not through a world step, so exactly one decision is made between
        // the reset and the checks.
        h.updateHUD();
        EXPECT_EQ(s.label()->text, c.label);
        EXPECT_EQ(h.interaccionNumero, c.layout);
        EXPECT_EQ(s.hint("InteractHint")->caption(), c.interact);
        EXPECT_EQ(s.hint("DropHint")->caption(), c.drop);
        EXPECT_EQ(s.hint("Exit")->caption(), c.undock);
        // The reticle goes with the label, not with whether something is looked at: "pickup at a
        // drop spot" looks at a Bin, but its label is empty and the reticle is "off".
        if (c.label.empty())
            EXPECT_EQ(s.reticle()->sprite, "off");
        else
            EXPECT_EQ(s.reticle()->sprite, c.unavailable ? "no" : "on");
        // Examining switches the image off but the sprite is still chosen, so the examining row
        // expects "no" on a reticle that is not drawn.
        EXPECT_EQ(s.reticle()->enabled(), !c.examining);
    }
}

TEST(Hud, LayoutShowsTheButtonsTheNextFrame) {
    HudScene s;
    DefaultHUD& h = *s.hud;
    KelHUDData d;
    d.heldType = T::PICKUP;
    d.lookedAtType = T::PUT_BACK;
    d.lookedAtPickupPutbackString = "Can";
    h.myHUDData = d;
    h.updateHUD();
    ASSERT_EQ(h.interaccionNumero, 5);
    // The first update only decides on layout 5; the buttons follow it in the next one. Checking
    // them after a single call would see the layout from before.
    h.updateHUD();
    EXPECT_TRUE(s.hint("InteractHint")->shown());
    // The flag is read here and not shown(), which also needs a caption: at a put-back spot with a
    // pickup in hand, the update leaves the drop caption untouched.
    EXPECT_TRUE(s.hint("DropHint")->hidingHint == false);
    d.heldType = T::NULL_TYPE;
    d.lookedAtType = T::NULL_TYPE;
    h.myHUDData = d;
    h.updateHUD();
    // Two calls again: one to decide on the layout for nothing held and nothing looked at, one to
    // hide the buttons by it.
    h.updateHUD();
    for (const char* name : {"InteractHint", "DropHint", "Exit"}) EXPECT_FALSE(s.hint(name)->shown()) << name;
}

TEST(Hud, LabelClearsAtOnceAndShrinksAtItsRate) {
    HudScene s;
    DefaultHUD& h = *s.hud;
    KelHUDData d;
    d.lookedAtType = T::PICKUP;
    d.lookedAtInteractionString = "Can";
    h.myHUDData = d;
    // Sixty frames give the label time to grow to its full scale of 1.2, which is the starting
    // point for the shrinking below.
    s.w.step(60);
    EXPECT_NEAR(s.label()->transform().localScale().x, 1.2f, 1e-3f);
    h.myHUDData = KelHUDData{};
    s.w.step();
    EXPECT_EQ(s.label()->text, "");
    // The share of the way to zero covered in one frame at a rate of 24: 24 / 60 = 0.4, so the
    // scale goes from 1.2 to 1.2 * 0.6 = 0.72. The text is already empty in that same frame.
    const float f = 24.0f / 60.0f;
    EXPECT_NEAR(s.label()->transform().localScale().x, 1.2f * (1 - f), 1e-3f);
}

TEST(Hud, DisabledHudHidesEverythingAndWarnsOnce) {
    // HudScene is not used because it runs a frame while being built, and HUDEnabled has to be off
    // before the first one. Three frames then show that the warning is not repeated.
    TestWorld w;
    eng::GameObject* root = w->instantiate("templates/InGameHud");
    auto* hud = root->getComponent<DefaultHUD>();
    hud->HUDEnabled = false;
    w.step(3);
    EXPECT_EQ(logged(w, "HUD is disabled, but one or more other UI sections is enabled"), 1u);
    KelHUDData d;
    // Looking at a pickup would normally light the reticle and offer the interact hint, so this
    // shows that a disabled HUD ignores new data too.
    d.lookedAtType = T::PICKUP;
    hud->myHUDData = d;
    w.step(2);
    EXPECT_FALSE(root->findDeep("Reticle")->getComponent<eng::Image>()->enabled());
    EXPECT_FALSE(root->findDeep("InteractHint")->getComponent<UIHint>()->shown());
}

TEST(Hud, SuspendedHidesUntilAnotherState) {
    HudScene s;
    s.hud->InteractionStateChangeTo(eInteractionState::SUSPENDED);
    s.w.step();
    EXPECT_FALSE(s.reticle()->enabled());
    s.hud->InteractionStateChangeTo(eInteractionState::FREE);
    s.w.step();
    EXPECT_TRUE(s.reticle()->enabled());
}

TEST(Hud, UnknownHeldTypeIsLoggedNotThrown) {
    HudScene s;
    KelHUDData d;
    // A held type that the decision tables have no case for. updateHUD is called directly, so an
    // exception would end the test here.
    d.heldType = T::JOURNAL;
    s.hud->myHUDData = d;
    s.hud->updateHUD();
    EXPECT_TRUE(logged(s.w, "Player is holding object of type 'JOURNAL' which is not implemented."));
}

TEST(Hud, HiddenHintTakesCaptionAndStaysHidden) {
    HudScene s;
    UIHint* hint = s.hint("DropHint");
    // Being shown takes two things, permission and a caption. First the caption is set while
    // permission is off, then permission is on while the caption is empty; neither is enough
    // alone, and the caption set while hidden is kept.
    hint->setHintVisibility(false);
    hint->setHint("Throw");
    EXPECT_EQ(hint->caption(), "Throw");
    EXPECT_FALSE(hint->shown());
    hint->setHintVisibility(true);
    hint->setHint("");
    EXPECT_FALSE(hint->shown());
}

TEST(MinimalHud, IconTableByHeldAndLookedAt) {
    TestWorld w;
    eng::GameObject& root = w.make("MiniHud");
    auto& hud = root.addComponent<MinimalHUD>();
    // The HUD is given no pointers to the images: they are children with fixed names, made before
    // the first step so that they exist when it starts.
    auto& reticle = w.make("Reticle", &root).addComponent<eng::Image>();
    auto& icon = w.make("InteractionIcon", &root).addComponent<eng::Image>();
    eng::GameObject& note = w.make("NotificationIcon", &root);
    hud.activeReticle = "on";
    hud.inactiveReticle = "off";
    hud.interactionIconPickup = "pick";
    hud.interactionIconHandsFull = "full";
    hud.interactionIconActivate = "use";
    hud.interactionIconActivateTwoHands = "use2";
    hud.interactionIconPutBack = "back";
    hud.interactionIconDock = "dock";
    w.step();
    EXPECT_FALSE(note.activeSelf()) << "the notification icon is hidden from the first frame";
    struct M {
        T held, looked;
        bool allowed, occupied;
        std::string icon;  // "" : deactivated
    };
    // What is held changes the icon for the same target: a pickup gives "pick" to empty hands and
    // "full" to a held item. A lever asks for two hands while a pickup is held, but gives plain
    // "use" when it allows holding. A put-back spot means nothing to empty hands.
    const std::vector<M> cases = {
        {T::NULL_TYPE, T::PICKUP, false, false, "pick"},   {T::INVENTORY, T::PICKUP, false, false, "full"},
        {T::PICKUP, T::ACTIVATE, false, false, "use2"},    {T::INVENTORY, T::ACTIVATE, true, false, "use"},
        {T::NULL_TYPE, T::ACTIVATE, false, false, "use"},  {T::PICKUP, T::PUT_BACK, false, false, "back"},
        {T::NULL_TYPE, T::PUT_BACK, false, false, ""},     {T::NULL_TYPE, T::NULL_TYPE, false, false, ""},
        {T::NULL_TYPE, T::DOCK, false, false, "dock"},
    };
    for (const M& c : cases) {
        SCOPED_TRACE(eInteractionTypeName(c.held) + " at " + eInteractionTypeName(c.looked));
        KelHUDData d;
        d.heldType = c.held;
        d.lookedAtType = c.looked;
        d.lookedAtActivateAllowedWhenHoldingObject = c.allowed;
        d.lookedAtDockOccupied = c.occupied;
        hud.myHUDData = d;
        hud.updateHUD();
        EXPECT_EQ(icon.enabled(), !c.icon.empty());
        // With no icon expected the image is only disabled, and its sprite may still be the one
        // from an earlier row, so it is not compared.
        if (!c.icon.empty()) {
            EXPECT_EQ(icon.sprite, c.icon);
        }
        EXPECT_EQ(reticle.sprite, c.icon.empty() ? "off" : "on");
    }
    // An occupied dock keeps what was shown.
    KelHUDData d;
    // Sets a known active reticle first; the occupied dock in the next update must leave it as it
    // is instead of switching it to "off".
    d.lookedAtType = T::PICKUP;
    hud.myHUDData = d;
    hud.updateHUD();
    d.lookedAtType = T::DOCK;
    d.lookedAtDockOccupied = true;
    hud.myHUDData = d;
    hud.updateHUD();
    EXPECT_EQ(reticle.sprite, "on");
}

// ---- touch handlers ----

TEST(TouchHandlers, MaskTwiceWithinLockoutTogglesOnce) {
    HudScene s;
    eng::GameObject& keeper = s.w.make("Switcher");
    // The mask's state is held twice, by the touch handlers and by the run's GesSwitchLV, and a
    // toggle must change both together.
    auto& run = keeper.addComponent<GesSwitchLV>();
    s.w.step();
    eng::GameObject* mask = s.root->findDeep("BtnMask");
    mask->setActive(true);
    // The handler is called directly. What keeps a second tap out is that the button is hidden,
    // which is why the checks below look at the button and do not call the handler again during
    // the wait.
    s.actions->TogglMask();
    EXPECT_TRUE(logged(s.w, "check maskara"));
    EXPECT_FALSE(mask->activeSelf()) << "the button hides at once";
    EXPECT_TRUE(s.actions->maskPuesta);
    EXPECT_TRUE(run.maskPuesta);
    s.w.stepSeconds(1.0);
    // A second tap lands on a hidden button: nothing to press.
    EXPECT_FALSE(mask->activeInHierarchy());
    // Together with the second before, 2.6 seconds have passed, just over the 2.5 after which the
    // button returns.
    s.w.stepSeconds(1.6);
    EXPECT_TRUE(mask->activeSelf()) << "back after 2.5 s";
    s.actions->TogglMask();
    EXPECT_FALSE(s.actions->maskPuesta);
    EXPECT_FALSE(run.maskPuesta);
}

TEST(TouchHandlers, TheMaskButtonIsWiredToTheToggle) {
    HudScene s;
    eng::GameObject* mask = s.root->findDeep("BtnMask");
    mask->setActive(true);
    s.w.step();
    // Goes through the button's own press, so it fails if the template no longer connects BtnMask
    // to the toggle, even when the toggle itself works.
    mask->getComponent<eng::Button>()->press();
    EXPECT_TRUE(s.actions->maskPuesta);
}

TEST(TouchHandlers, DropHidesShootAndReloadEvenWithNothingHeld) {
    HudScene s;
    // Both are switched on first so that hiding them can be seen; nothing is held in this scene.
    s.root->findDeep("BtnShoot")->setActive(true);
    s.root->findDeep("BtnReload")->setActive(true);
    s.actions->DejarObjeto();
    EXPECT_FALSE(s.root->findDeep("BtnShoot")->activeSelf());
    EXPECT_FALSE(s.root->findDeep("BtnReload")->activeSelf());
    s.actions->btnDisparo = nullptr;
    s.actions->btnReload = nullptr;
    s.actions->QuitoBotonShoot();  // absent buttons: nothing to do
}

TEST(TouchHandlers, HandlersWithoutTheirTargetsDoNothing) {
    HudScene s;
    // The scene has the HUD but no player or director made for these handlers, so they must return
    // quietly when a target is not there.
    s.actions->Libera();
    s.actions->DoGetAction();
    s.actions->Levantate();
    s.actions->DoOpenMenu();
    EXPECT_FALSE(logged(s.w, "SeMueve")) << "Libera off map 5 does nothing";
}

TEST(TouchHandlers, TheVideosButtonOpensTheDirectorsHintVideoWindow) {
    HudScene s;
    eng::GameObject& director = s.w.make("Director");
    eng::GameObject& window = s.w.make("VentanaPistas");
    // The window starts closed, so finding it active after the press can only come from the
    // button.
    window.setActive(false);
    director.addComponent<GameGestor>().vtnPistas = &window;
    s.w.step();
    eng::GameObject* videos = s.root->findDeep("Videos");
    ASSERT_NE(videos, nullptr);
    videos->setActive(true);
    s.w.step();
    videos->getComponent<eng::Button>()->press();
    EXPECT_TRUE(window.activeSelf()) << "the button reached the director";
    EXPECT_EQ(logged(s.w, "TouchActions::"), 0u);
}

TEST(TouchHandlers, VirtualButtonPressReleaseAndSubmitIgnored) {
    TestWorld w;
    eng::GameObject& o = w.make("Fire");
    auto& b = o.addComponent<MyVirtualButton>();
    int pressed = 0, released = 0;
    b.OnPressEvent.addListener([&] { ++pressed; });
    b.OnReleaseEvent.addListener([&] { ++released; });
    eng::PointerEventData e;
    b.onPointerDown(e);
    b.onPointerUp(e);
    eng::BaseEventData submit;
    // A submit must not count as a press: the counter stays at 1 from the pointer going down, and
    // the refusal is logged.
    b.onSubmit(submit);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(logged(w, "MyVirtualButton:: 'Fire' takes no submit"));
}

TEST(TouchHandlers, ArrowsAndTheSingleTouchControls) {
    TestWorld w;
    auto& first = w.make("Touch").addComponent<MyTouchControls>();
    eng::GameObject& second = w.make("Touch2");
    second.addComponent<MyTouchControls>();
    // Both controls start in this step. The one made first becomes Instance, and the second is
    // reported as the duplicate.
    w.step();
    EXPECT_EQ(MyTouchControls::Instance, &first);
    EXPECT_TRUE(logged(w, "MyTouchControls:: Duplicate instance of MyTouchControls, deleting second one."));
    first.leftArrowDown();
    first.upArrowDown();
    EXPECT_EQ(first.Horizontal(), -1.0f);
    EXPECT_EQ(first.Vertical(), 1.0f);
    // Letting go of left brings the horizontal axis back to 0. Up is never released, yet pressing
    // down turns the vertical axis from 1 to -1, so the latest press wins.
    first.leftArrowUp();
    first.downArrowDown();
    EXPECT_EQ(first.Horizontal(), 0.0f);
    EXPECT_EQ(first.Vertical(), -1.0f);
}

TEST(TouchHandlers, DragZoneTurnsTheViewThroughTheCameraDirector) {
    TestWorld w;
    auto& cam = w.make("Rig").addComponent<SimpleCamController>();
    auto& zone = w.make("Zone").addComponent<DraggingZone>();
    w.step();
    eng::PointerEventData e;
    const float x0 = cam.desiredX;
    e.delta = {30, 0};
    // The same movement is sent before and after onBeginDrag, so the only difference between the
    // two results is whether a drag has begun.
    zone.onDrag(e);
    EXPECT_EQ(cam.desiredX, x0) << "no drag begun: nothing turns";
    zone.onBeginDrag(e);
    EXPECT_TRUE(cam.draging);
    e.delta = {30, 0};
    zone.onDrag(e);
    EXPECT_GT(cam.desiredX, x0);
    zone.onEndDrag(e);
    EXPECT_FALSE(cam.draging);
}

TEST(TouchHandlers, CompatibilitySwitchReachesTheTouchLayer) {
    TestWorld w;
    auto& c = w.make("Compat").addComponent<UICompatibility>();
    // Set both ways, since a single value could pass just by matching the state the touch layer
    // starts in.
    c.SetCompatibility(true);
    EXPECT_TRUE(w.input().touch().uiCompatibility());
    c.SetCompatibility(false);
    EXPECT_FALSE(w.input().touch().uiCompatibility());
}

}  // namespace
}  // namespace corvalt::test
